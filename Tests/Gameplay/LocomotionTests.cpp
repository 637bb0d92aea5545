#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/CharacterScene.h"
#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// Degrees from a to b the shortest way, unsigned.
float AngleBetween(float a, float b)
{
    return std::fabs(hh::MathUtil::DeltaAngle(a, b));
}

/// Yaw of the horizontal direction of a velocity, in degrees (0 along +Z, 90 along +X).
float HeadingOf(const hh::Vec3& velocity)
{
    return std::atan2(velocity.x, velocity.z) * hh::MathUtil::RadToDeg;
}

/// A character on flat ground, settled for a moment, with the camera looking along cameraYaw.
struct WalkingScene : CharacterScene
{
    explicit WalkingScene(float cameraYaw, CharacterOptions options = {}) : CharacterScene(cameraYaw)
    {
        AddGround();
        options.position.y = 0.05f;
        AddCharacter(options);
        Run(0.25f);
    }
};

struct WalkingCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const WalkingCase& row, std::ostream* out) { *out << row.name; }
    MovementStyle style;
    hh::Vec2 stick;
    bool sprint;
    float expectedSpeed;
    /// Expected heading of the walk relative to the camera's yaw (degrees).
    float expectedHeading;
    /// How close the eased speed gets to a goal it never snaps to (m/s).
    float tolerance;
};

class WalkingSpeeds : public testing::TestWithParam<WalkingCase>
{
};

TEST_P(WalkingSpeeds, ReachTheTargetAlongTheCameraRelativeHeading)
{
    const WalkingCase& test = GetParam();
    constexpr float cameraYaw = 30.0f;
    CharacterOptions options;
    options.movementByKey = test.style;
    WalkingScene world(cameraYaw, options);

    world.Hold(test.stick, false, test.sprint);
    world.Run(3.0f);

    EXPECT_TRUE(world.IsCurrent(world.locomotion));
    EXPECT_NEAR(world.mover->GetSpeed(), test.expectedSpeed, test.tolerance);
    EXPECT_NEAR(world.HorizontalSpeed(), test.expectedSpeed, test.tolerance + 0.002f);
    EXPECT_LT(AngleBetween(HeadingOf(world.controller->Velocity()), cameraYaw + test.expectedHeading), 0.5f);
    // The character turns to face where it goes.
    EXPECT_LT(AngleBetween(world.Yaw(), cameraYaw + test.expectedHeading), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    LocomotionTests, WalkingSpeeds,
    testing::Values(
        // Within 0.1 m/s of the target the speed snaps to it exactly.
        WalkingCase{
            "FullStickReachesTheWalkingTarget", MovementStyle::Walk, {0.0f, 1.0f}, false, 2.0f, 0.0f, 0.0f},
        WalkingCase{
            "SprintStyleRunsAtTheSprintSpeed", MovementStyle::Sprint, {1.0f, 0.0f}, false, 5.3f, 90.0f, 0.0f},
        // The half stick scales the target to 2.65 and the motor scales it again; the speed only eases
        // towards 1.325, in steps rounded to millimetres per second.
        WalkingCase{"HoldToSprintAtHalfStickReachesItsScaledGoal",
                    MovementStyle::HoldToSprint,
                    {0.0f, 0.5f},
                    false,
                    1.325f,
                    0.0f,
                    0.004f},
        WalkingCase{"HoldToSprintWithSprintHeldRuns",
                    MovementStyle::HoldToSprint,
                    {0.0f, 0.5f},
                    true,
                    5.3f,
                    0.0f,
                    0.0f},
        // Sprint replaces the stick's forward value, so pulling back while sprinting still runs forward.
        WalkingCase{"SprintWithTheStickPulledBackGoesForward",
                    MovementStyle::Walk,
                    {0.0f, -1.0f},
                    true,
                    2.0f,
                    0.0f,
                    0.0f}),
    [](const testing::TestParamInfo<WalkingCase>& param) { return std::string(param.param.name); });

TEST(LocomotionTests, AnIdleCharacterTurnsToTheCameraYaw)
{
    CharacterScene world(120.0f);
    world.AddGround();
    world.AddCharacter({.position = {0.0f, 0.05f, 0.0f}});

    world.Run(0.05f);
    EXPECT_GT(AngleBetween(world.Yaw(), 120.0f), 30.0f);
    world.Run(1.5f);

    EXPECT_LT(AngleBetween(world.Yaw(), 120.0f), 0.5f);
    EXPECT_LT(world.HorizontalSpeed(), 0.01f);
}

TEST(LocomotionTests, HalfASecondAfterTheLastMoveTheSpeedFallsToZeroButTheVelocityStays)
{
    WalkingScene world(0.0f);
    world.Hold({0.0f, 1.0f});
    world.Run(1.5f);
    ASSERT_EQ(world.mover->GetSpeed(), 2.0f);

    // Freezing the abilities ends the camera-relative moves.
    world.scheduler->Stop();
    world.Run(0.45f);
    EXPECT_EQ(world.mover->GetSpeed(), 2.0f);
    world.Run(0.1f);

    EXPECT_EQ(world.mover->GetSpeed(), 0.0f);
    EXPECT_NEAR(world.mover->GetVelocity().z, 2.0f, 1e-5f);
    EXPECT_NEAR(world.HorizontalSpeed(), 2.0f, 0.002f);
}

TEST(LocomotionTests, StandingOnFlatGroundHoldsTheVerticalVelocityAtTheGroundPushPlusOneFrameOfGravity)
{
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f})
    {
        CharacterScene world;
        world.frame = frame;
        world.AddGround();
        world.AddCharacter({.position = {0.0f, 0.05f, 0.0f}});
        world.Run(0.5f);
        const float height = world.Position().y;

        world.Run(0.5f);

        EXPECT_TRUE(world.mover->IsGrounded()) << frame;
        EXPECT_FLOAT_EQ(world.mover->GetVelocity().y, -5.0f + world.mover->Gravity * frame) << frame;
        EXPECT_NEAR(world.Position().y, height, 1e-4f) << frame;
    }
}

/// A slope of the given angle rising along +X from x = 0 out of flat ground at height 0, the character
/// dropped onto it 3 m up the slope.
struct SlopeScene : CharacterScene
{
    explicit SlopeScene(float degrees)
    {
        AddGround();
        const float radians = degrees * hh::MathUtil::DegToRad;
        // A long thin board whose top face passes through the origin and rises at the angle.
        AddBox("Slope", {0.0f, 0.0f, 0.0f}, {20.0f, 0.5f, 4.0f}, hh::Quat::Euler(0.0f, 0.0f, degrees))
            .SetLayer(6);
        // The capsule's lower sphere 0.1 m clear of the slope, 3 m up it.
        const hh::Vec3 onSlope(3.0f * std::cos(radians), 3.0f * std::sin(radians), 0.0f);
        const hh::Vec3 normal(-std::sin(radians), std::cos(radians), 0.0f);
        start = onSlope + normal * 0.4f - hh::Vec3(0.0f, 0.28f, 0.0f);
        AddCharacter({.position = start});
    }

    hh::Vec3 start;
};

TEST(LocomotionTests, TheCharacterStandsOnAThirtyDegreeSlope)
{
    SlopeScene world(30.0f);
    world.Run(0.5f);
    const hh::Vec3 settled = world.Position();

    world.Run(2.0f);

    EXPECT_TRUE(world.mover->IsGrounded());
    EXPECT_TRUE(world.IsCurrent(world.locomotion));
    EXPECT_LT(hh::Vec3::Distance(world.Position(), settled), 0.02f);
}

