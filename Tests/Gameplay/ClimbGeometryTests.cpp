#include "Assets/Scripts/Components/MovingPlatform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Tests/Gameplay/ClimbScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// Ledges, walls and corners the park does not have, climbed at 30, 60 and 120 frames a second.

namespace
{

constexpr float Face = 1.0f;

/// A player standing on the ground half a metre in front of a face at z = Face (facing -Z), at a frame rate.
struct GeometryScene : ClimbScene
{
    explicit GeometryScene(float frameLength)
    {
        frame = frameLength;
        AddGround();
    }

    void Stand(float x = 0.0f)
    {
        AddClimber({{x, 0.05f, Face - 0.5f}});
        Run(0.5f);
    }

    /// A climbable wall 4 m wide whose top edge runs along x at (y = top, z = Face), leaning out over the
    /// character by degrees (its face turns down and out, its top rises towards the back).
    hh::GameObject& AddOverhang(float top, float degrees)
    {
        hh::GameObject& wall = scene.CreateObject("Overhang");
        wall.Node().SetPositionAndRotation({0.0f, top, Face}, hh::Quat::Euler(-degrees, 0.0f, 0.0f));
        auto& box = wall.AddComponent<hh::BoxCollider>();
        box.SetSize({4.0f, top + 0.5f, 2.0f});
        box.SetCenter({0.0f, -(top + 0.5f) / 2.0f, 1.0f});
        wall.SetLayer(ClimbableLayer);
        return wall;
    }

    /// Holds Jump for a second and a half: long enough to rise past any ledge in reach and land again.
    void JumpAndLand()
    {
        Hold({0.0f, 0.0f}, true);
        Run(0.3f);
        Hold({0.0f, 0.0f});
        Run(1.2f);
    }
};

class ClimbGeometryTest : public testing::TestWithParam<float>
{
};

std::string FramesPerSecond(const testing::TestParamInfo<float>& row)
{
    return std::to_string(static_cast<int>(std::lround(1.0f / row.param))) + "Fps";
}

TEST_P(ClimbGeometryTest, TheSeamBetweenTwoStackedBoxesOfAFlatWallIsNoLedge)
{
    GeometryScene world(GetParam());
    world.AddLedgeBlock("Lower", 0.0f, Face, 2.6f, 4.0f, 1.0f, 2.6f);
    world.AddLedgeBlock("Upper", 0.0f, Face, 5.0f, 4.0f, 1.0f, 2.4f);
    world.Stand();

    world.JumpAndLand();

    EXPECT_FALSE(world.recorder.Saw("ClimbAbility")) << world.recorder;
    EXPECT_TRUE(world.mover->IsGrounded());
}

TEST_P(ClimbGeometryTest, ALedgeWhoseTopIsCoveredByAnotherBoxIsNoLedge)
{
    GeometryScene world(GetParam());
    world.AddLedgeBlock("Ledge", 0.0f, Face, 2.6f, 4.0f, 2.0f, 2.6f);
    // A box lying on the ledge's top from its edge back, higher than the hands reach.
    world.AddObstacle("Cover", {0.0f, 3.6f, Face + 0.5f}, {4.0f, 1.0f, 1.0f});
    world.Stand();

    world.JumpAndLand();

    EXPECT_FALSE(world.recorder.Saw("ClimbAbility")) << world.recorder;
}

TEST_P(ClimbGeometryTest, AnUncoveredLedgeOfTheSameHeightIsGrabbed)
{
    GeometryScene world(GetParam());
    world.AddLedgeBlock("Ledge", 0.0f, Face, 2.6f, 4.0f, 2.0f, 2.6f);
    world.Stand();

    ASSERT_TRUE(world.JumpAndHang());
    EXPECT_NEAR(world.Position().y, 2.6f - ClimbScene::HangHeightBelowTop, 0.02f);
}

TEST_P(ClimbGeometryTest, ClimbingUpIsRefusedWhereACeilingLeavesNoRoomForTheStandingCharacter)
{
    GeometryScene world(GetParam());
    world.AddWall("Wall", 0.0f, Face, 3.0f, 4.0f);
    // 1.3 m above the top, over the landing spot: above the climb-up's headroom probe, below the head.
    world.AddObstacle("Ceiling", {0.0f, 4.8f, Face + 1.3f}, {4.0f, 0.5f, 1.4f});
    world.Stand();
    ASSERT_TRUE(world.JumpAndHang());

    world.Hold({0.0f, 0.0f}, true);
    world.Run(2.0f);
    world.Hold({0.0f, 0.0f});

    EXPECT_FALSE(world.recorder.Saw("Climb Up")) << world.recorder;
    ASSERT_TRUE(world.IsHanging());
    EXPECT_NEAR(world.Position().y, 3.0f - ClimbScene::HangHeightBelowTop, 0.02f);
}

TEST_P(ClimbGeometryTest, UnderAHighEnoughCeilingTheClimbUpEndsStandingBelowIt)
{
    GeometryScene world(GetParam());
    world.AddWall("Wall", 0.0f, Face, 3.0f, 4.0f);
    // 2.2 m above the top: room to stand, and clear of the crouch probe, which keeps a character crouched
    // under anything lower than its standing height and a capsule radius.
    world.AddObstacle("Ceiling", {0.0f, 5.7f, Face + 1.3f}, {4.0f, 0.5f, 1.4f});
    world.Stand();
    ASSERT_TRUE(world.JumpAndHang());

    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.climb->_context.ClimbUp; }, 1.0f))
        << world.recorder;
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 4.0f)) << world.recorder;
    world.Run(0.5f);

    EXPECT_TRUE(world.recorder.SawInOrder({"ClimbAbility", "Climb Up", "Locomotion"})) << world.recorder;
    EXPECT_NEAR(world.Position().y, 3.0f, 0.05f);
    EXPECT_GT(world.Position().z, Face);
    EXPECT_LT(world.Position().y + world.controller->Height(), 5.2f);
}

