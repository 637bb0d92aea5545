/*
 * Checks smoothing towards a target one step at a time and over many frames, for numbers, 2D and
 * 3D vectors and angles. The caller's velocity is passed by reference and carried from call to
 * call, so tests compare it along with the result. The scalar table holds worked numbers; most
 * vector and angle tests lean on these or on the scalar function. Passing the target puts the
 * value on it and clears the velocity.
 */
#include "Engine/Core/Smoothing.h"

#include "Engine/Core/MathUtil.h"
#include "Tests/Core/Near.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

using test::Near;

struct StepCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const StepCase& row, std::ostream* out) { *out << row.name; }
    float current;
    float target;
    float velocity;
    float smoothTime;
    float deltaTime;
    // Infinity means no limit; otherwise the lag is cut to maxSpeed * smoothTime.
    float maxSpeed;
    float expectedResult;
    float expectedVelocity;
};

class SmoothDampStepTest : public testing::TestWithParam<StepCase>
{
};

// Expected values worked through the formula step by step in single precision:
// w = 2 / T, x = w dt, e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), d = clamp(c - g, +-M T), t = (v + w d) dt,
// v' = (v - w t) e, r = (c - d) + (d + t) e, landing on g with v' = 0 when r has passed g.
TEST_P(SmoothDampStepTest, OneStepFollowsTheFormula)
{
    const StepCase& c = GetParam();
    float velocity = c.velocity;
    const float result =
        Smoothing::SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.deltaTime, c.maxSpeed);
    EXPECT_NEAR(result, c.expectedResult, 2e-6f);
    EXPECT_NEAR(velocity, c.expectedVelocity, 2e-5f);
}

constexpr float Inf = MathUtil::Infinity;

// FromRest has w = 2 / 0.3 = 6.6667, x = 0.13333, e = 0.87533, d = -10 and t = -1.33333, so v' =
// 8.88889 * 0.87533 = 7.7807 and r = 10 - 11.33333 * 0.87533 = 0.0796. SpeedLimitShortensTheLag
// cuts d from -10 to -2 * 0.5 = -1. Smooth times of 0 and -3 give the results of 0.0001.
// WouldOvershootUpwards computes r = 1.76, past 1, and lands on 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothDampStepTest,
    testing::Values(
        StepCase{"FromRest", 0, 10, 0, 0.3f, 0.02f, Inf, 0.0795717239f, 7.78072786f},
        StepCase{"Downwards", 5, 0, -2, 0.12f, 1.0f / 60.0f, Inf, 4.81535625f, -18.6328506f},
        StepCase{"ShortestSmoothTime", 0, 1, 0, 0.0001f, 1.0f / 60.0f, Inf, 0.999961793f, 0.761263371f},
        StepCase{"ZeroSmoothTimeIsRaised", 0, 1, 0, 0.0f, 1.0f / 60.0f, Inf, 0.999961793f, 0.761263371f},
        StepCase{"NegativeSmoothTimeIsRaised", 0, 1, 0, -3.0f, 1.0f / 60.0f, Inf, 0.999961793f, 0.761263371f},
        StepCase{"SpeedLimitShortensTheLag", 0, 10, 0, 0.5f, 0.02f, 2.0f, 0.00294709206f, 0.295423061f},
        StepCase{"WouldOvershootUpwards", 0, 1, 100, 0.3f, 0.02f, Inf, 1, 0},
        StepCase{"WouldOvershootDownwards", 1, 0, -100, 0.3f, 0.02f, Inf, 0, 0},
        StepCase{"AtTargetStops", 2, 2, 0, 0.3f, 0.02f, Inf, 2, 0},
        StepCase{"AtTargetWithZeroStepDropsVelocity", 0.5f, 0.5f, 3, 0.2f, 0, Inf, 0.5f, 0}),
    [](const testing::TestParamInfo<StepCase>& caseInfo) { return caseInfo.param.name; });

// 120 frames are 2 seconds, ten times the smooth time, enough to settle within a thousandth.
TEST(SmoothDamp, ConvergesWithoutOvershootAndEndsAtRest)
{
    float value = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        value = Smoothing::SmoothDamp(value, 1.0f, velocity, 0.2f, 1.0f / 60.0f);
        ASSERT_LE(value, 1.0f) << "frame " << frame;
    }
    EXPECT_NEAR(value, 1.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

// With dt = 0 the formula has t = 0 and e = 1, so value and velocity stay. This holds away from
// the target; the table has a row where a zero step at the target drops the velocity.
TEST(SmoothDamp, ZeroTimeStepLeavesTheValueWhereItIs)
{
    float velocity = 1.5f;
    EXPECT_EQ(Smoothing::SmoothDamp(0.25f, 1.0f, velocity, 0.2f, 0.0f), 0.25f);
    EXPECT_EQ(velocity, 1.5f);
}

TEST(SmoothDamp2D, SnapsWhenTheVectorHasPassedTheTarget)
{
    Vec2 velocity{100, 100};
    EXPECT_EQ(Smoothing::SmoothDamp(Vec2{0, 0}, Vec2{1, 1}, velocity, 0.3f, 0.02f), Vec2(1, 1));
    EXPECT_EQ(velocity, Vec2::Zero());
}

TEST(SmoothDamp2D, OvershootIsJudgedOnTheVectorNotPerComponent)
{
    // The y component alone has passed its target (0), which the scalar form would snap; the vector as a
    // whole has not reached (1, 0): (g - c) . (r - g) is negative, so nothing snaps.
    Vec2 velocity{0, -100};
    const Vec2 result = Smoothing::SmoothDamp(Vec2{0, 0}, Vec2{1, 0}, velocity, 0.3f, 0.02f);
    // x moves as FromRest does, for a tenth of the distance. For y, t = -100 * 0.02 = -2 and -2 *
    // 0.87533 = -1.7507.
    EXPECT_NEAR(result.x, 0.00795717239f, 1e-6f);
    EXPECT_NEAR(result.y, -1.75066388f, 1e-5f);
    EXPECT_NEAR(velocity.y, -75.8620987f, 1e-4f);
}

// Neither component reaches its target, so no snap interferes and the results must be exactly
// equal.
TEST(SmoothDamp2D, MatchesTheScalarFormPerComponentBeforeTheTarget)
{
    Vec2 velocity{0.5f, -1.0f};
    const Vec2 result = Smoothing::SmoothDamp(Vec2{0, 5}, Vec2{10, 0}, velocity, 0.3f, 0.02f);
    float vx = 0.5f;
    float vy = -1.0f;
    EXPECT_EQ(result.x, Smoothing::SmoothDamp(0.0f, 10.0f, vx, 0.3f, 0.02f));
    EXPECT_EQ(result.y, Smoothing::SmoothDamp(5.0f, 0.0f, vy, 0.3f, 0.02f));
    EXPECT_EQ(velocity, Vec2(vx, vy));
}

TEST(SmoothDamp3D, FollowsTheScalarFormAndSnapsOnPassing)
{
    Vec3 velocity{0, 0, 0};
    const Vec3 result = Smoothing::SmoothDamp(Vec3{0, 0, 0}, Vec3{10, 0, -10}, velocity, 0.3f, 0.02f);
    EXPECT_TRUE(Near(result, {0.0795717239f, 0, -0.0795717239f}, 1e-5f));
    EXPECT_TRUE(Near(velocity, {7.78072786f, 0, -7.78072786f}, 1e-4f));

    // Enough speed to carry y to about 1.76, past the target at 1.
    Vec3 fast{0, 100, 0};
    EXPECT_EQ(Smoothing::SmoothDamp(Vec3{0, 0, 0}, Vec3{0, 1, 0}, fast, 0.3f, 0.02f), Vec3(0, 1, 0));
    EXPECT_EQ(fast, Vec3::Zero());
}

struct AngleCase
{
    const char* name;
    friend void PrintTo(const AngleCase& row, std::ostream* out) { *out << row.name; }
    float current;
    float target;
    // The current angle plus the shortest signed turn: from 350 to 10 that is 350 + 20 = 370. A
    // plain SmoothDamp towards it must give the same step.
    float unwrappedTarget;
};

class SmoothDampAngleTest : public testing::TestWithParam<AngleCase>
{
};

TEST_P(SmoothDampAngleTest, TurnsTheShortWayAcrossTheWrap)
{
    const AngleCase& c = GetParam();
    float velocity = 0.0f;
    float plainVelocity = 0.0f;
    const float result = Smoothing::SmoothDampAngle(c.current, c.target, velocity, 0.12f, 1.0f / 60.0f);
    const float plain =
        Smoothing::SmoothDamp(c.current, c.unwrappedTarget, plainVelocity, 0.12f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(result, plain);
    EXPECT_FLOAT_EQ(velocity, plainVelocity);
}

INSTANTIATE_TEST_SUITE_P(Cases, SmoothDampAngleTest,
                         testing::Values(AngleCase{"UpAcrossZero", 350, 10, 370},
                                         AngleCase{"DownAcrossZero", 10, 350, -10},
                                         AngleCase{"UpAcrossTheHalfTurn", 170, -170, 190},
                                         AngleCase{"DownAcrossTheHalfTurn", -170, 170, -190},
                                         AngleCase{"HalfTurnAhead", 0, 180, 180},
                                         AngleCase{"HalfTurnBackGoesAheadToo", 0, -180, 180},
                                         AngleCase{"TwoWholeTurnsAreNone", 0, 720, 0},
                                         AngleCase{"FromTwoWholeTurns", 720, 45, 765}),
                         test::CaseName());

// The angle runs past 360 and ends at 370, which is the direction of 10 degrees; it is not brought
// back into 0 to 360. 240 frames are 4 seconds.
TEST(SmoothDampAngle, SettlesOnTheTargetDirectionWithoutWrappingTheResult)
{
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 240; ++frame)
    {
        angle = Smoothing::SmoothDampAngle(angle, 10.0f, velocity, 0.12f, 1.0f / 60.0f);
    }
    EXPECT_NEAR(angle, 370.0f, 1e-3f);
}

} // namespace
} // namespace hh
