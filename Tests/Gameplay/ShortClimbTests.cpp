#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// A wall 2 m deep on "Obstacle" whose face looks at a character standing at the origin facing +Z, 0.6 m
/// in front of it.
struct WallScene : LowMoveScene
{
    static constexpr float FaceZ = 0.6f;

    explicit WallScene(float top, float frameLength = Frame) : LowMoveScene(frameLength)
    {
        AddBlock("Wall", ObstacleLayer, {0.0f, top, FaceZ + 1.0f}, {3.0f, top, 2.0f});
    }

    bool IsClimbing() const { return IsCurrent(shortClimb); }
};

TEST(ShortClimbTests, NeverStartsFromTheGroundEvenWithAWallInReach)
{
    WallScene world(1.0f);
    world.AddPlayer();
    world.Hold({0.0f, 1.0f});
    EXPECT_FALSE(world.RunUntil([&] { return world.IsClimbing(); }, 1.0f));
    EXPECT_TRUE(world.IsCurrent(world.locomotion));
}

struct ReachCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const ReachCase& row, std::ostream* out) { *out << row.name; }
    /// Height of the wall's top above the feet.
    float above;
    bool climbs;
};

class ShortClimbReach : public testing::TestWithParam<ReachCase>
{
};

// The character hangs in the air (gravity off) with the top of a 2 m wall the given height above its feet.
TEST_P(ShortClimbReach, ClimbsOnlyTopsBetweenTheLowestAndTheHighestReach)
{
    WallScene world(2.0f);
    world.AddPlayer({0.0f, 2.0f - GetParam().above - 0.02f, 0.0f}, 0.0f, 0.0f);
    world.HoldInTheAir();
    EXPECT_EQ(world.RunUntil([&] { return world.IsClimbing(); }, 0.2f), GetParam().climbs);
}

INSTANTIATE_TEST_SUITE_P(ShortClimbTests, ShortClimbReach,
                         testing::Values(ReachCase{"BelowTheLowest", 0.4f, false},
                                         ReachCase{"JustAboveTheLowest", 0.6f, true},
                                         ReachCase{"JustBelowTheHighest", 1.4f, true},
                                         ReachCase{"AboveTheHighest", 1.6f, false}),
                         [](const testing::TestParamInfo<ReachCase>& param) { return param.param.name; });

/// A jump at a 1 m wall with the stick forward: where the climb put the feet when the matching ended, where
/// the character stood when the climb ended, and the match target.
struct ClimbRun
{
    bool climbed = false;
    hh::Vec3 atMatchEnd;
    hh::Vec3 matchTarget;
    hh::Vec3 end;
    bool collisionBackOn = false;
    bool gravityBackOn = false;
};

ClimbRun JumpOnto(float frame)
{
    WallScene world(1.0f, frame);
    world.AddPlayer();
    world.Hold({0.0f, 1.0f}, true);
    ClimbRun run;
    run.climbed = world.RunUntil([&] { return world.IsClimbing(); }, 1.0f);
    world.Hold({0.0f, 1.0f});
    bool matched = false;
    world.RunUntil(
        [&]
        {
            matched = matched || world.animator->IsMatchingTarget();
            return matched && !world.animator->IsMatchingTarget();
        },
        2.0f);
    run.atMatchEnd = world.Position();
    run.matchTarget = world.shortClimb->MatchPosition();
    EXPECT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 2.0f));
    run.end = world.Position();
    run.collisionBackOn = world.controller->IsEnabled();
    run.gravityBackOn = world.mover->UseGravity;
    return run;
}

class ShortClimbJump : public testing::TestWithParam<float>
{
};

