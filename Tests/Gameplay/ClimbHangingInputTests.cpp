#include "Tests/Gameplay/ClimbMoveScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// What the stick and Jump mean to a hanging character, as a thumb and a finger give them: both landing in
// one frame, and the stick pulled away from the wall. At 30, 60 and 120 frames a second and at 0.1 s frames.

namespace
{

constexpr float Top = 3.0f;

const float FrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f};

std::string FrameName(const testing::TestParamInfo<float>& row)
{
    return std::to_string(static_cast<int>(std::lround(row.param * 1000.0f))) + "ms";
}

/// A braced hang below the edge of a wall 2 m deep, with room to climb up onto its top.
struct HangingInputWorld : ClimbMoveScene
{
    bool hanging = false;

    HangingInputWorld(float frameTime, float wallRight)
    {
        frame = frameTime;
        AddSlab("Wall", -2.0f, wallRight, 0.0f, Top, 2.0f);
        hanging = HangAt(0.0f, Top);
    }

    /// Stick and Jump pressed in the same frame and held for 0.1 s, then both let go.
    void PressTogether(hh::Vec2 stick)
    {
        Hold(stick, true);
        Run(0.1f);
        Hold({0.0f, 0.0f});
    }

    bool RunUntilHolding(const hh::GameObject& ledge, float seconds)
    {
        return RunUntil([&] { return IsHanging() && HeldCollider() == ColliderOf(ledge); }, seconds);
    }
};

class ClimbHangingInputTest : public testing::TestWithParam<float>
{
};

TEST_P(ClimbHangingInputTest, StickAndJumpPressedInOneFrameHopToTheLedgeBesideInsteadOfClimbingUp)
{
    HangingInputWorld world(GetParam(), 0.5f);
    ASSERT_TRUE(world.hanging);
    const hh::GameObject& right = world.AddSlab("Right", 0.8f, 3.0f, 0.0f, Top, 2.0f);
    world.Run(0.3f);

    world.PressTogether({1.0f, 0.0f});

    EXPECT_TRUE(world.RunUntilHolding(right, 2.0f)) << world.recorder;
    EXPECT_FALSE(world.recorder.Saw("Climb Up")) << world.recorder;
    EXPECT_TRUE(world.recorder.Saw("Climb Jump")) << world.recorder;
}

TEST_P(ClimbHangingInputTest, TheStickPulledStraightBackJumpsToTheLedgeBehindWhereTheTopHasRoom)
{
    HangingInputWorld world(GetParam(), 2.0f);
    ASSERT_TRUE(world.hanging);
    ASSERT_LT(world.Parameter("HangWeight"), 0.6f);
    // A pillar 2 m behind the hanging character, its face looking at the character's back.
    const float behind = world.Position().z - 2.0f;
    hh::GameObject& pillar =
        world.AddBox("Behind", {world.Position().x, Top, behind - 0.15f}, {0.3f, Top, 0.3f});
    pillar.SetLayer(ClimbScene::ClimbableLayer);
    world.Run(0.2f);

    world.PressTogether({0.0f, -1.0f});

    EXPECT_TRUE(world.RunUntilHolding(pillar, 3.0f)) << world.recorder;
    EXPECT_FALSE(world.recorder.Saw("Climb Up")) << world.recorder;
    EXPECT_NEAR(world.Position().z, behind + ClimbScene::HangDistanceFromFace, 0.05f);
}

TEST_P(ClimbHangingInputTest, TheStickPulledStraightBackWithNothingBehindJumpsOffTheWall)
{
    HangingInputWorld world(GetParam(), 2.0f);
    ASSERT_TRUE(world.hanging);

    world.PressTogether({0.0f, -1.0f});

    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing() && world.mover->IsGrounded(); }, 4.0f))
        << world.recorder;
    EXPECT_FALSE(world.recorder.Saw("Climb Up")) << world.recorder;
    EXPECT_LT(world.Position().z, ClimbMoveScene::Face - 0.5f);
    EXPECT_LT(world.Position().y, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ClimbHangingInputTest, testing::ValuesIn(FrameTimes), FrameName);

} // namespace
