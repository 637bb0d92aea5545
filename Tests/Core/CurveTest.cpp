/*
 * Checks keyframe curves by evaluating them at chosen times and comparing with values worked out
 * by hand. A parameterised suite samples one overshooting curve inside its segments, on its keys
 * and beyond them. The other tests cover the Linear, EaseInOut and Constant builders, and key
 * lists that are empty, single, unsorted, stepped or not finite. Exact comparisons are used where
 * a key's value should come back untouched, tolerances where the cubic is computed.
 */
#include "Engine/Core/Curve.h"

#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace hh
{
namespace
{

struct SampleCase
{
    float time;
    float value;
};

struct NamedSample
{
    const char* name;
    // GoogleTest finds this through argument-dependent lookup and prints the row's name instead of
    // its raw bytes.
    friend void PrintTo(const NamedSample& row, std::ostream* out) { *out << row.name; }
    SampleCase sample;
};

// Three keys with values beyond [0, 1] and steep tangents, as an overshooting tween curve would have.
Curve OvershootCurve()
{
    // A key is time, value, incoming tangent, outgoing tangent: the 3 shapes the segment after the
    // first key.
    return Curve({{0.0f, 0.0f, 0.0f, 3.0f}, {0.7f, 1.2f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

class OvershootCurveTest : public testing::TestWithParam<NamedSample>
{
};

TEST_P(OvershootCurveTest, Evaluates)
{
    const SampleCase& c = GetParam().sample;
    EXPECT_NEAR(OvershootCurve().Evaluate(c.time), c.value, 1e-5f) << "t = " << c.time;
}

// Between keys: cubic Hermite, h00 v0 + h10 span m0 + h01 v1 + h11 span m1 with s = (t - t0) / span.
// t = 0.35 is the middle of the first segment: 0.5 * 0 + 0.125 * 0.7 * 3 + 0.5 * 1.2 - 0 = 0.8625.
// t = 0.85 is the middle of the second: 0.5 * 1.2 + 0.5 * 1.0 = 1.1.
INSTANTIATE_TEST_SUITE_P(Cases, OvershootCurveTest,
                         testing::Values(NamedSample{"AtTheFirstKey", {0.0f, 0.0f}},
                                         NamedSample{"AtTheOvershootingKey", {0.7f, 1.2f}},
                                         NamedSample{"AtTheLastKey", {1.0f, 1.0f}},
                                         NamedSample{"MiddleOfTheFirstSegment", {0.35f, 0.8625f}},
                                         NamedSample{"MiddleOfTheSecondSegment", {0.85f, 1.1f}},
                                         // Flat in time beyond the keys.
                                         NamedSample{"BeforeTheFirstKey", {-2.0f, 0.0f}},
                                         NamedSample{"AfterTheLastKey", {1.5f, 1.0f}},
                                         NamedSample{"FarAfterTheLastKey", {1e9f, 1.0f}}),
                         test::CaseName());

TEST(Curve, TangentsCanCarryTheValueBeyondBothKeys)
{
    // Equal key values, rising then falling tangents: the middle bulges to 0.5 and is not clamped.
    const Curve bump({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, -2.0f, 0.0f}});
    // Both values are 0, so only tangents add: 0.125 * 2 + (-0.125) * (-2) = 0.5.
    EXPECT_NEAR(bump.Evaluate(0.5f), 0.5f, 1e-6f);
    // At a quarter the weights are 0.140625 and -0.046875, giving 0.28125 + 0.09375 = 0.375.
    EXPECT_NEAR(bump.Evaluate(0.25f), 0.375f, 1e-6f);
}

TEST(Curve, LinearIsAStraightLine)
{
    // The slope is (-2 - 2) / (3 - 1) = -2, so t = 2.9 gives 2 - 3.8 = -1.8. Times 0 and 4 lie
    // outside the keys and hold the end values instead of following the line.
    const Curve line = Curve::Linear(1.0f, 2.0f, 3.0f, -2.0f);
    for (const SampleCase& c : {SampleCase{1.0f, 2.0f}, SampleCase{1.5f, 1.0f}, SampleCase{2.0f, 0.0f},
                                SampleCase{2.9f, -1.8f}, SampleCase{0.0f, 2.0f}, SampleCase{4.0f, -2.0f}})
    {
        EXPECT_NEAR(line.Evaluate(c.time), c.value, 1e-5f) << "t = " << c.time;
    }
}

TEST(Curve, EaseInOutStartsAndEndsFlat)
{
    const Curve ease = Curve::EaseInOut(0.0f, 0.0f, 2.0f, 10.0f);
    EXPECT_NEAR(ease.Evaluate(1.0f), 5.0f, 1e-5f);
    // A quarter of the way, 3 s^2 - 2 s^3 = 0.1875 - 0.03125 = 0.15625, times 10. The sample at
    // 1.5 mirrors it: 10 - 1.5625.
    EXPECT_NEAR(ease.Evaluate(0.5f), 1.5625f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(1.5f), 8.4375f, 1e-5f);
    // Flat ends: a small step in time barely moves the value.
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);
    EXPECT_GT(ease.Evaluate(1.99f), 9.999f);
}

TEST(Curve, DegenerateCurves)
{
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    EXPECT_TRUE(Curve().IsEmpty());
    // The tangents of 1 must have no effect: a lone key holds its value at all three times.
    const Curve single({{2.0f, 7.0f, 1.0f, 1.0f}});
    EXPECT_EQ(single.Evaluate(-1.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(2.0f), 7.0f);
    EXPECT_EQ(single.Evaluate(9.0f), 7.0f);
    // Equal start and end times leave no span to divide by, so a single key remains.
    EXPECT_EQ(Curve::Linear(1.0f, 3.0f, 1.0f, 5.0f).Keys().size(), 1u);
    EXPECT_EQ(Curve::Constant(0.0f, 1.0f, 4.0f).Evaluate(0.3f), 4.0f);
}

TEST(Curve, KeysAreSortedByTime)
{
    const Curve shuffled({{1.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 3.0f, 0.0f, 0.0f}});
    ASSERT_EQ(shuffled.Keys().size(), 3u);
    EXPECT_EQ(shuffled.Keys()[0].time, 0.0f);
    EXPECT_EQ(shuffled.Keys()[2].time, 1.0f);
    // The middle key was given last, so finding its value here depends on the sorting.
    EXPECT_EQ(shuffled.Evaluate(0.5f), 3.0f);
}

TEST(Curve, KeysSharingATimeMakeAStep)
{
    // The two keys at time 1 must keep the order they are given in: swapped, the curve would climb
    // to 5 before the step and fall to 0 on it. Their own segment has no length, so dividing by
    // its span must be avoided.
    const Curve step({{0.0f, 0.0f, 0.0f, 0.0f},
                      {1.0f, 0.0f, 0.0f, 0.0f},
                      {1.0f, 5.0f, 0.0f, 0.0f},
                      {2.0f, 5.0f, 0.0f, 0.0f}});
    // Just before the step the first segment still holds 0; at the shared time itself the later
    // key wins.
    EXPECT_EQ(step.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(step.Evaluate(1.5f), 5.0f);
}

TEST(Curve, NonFiniteTimesAreHandledWithoutFault)
{
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    const Curve curve({{NaN, 9.0f, 0.0f, 0.0f},
                       {0.0f, 1.0f, 0.0f, 0.0f},
                       {Inf, 9.0f, 0.0f, 0.0f},
                       {1.0f, 2.0f, 0.0f, 0.0f}});
    // Keys whose time is NaN or infinite are dropped. A NaN compares false with everything, which
    // would break the ordering that sorting relies on.
    EXPECT_EQ(curve.Keys().size(), 2u);
    // A NaN time falls back to the first key's value, while the infinities clamp to the nearer
    // end.
    EXPECT_EQ(curve.Evaluate(NaN), 1.0f);
    EXPECT_EQ(curve.Evaluate(Inf), 2.0f);
    EXPECT_EQ(curve.Evaluate(-Inf), 1.0f);
}

} // namespace
} // namespace hh