TEST_P(ShortClimbJump, AJumpAtAWaistHighWallPutsTheFeetOnItsTopAndEndsStandingOnIt)
{
    const ClimbRun run = JumpOnto(GetParam());
    ASSERT_TRUE(run.climbed);
    // Half a capsule radius in from the edge, on the top.
    EXPECT_NEAR(run.matchTarget.z, WallScene::FaceZ + 0.14f, 1e-3f);
    EXPECT_NEAR(run.matchTarget.y, 1.0f, 1e-3f);
    // Matching ends on the first frame past its window, which the animation's own motion goes on from, at
    // 0.66 m/s forward.
    EXPECT_NEAR(run.atMatchEnd.y, 1.0f, 1e-3f);
    EXPECT_NEAR(run.atMatchEnd.z, run.matchTarget.z, 0.02f + 0.7f * GetParam());
    // Collision comes back on the last frame, which keeps the skin's width from the top.
    EXPECT_NEAR(run.end.y, 1.0f, 0.025f);
    EXPECT_TRUE(run.collisionBackOn);
    EXPECT_TRUE(run.gravityBackOn);
    static const ClimbRun reference = JumpOnto(1.0f / 60.0f);
    EXPECT_NEAR(hh::Vec3::Distance(run.end, reference.end), 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(ShortClimbTests, ShortClimbJump,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

/// A character climbing a 1 m wall from the air, stopped just after the matching has been set up.
struct ClimbingScene : WallScene
{
    ClimbingScene() : WallScene(1.0f)
    {
        AddPlayer({0.0f, 0.3f, 0.0f}, 0.0f, 0.0f);
        HoldInTheAir();
        EXPECT_TRUE(RunUntil([&] { return IsClimbing() && animator->IsMatchingTarget(); }, 1.0f));
    }
};

TEST(ShortClimbTests, EndsOnceTheClimbHasPlayedPastNinetyFivePercentNotAtIt)
{
    ClimbingScene world;
    world.animator->Play("Short Climb", 0, 0.95f);
    world.Step();
    EXPECT_TRUE(world.IsClimbing());
    world.Step();
    EXPECT_FALSE(world.IsClimbing());
    EXPECT_TRUE(world.controller->IsEnabled());
}

TEST(ShortClimbTests, AFrameThatStepsOverTheLastFivePercentStillEndsTheClimb)
{
    // At 0.93 the climb is not yet past 95 %; the longest frame the clock lets through (0.1 s, a twelfth of
    // the climb) then carries it past its end, where its exit takes over. The ability must not wait for
    // ever with collision and gravity off.
    ClimbingScene world;
    world.animator->Play("Short Climb", 0, 0.93f);
    world.frame = world.scene.Clock().MaximumDeltaTime();
    world.Step();
    EXPECT_TRUE(world.IsClimbing());
    EXPECT_GE(world.animator->GetCurrentStateInfo(0).normalizedTime, 1.0f);
    world.frame = LowMoveScene::Frame;
    world.Step();
    EXPECT_FALSE(world.IsClimbing());
    EXPECT_TRUE(world.controller->IsEnabled());
    EXPECT_TRUE(world.mover->UseGravity);
}

class ShortClimbUnderASlab : public testing::TestWithParam<float>
{
};

TEST_P(ShortClimbUnderASlab, IsRefusedWhereTheStandingCapsuleWouldNotFitOnTheTop)
{
    // A 1.4 m wall with a slab over its top 1.1 m up: room to crouch there, not to stand.
    constexpr float top = 1.4f;
    WallScene world(top, GetParam());
    world.AddBlock("Slab", LowMoveScene::GroundLayer, {0.0f, top + 1.1f + 0.3f, WallScene::FaceZ + 1.0f},
                   {3.0f, 0.3f, 2.0f});
    world.AddPlayer();
    bool climbed = false;
    const auto watch = [&]
    {
        climbed = climbed || world.IsClimbing();
        return false;
    };
    world.Hold({0.0f, 1.0f}, true);
    world.RunUntil(watch, 0.3f);
    world.Hold({0.0f, 1.0f});
    world.RunUntil(watch, 3.0f);

    EXPECT_FALSE(climbed);
    EXPECT_LT(world.Position().z, WallScene::FaceZ);
    EXPECT_NEAR(world.Position().y, 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(ShortClimbTests, ShortClimbUnderASlab,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace
