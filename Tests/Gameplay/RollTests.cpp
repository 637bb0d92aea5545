#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// A roll from rest at the origin: Roll pressed for one frame with the stick held as given.
struct RollRun
{
    hh::Vec3 facingAtStart;
    hh::Vec3 direction;
    float yawAfterFirstFrame = 0.0f;
    float capsuleHeightDuring = 0.0f;
    float capsuleHeightAfter = 0.0f;
    float capsuleRadiusAfter = 0.0f;
    hh::Vec3 end;
    float endYaw = 0.0f;
};

RollRun RollOnce(float frame, hh::Vec2 stick, float yaw)
{
    LowMoveScene world(frame);
    // Not settled first: standing idle, walking would turn the character to the camera's heading.
    world.AddPlayer({}, yaw, 0.0f);
    world.Hold(stick);
    world.HoldButtons(false, false, true);
    RollRun run;
    run.facingAtStart = world.character->Node().Forward();
    world.Step();
    world.HoldButtons(false, false, false);
    EXPECT_TRUE(world.IsCurrent(world.roll));
    run.direction = world.roll->RollDirection();
    run.yawAfterFirstFrame = world.Yaw();
    run.capsuleHeightDuring = world.controller->Height();
    EXPECT_TRUE(world.RunUntil([&] { return !world.IsCurrent(world.roll); }, 2.0f));
    run.capsuleHeightAfter = world.controller->Height();
    run.capsuleRadiusAfter = world.controller->Radius();
    run.end = world.Position();
    run.endYaw = world.Yaw();
    return run;
}

TEST(RollTests, WithTheStickReleasedTheRollGoesAlongTheFacing)
{
    // The camera looks along +Z, the character 30 degrees to its right.
    const RollRun run = RollOnce(1.0f / 60.0f, {}, 30.0f);
    const hh::Vec3 facing = hh::Quat::Euler(0.0f, 30.0f, 0.0f) * hh::Vec3::Forward();
    EXPECT_NEAR(hh::Vec3::Distance(run.facingAtStart, facing), 0.0f, 1e-4f);
    EXPECT_NEAR(hh::Vec3::Distance(run.direction, facing), 0.0f, 1e-4f);
    const hh::Vec3 travelled(run.end.x, 0.0f, run.end.z);
    EXPECT_NEAR(hh::Vec3::Dot(travelled.Normalized(), facing), 1.0f, 1e-4f);
    EXPECT_GT(travelled.Length(), 5.0f);
    EXPECT_FLOAT_EQ(run.capsuleHeightDuring, 1.0f);
    EXPECT_FLOAT_EQ(run.capsuleHeightAfter, 1.8f);
    EXPECT_FLOAT_EQ(run.capsuleRadiusAfter, 0.28f);
}

TEST(RollTests, WithTheStickToTheCameraLeftTheRollGoesLeftAndTurnsATenthOfTheWayEachFrame)
{
    // The camera looks along +Z; the character faces +Z too, and the stick points left, along -X.
    const RollRun run = RollOnce(1.0f / 60.0f, {-1.0f, 0.0f}, 0.0f);
    EXPECT_NEAR(hh::Vec3::Distance(run.direction, hh::Vec3(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
    // The rotations 90 degrees apart interpolated a tenth of the way and normalised: 2 atan(0.0707 / 0.9707).
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(0.0f, run.yawAfterFirstFrame), -8.33f, 0.05f);
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(-90.0f, run.endYaw), 0.0f, 1.0f);
    EXPECT_LT(run.end.x, -5.0f);
    EXPECT_NEAR(run.end.z, 0.0f, 1e-3f);
}

class RollRates : public testing::TestWithParam<float>
{
};

TEST_P(RollRates, ARollEndsWhereTheSixtyFramesRollEnds)
{
    const RollRun run = RollOnce(GetParam(), {0.0f, 1.0f}, 0.0f);
    static const RollRun reference = RollOnce(1.0f / 60.0f, {0.0f, 1.0f}, 0.0f);
    // The roll ends on the first frame that finds its animation past 95 % (or, after a frame longer than
    // the animation's last 5 %, past its end): about a frame's travel at 7 m/s from the reference.
    EXPECT_NEAR(run.end.z, reference.end.z, 7.0f * 1.5f * std::max(GetParam(), 1.0f / 60.0f));
    EXPECT_NEAR(run.end.x, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(run.capsuleHeightAfter, 1.8f);
}

INSTANTIATE_TEST_SUITE_P(RollTests, RollRates,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace
