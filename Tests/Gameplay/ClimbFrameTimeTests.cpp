#include "Tests/Gameplay/ClimbMoveScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// Every move ends, whatever the frame time the game is given: the short frames of a fast phone, the long
// ones of a stalling one (which the clock clamps), and those between, where an animation state the move waits
// for may be skipped within one frame.

namespace
{

constexpr float Top = 3.0f;
/// Seconds of game clock within which every move here is over, with room to spare.
constexpr float MoveTimeLimit = 6.0f;

const float FrameTimes[] = {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 0.075f, 0.1f, 0.15f, 0.25f};

std::string FrameName(const testing::TestParamInfo<float>& row)
{
    return std::to_string(static_cast<int>(std::lround(row.param * 1000.0f))) + "ms";
}

/// A move world at a frame time: a braced wall to hang from, 2 m deep with room on top.
struct FrameTimeWorld : ClimbMoveScene
{
    explicit FrameTimeWorld(float frameTime) { frame = frameTime; }

    /// Runs until the climb ability is no longer current (or the time limit), answering whether it ended.
    bool RunUntilTheClimbEnds()
    {
        return RunUntilGameTime([this] { return !IsClimbing(); }, MoveTimeLimit);
    }

    /// Runs frames until the condition holds or seconds of game clock have passed.
    bool RunUntilGameTime(const std::function<bool()>& condition, float seconds)
    {
        const float end = Clock() + seconds;
        while (Clock() < end)
        {
            Step();
            if (condition())
            {
                return true;
            }
        }
        return false;
    }
};

class ClimbFrameTimeTest : public testing::TestWithParam<float>
{
};

TEST_P(ClimbFrameTimeTest, LettingGoOfALedgeEndsTheClimbAndTheCharacterFallsToTheGround)
{
    FrameTimeWorld world(GetParam());
    world.AddSlab("Shelf", -2.0f, 2.0f, 2.6f, Top, 0.4f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));

    world.PressDrop();

    ASSERT_TRUE(world.RunUntilTheClimbEnds()) << world.recorder;
    EXPECT_TRUE(world.controller->IsEnabled());
    ASSERT_TRUE(world.RunUntilGameTime([&] { return world.mover->IsGrounded(); }, MoveTimeLimit))
        << world.recorder;
    world.RunUntilGameTime([] { return false; }, 0.5f);
    EXPECT_NEAR(world.Position().y, 0.0f, 0.05f);
}

TEST_P(ClimbFrameTimeTest, ClimbingUpEndsStandingOnTheTop)
{
    FrameTimeWorld world(GetParam());
    world.AddSlab("Wall", -2.0f, 2.0f, 0.0f, Top, 2.0f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));

    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntilGameTime([&] { return world.State() == &world.Context().ClimbUp; }, 1.0f));
    world.Hold({0.0f, 0.0f});

    ASSERT_TRUE(world.RunUntilTheClimbEnds()) << world.recorder;
    EXPECT_TRUE(world.controller->IsEnabled());
    world.RunUntilGameTime([] { return false; }, 0.5f);
    EXPECT_NEAR(world.Position().y, Top, 0.05f) << world.recorder;
}

TEST_P(ClimbFrameTimeTest, AJumpOffTheWallEndsInTheAir)
{
    FrameTimeWorld world(GetParam());
    world.AddSlab("Shelf", -2.0f, 2.0f, 0.0f, Top, 0.3f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));

    world.PressJump({0.1f, -1.0f});

    ASSERT_TRUE(world.RunUntilTheClimbEnds()) << world.recorder;
    EXPECT_TRUE(world.controller->IsEnabled());
    EXPECT_TRUE(world.RunUntilGameTime([&] { return world.mover->IsGrounded(); }, MoveTimeLimit))
        << world.recorder;
}

TEST_P(ClimbFrameTimeTest, AHopToTheNextLedgeEndsHangingThere)
{
    FrameTimeWorld world(GetParam());
    world.AddSlab("Left", -2.0f, 0.5f, 0.0f, Top, 0.3f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));
    hh::GameObject& right = world.AddSlab("Right", 1.0f, 3.0f, 0.0f, Top, 0.3f);
    world.RunUntilGameTime([] { return false; }, 0.5f);

    world.PressJump({1.0f, 0.0f});

    ASSERT_TRUE(world.RunUntilGameTime(
        [&]
        {
            return world.IsHanging() && world.State() == &world.Context().Idle &&
                   world.HeldCollider() == ClimbMoveScene::ColliderOf(right);
        },
        MoveTimeLimit))
        << world.recorder;
}

TEST_P(ClimbFrameTimeTest, WalkingOffAnEdgeLowersTheCharacterIntoTheHangBelowIt)
{
    FrameTimeWorld world(GetParam());
    world.AddLedgeBlock("Platform", 0.0f, ClimbMoveScene::Face, Top, 6.0f, 4.0f, Top);
    world.AddClimber({{0.0f, Top, 2.8f}, 180.0f});
    world.RunUntilGameTime([] { return false; }, 0.3f);

    world.Hold({0.0f, -1.0f});
    ASSERT_TRUE(world.RunUntilGameTime([&] { return world.IsCurrent(world.drop); }, 2.0f)) << world.recorder;
    world.Hold({0.0f, 0.0f});

    ASSERT_TRUE(world.RunUntilGameTime([&] { return !world.IsCurrent(world.drop); }, MoveTimeLimit))
        << world.recorder;
    EXPECT_TRUE(world.controller->IsEnabled());
    ASSERT_TRUE(world.RunUntilGameTime([&] { return world.IsHanging(); }, 2.0f)) << world.recorder;
    EXPECT_NEAR(world.Position().y, Top - ClimbScene::HangHeightBelowTop, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ClimbFrameTimeTest, testing::ValuesIn(FrameTimes), FrameName);

} // namespace