TEST_P(ClimbGeometryTest, PushingIntoARightAngledInsideCornerTurnsOntoTheCrossingWall)
{
    GeometryScene world(GetParam());
    world.AddLedgeBlock("Wall", -1.0f, Face, 3.0f, 4.0f, 2.0f, 3.0f);
    // Across the path on the right, its face at x = 1 looking back along -X.
    hh::GameObject& crossing = world.AddLedgeBlock("Crossing", 0.0f, 0.0f, 3.0f, 1.0f, 4.0f, 3.0f);
    crossing.Node().SetPosition({1.5f, 3.0f, -1.0f});
    world.Stand(0.0f);
    ASSERT_TRUE(world.JumpAndHang());

    world.Hold({1.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.climb->_context.CornerIn; }, 3.0f))
        << world.recorder;
    world.Hold({0.0f, 0.0f});
    world.Run(1.0f);

    ASSERT_TRUE(world.IsHanging()) << world.recorder;
    EXPECT_EQ(world.climb->CurrentCollider(), crossing.GetComponent<hh::Collider>());
    EXPECT_NEAR(world.Yaw(), 90.0f, 1.0f);
    EXPECT_NEAR(world.Position().x, 1.0f - ClimbScene::HangDistanceFromFace, 0.03f);
    EXPECT_NEAR(world.Position().y, 3.0f - ClimbScene::HangHeightBelowTop, 0.03f);
    // The body keeps its hanging distance from the wall it left.
    EXPECT_LE(world.Position().z, Face - world.controller->Radius());
}

TEST_P(ClimbGeometryTest, AnOverhangUpToTheSupportedAngleIsHungShimmiedAndClimbedOnto)
{
    for (const float degrees : {10.0f, LedgeSearch::MaxOverhangDegrees})
    {
        GeometryScene world(GetParam());
        world.AddOverhang(3.0f, degrees);
        world.Stand();
        ASSERT_TRUE(world.JumpAndHang()) << degrees << " degrees";
        const hh::Vec3 hanging = world.Position();

        world.Hold({1.0f, 0.0f});
        world.Run(1.0f);
        world.Hold({0.0f, 0.0f});
        world.Run(0.3f);
        ASSERT_TRUE(world.IsHanging()) << degrees << " degrees:" << world.recorder;
        EXPECT_GT(world.Position().x - hanging.x, 0.4f) << degrees << " degrees";

        world.Hold({0.0f, 0.0f}, true);
        ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.climb->_context.ClimbUp; }, 1.0f))
            << degrees << " degrees:" << world.recorder;
        world.Hold({0.0f, 0.0f});
        ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 4.0f))
            << degrees << " degrees:" << world.recorder;
        // One grab for the whole climb: the hanging frames never lost the ledge.
        EXPECT_EQ(world.recorder.Count("ClimbAbility"), 1) << degrees << " degrees:" << world.recorder;
        EXPECT_GT(world.Position().y, 3.0f) << degrees << " degrees";
        EXPECT_GT(world.Position().z, Face) << degrees << " degrees";
    }
}

TEST_P(ClimbGeometryTest, AnOverhangSteeperThanTheSupportedAngleIsNotGrabbed)
{
    GeometryScene world(GetParam());
    world.AddOverhang(3.0f, LedgeSearch::MaxOverhangDegrees + 5.0f);
    world.Stand();

    world.JumpAndLand();

    EXPECT_FALSE(world.recorder.Saw("ClimbAbility")) << world.recorder;
}

TEST_P(ClimbGeometryTest, ClimbingUpOntoAMovingBlockEndsOnTopOfIt)
{
    GeometryScene world(GetParam());
    hh::GameObject& block = world.AddWall("Block", 0.0f, Face, 3.0f, 1.5f);
    world.Stand();
    ASSERT_TRUE(world.JumpAndHang());
    // From here the block slides along its face, 3 m in 4 s, carrying the hanging character.
    auto& platform = block.AddComponent<MovingPlatform>();
    platform.travel = {3.0f, 0.0f, 0.0f};
    platform.period = 8.0f;
    world.Run(0.3f);
    ASSERT_TRUE(world.IsHanging()) << world.recorder;

    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.climb->_context.ClimbUp; }, 1.0f))
        << world.recorder;
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 4.0f)) << world.recorder;

    const hh::Vec3 end = world.Position();
    const float blockX = block.Node().Position().x;
    EXPECT_NEAR(end.y, 3.0f, 0.05f);
    EXPECT_NEAR(end.x, blockX, 0.75f - world.controller->Radius());
    EXPECT_GT(end.z, Face);
    world.Run(0.1f);
    EXPECT_GT(world.Position().y, 2.9f) << world.recorder;
}

TEST_P(ClimbGeometryTest, AWallOneCentimetreThickOrThinnerIsHungFromAndShimmiedAlongWithoutLettingGo)
{
    for (const float thickness : {0.01f, 0.005f})
    {
        GeometryScene world(GetParam());
        world.AddLedgeBlock("Thin Wall", 0.0f, Face, 3.0f, 4.0f, thickness, 3.0f);
        world.Stand();
        ASSERT_TRUE(world.JumpAndHang(2.0f)) << thickness << " m";
        const float x = world.Position().x;

        world.Hold({1.0f, 0.0f});
        world.Run(0.8f);
        world.Hold({0.0f, 0.0f});
        world.Run(0.3f);

        ASSERT_TRUE(world.IsHanging()) << thickness << " m:" << world.recorder;
        EXPECT_GT(world.Position().x - x, 0.3f) << thickness << " m";
        EXPECT_EQ(world.recorder.Count("ClimbAbility"), 1) << thickness << " m:" << world.recorder;
        EXPECT_NEAR(world.Position().z, Face - ClimbScene::HangDistanceFromFace, 0.02f) << thickness << " m";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ClimbGeometryTest,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f), FramesPerSecond);

} // namespace
