#include "Tests/Gameplay/ClimbScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A long ledge on a thin wall (0.3 m deep, so it has no side face to turn around) that ends in free air
/// at x = -2 and x = +2, with the character hanging from its middle.
struct LongLedgeScene : ClimbScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Face = 1.0f;
    static constexpr float End = 2.0f;

    LongLedgeScene()
    {
        AddGround();
        AddLedgeBlock("Long Ledge", 0.0f, Face, Top, 2.0f * End, 0.3f, Top);
        AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        Run(0.5f);
        Hold({0.0f, 0.0f}, true);
        RunUntil([this] { return IsClimbing(); }, 1.0f);
        Hold({0.0f, 0.0f});
        Run(0.5f);
    }
};

TEST(ClimbShimmyTests, TheStickShimmiesAlongTheEdgeByTheHangingBlendsRootMotionAndStopsAtItsEnd)
{
    LongLedgeScene world;
    ASSERT_TRUE(world.IsHanging());

    // The grab was taken where the first sweep direction met the face, a little right of the hands.
    const float start = world.Position().x;
    world.Hold({1.0f, 0.0f});
    world.Run(0.5f);
    // 0.6 m/s at full stick, after "Horizontal" has come up with its 0.1 s damping.
    const float moved = world.Position().x - start;
    EXPECT_GT(moved, 0.2f);
    EXPECT_LT(moved, 0.3f);
    EXPECT_GT(world.Parameter("Horizontal"), 0.9f);

    world.Run(6.0f);
    ASSERT_TRUE(world.IsHanging());
    const float stop = world.Position().x;
    EXPECT_LT(stop, LongLedgeScene::End - 0.05f);
    EXPECT_GT(stop, LongLedgeScene::End - 0.35f);
    EXPECT_TRUE(world.climb->StopRightShimmy());
    EXPECT_FLOAT_EQ(world.Parameter("Horizontal"), 0.0f);
    EXPECT_LT(world.climb->RightDistanceToShimmy(), 0.25f);
    // Still pinned below the edge.
    EXPECT_NEAR(world.Position().y, LongLedgeScene::Top - ClimbScene::HangHeightBelowTop, 0.01f);
    EXPECT_NEAR(world.Position().z, LongLedgeScene::Face - ClimbScene::HangDistanceFromFace, 0.01f);
}

TEST(ClimbShimmyTests, AtTheEndTheOtherWayIsFreeAndTheStopHoldsUntilNearlyTheWholeRangeIsFreeAgain)
{
    LongLedgeScene world;
    world.Hold({1.0f, 0.0f});
    world.Run(6.0f);
    ASSERT_TRUE(world.climb->StopRightShimmy());
    const float stop = world.Position().x;

    world.Hold({-1.0f, 0.0f});
    bool stoppedWhileHalfFree = false;
    const bool resumed = world.RunUntil(
        [&]
        {
            const float free = world.climb->RightDistanceToShimmy();
            if (free >= 0.3f && free < 0.475f && world.climb->StopRightShimmy())
            {
                stoppedWhileHalfFree = true;
            }
            return !world.climb->StopRightShimmy();
        },
        3.0f);
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(stoppedWhileHalfFree);
    EXPECT_GE(world.climb->RightDistanceToShimmy(), 0.475f);
    EXPECT_LT(world.Position().x, stop - 0.2f);
    EXPECT_LT(world.Parameter("Horizontal"), -0.5f);

    // Free again, the stick takes it back to the right.
    const float turnedAt = world.Position().x;
    world.Hold({1.0f, 0.0f});
    world.Run(0.3f);
    EXPECT_GT(world.Position().x, turnedAt);
}

TEST(ClimbShimmyTests, TheLeftEndStopsTheCharacterToo)
{
    LongLedgeScene world;
    world.Hold({-1.0f, 0.0f});
    world.Run(6.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_TRUE(world.climb->StopLeftShimmy());
    EXPECT_FALSE(world.climb->StopRightShimmy());
    EXPECT_GT(world.Position().x, -LongLedgeScene::End + 0.05f);
    EXPECT_LT(world.Position().x, -LongLedgeScene::End + 0.35f);
}

TEST(ClimbShimmyTests, TheStickIsReadRelativeToTheCamera)
{
    LongLedgeScene world;
    // A camera looking along +X: pushing forward is the character's right.
    world.camera->Node().SetRotation(hh::Quat::Euler(20.0f, 90.0f, 0.0f));
    const float start = world.Position().x;
    world.Hold({0.0f, 1.0f});
    world.Run(0.5f);
    EXPECT_NEAR(world.climb->LocalCoordMove().x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.climb->LocalCoordMove().y, 0.0f, 1e-4f);
    EXPECT_GT(world.Position().x - start, 0.2f);
}

} // namespace
