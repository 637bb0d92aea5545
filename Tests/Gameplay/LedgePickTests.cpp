#include "Tests/Gameplay/ClimbMoveScene.h"

#include <gtest/gtest.h>

using namespace hh;

// Each move that searches for a ledge meets two that qualify, one of which its rule prefers, so that a
// search that takes the wrong end of its ranking, or lets a candidate through that it must refuse, shows.

namespace
{

constexpr float Top = 3.0f;

TEST(LedgePickTests, TheDropHopsToTheLedgeStraightBelowRatherThanTheOneOffToTheSide)
{
    ClimbMoveScene world;
    world.AddSlab("Ledge", -1.5f, 1.5f, 2.7f, Top, 0.3f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));
    // Straight below the hands, 0.7 m down, and beside it to the right, 1 m down: both faces meet the
    // drop's sweep and face the character.
    hh::GameObject& below = world.AddSlab("Below", -1.5f, 0.3f, 0.0f, 2.3f, 0.3f);
    hh::GameObject& aside = world.AddSlab("Aside", 0.5f, 1.5f, 0.0f, 2.0f, 0.3f);
    world.Run(0.5f);

    world.PressDrop();

    const ClimbDropState& drop = world.Context().ClimbDrop;
    ASSERT_EQ(world.State(), &drop) << world.recorder;
    EXPECT_EQ(drop.TargetVerticalHit().collider.Get(), ClimbMoveScene::ColliderOf(below));
    EXPECT_NE(drop.TargetVerticalHit().collider.Get(), ClimbMoveScene::ColliderOf(aside));
    world.Run(1.0f);
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(below));
}

TEST(LedgePickTests, TheOutsideCornerTurnsOntoTheNearestSideFaceRatherThanAFartherOne)
{
    ClimbMoveScene world;
    hh::GameObject& block = world.AddSlab("Block", -1.5f, 1.5f, 0.0f, Top, 2.0f);
    // A climbable post beyond the block's right end, in the search's path back to the block's side face.
    hh::GameObject& post = world.AddLedgeBlock("Post", 2.5f, 1.5f, Top, 0.2f, 0.6f, Top);
    ASSERT_TRUE(world.HangAt(0.7f, Top));
    world.Context().CornerOut.castSideDistance = 2.0f;

    world.Hold({1.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.Context().CornerOut; }, 3.0f))
        << world.recorder;
    world.Hold({0.0f, 0.0f});

    EXPECT_EQ(world.Context().CornerOut.TargetCollider(), ClimbMoveScene::ColliderOf(block));
    EXPECT_NE(world.Context().CornerOut.TargetCollider(), ClimbMoveScene::ColliderOf(post));
    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging()) << world.recorder;
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(block));
    EXPECT_NEAR(world.Position().x, 1.5f + ClimbScene::HangDistanceFromFace, 0.03f);
}

TEST(LedgePickTests, AHopIsRefusedWhenAnObstacleStandsInItsPath)
{
    ClimbMoveScene world;
    world.AddSlab("Middle", -1.5f, 0.5f, 2.7f, Top, 0.3f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));
    hh::GameObject& right = world.AddSlab("Right", 0.9f, 3.0f, 0.0f, Top, 0.3f);
    world.Run(0.5f);
    // A box between the hanging body and the ledge to the right, in front of the wall where the body would
    // pass.
    world.AddObstacle("Pillar", {0.55f, 2.5f, 0.6f}, {0.2f, 2.5f, 0.6f});

    world.PressJump({1.0f, 0.0f});

    EXPECT_FALSE(world.Context().ClimbJump.HasJump());
    EXPECT_EQ(world.State(), &world.Context().Idle) << world.recorder;
    world.Run(1.0f);
    EXPECT_NE(world.HeldCollider(), ClimbMoveScene::ColliderOf(right));
    EXPECT_LT(world.Position().x, 0.3f);
}

TEST(LedgePickTests, TheInsideCornerTakesTheCrossingWallTheSweepMeetsFirst)
{
    ClimbMoveScene world;
    world.AddSlab("Wall", -3.0f, 1.0f, 0.0f, Top, 2.0f);
    // Two walls across the path, both turned 60 degrees towards the character; the nearer one is met first.
    const hh::Quat turn = hh::Quat::Euler(0.0f, 60.0f, 0.0f);
    auto crossing = [&](const std::string& name, float cornerX) -> hh::GameObject&
    {
        const hh::Vec3 corner{cornerX, Top, ClimbMoveScene::Face};
        hh::GameObject& box =
            world.AddBox(name, corner + turn * hh::Vec3{1.5f, 0.0f, 1.0f}, {3.0f, Top, 2.0f}, turn);
        box.SetLayer(ClimbScene::ClimbableLayer);
        return box;
    };
    hh::GameObject& nearer = crossing("Nearer", 1.0f);
    crossing("Farther", 1.6f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));

    world.Hold({1.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.Context().CornerIn; }, 1.0f))
        << world.recorder;
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.Context().CornerIn.TargetPoint().has_value());
    EXPECT_EQ(world.Context().CornerIn.TargetPoint()->horizontalHit.collider.Get(),
              ClimbMoveScene::ColliderOf(nearer));
}

} // namespace