TEST(LocomotionTests, OnASeventyDegreeSlopeTheCharacterIsNotGroundedAndSlidesOff)
{
    SlopeScene world(70.0f);
    int groundedOnTheSlope = 0;
    int framesOnTheSlope = 0;

    const bool reachedTheFoot = world.RunUntil(
        [&]
        {
            if (world.Position().y > 0.5f)
            {
                ++framesOnTheSlope;
                groundedOnTheSlope += world.mover->IsGrounded() ? 1 : 0;
            }
            return world.Position().y < 0.1f;
        },
        5.0f);

    EXPECT_TRUE(reachedTheFoot);
    EXPECT_GT(framesOnTheSlope, 5);
    EXPECT_EQ(groundedOnTheSlope, 0);
    // Pushed out from the slope on the way down, not stuck against it.
    EXPECT_LT(world.Position().x, world.start.x);
}

TEST(LocomotionTests, TheSchedulerTellsAHeadlessRunWhichAbilityDrivesTheCharacterAndWhetherItIsGrounded)
{
    WalkingScene world(0.0f);
    const hh::ISimProbe& probe = *world.scheduler;
    EXPECT_EQ(probe.CurrentAbility(), "Locomotion");
    EXPECT_EQ(probe.IsGrounded(), true);

    world.Hold({0.0f, 0.0f}, true);
    world.RunUntil([&] { return !world.mover->IsGrounded(); }, 1.0f);

    EXPECT_EQ(probe.CurrentAbility(), "AirControlAbility");
    EXPECT_EQ(probe.IsGrounded(), false);
}

TEST(LocomotionTests, StrafingKeepsFacingTheCameraAndSideStepsAtOneMetrePerSecond)
{
    CharacterOptions options;
    options.withStrafe = true;
    WalkingScene world(45.0f, options);
    world.Hold({1.0f, 0.0f});

    world.Run(2.0f);

    EXPECT_TRUE(world.IsCurrent(world.strafe));
    EXPECT_LT(AngleBetween(world.Yaw(), 45.0f), 0.01f);
    EXPECT_NEAR(world.HorizontalSpeed(), 1.0f, 0.002f);
    EXPECT_LT(AngleBetween(HeadingOf(world.controller->Velocity()), 135.0f), 0.5f);
}

class RunOut : public testing::TestWithParam<float>
{
};

/// Letting go of the stick, the speed runs out along the way the character was running, not along the
/// camera's heading, which is where an idle character turns to face.
TEST_P(RunOut, LettingGoOfTheStickSlowsAlongTheLastMoveDirection)
{
    constexpr float cameraYaw = 30.0f;
    for (const hh::Vec2 stick : {hh::Vec2(-1.0f, 0.0f), hh::Vec2(0.0f, -1.0f)})
    {
        CharacterOptions options;
        options.movementByKey = MovementStyle::HoldToSprint;
        WalkingScene world(cameraYaw, options);
        world.frame = GetParam();
        world.Hold(stick);
        world.Run(1.5f);
        const hh::Vec3 runDirection = world.controller->Velocity().Normalized();
        const hh::Vec3 released = world.Position();

        world.Hold({0.0f, 0.0f});
        world.Run(1.0f);

        const hh::Vec3 runOut = world.Position() - released;
        const hh::Vec3 across = hh::Vec3::Cross(hh::Vec3::Up(), runDirection);
        const std::string what = "stick (" + std::to_string(stick.x) + ", " + std::to_string(stick.y) + ")";
        // A 0.1 s frame eases the whole way to rest at once (10 per second times 0.1 s): no run-out at all.
        EXPECT_GT(hh::Vec3::Dot(runOut, runDirection), GetParam() < 0.05f ? 0.2f : -0.001f) << what;
        EXPECT_LT(std::fabs(hh::Vec3::Dot(runOut, across)), 0.01f) << what;
        EXPECT_LT(world.HorizontalSpeed(), 0.01f) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(LocomotionTests, RunOut,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace
