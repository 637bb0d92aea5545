/*
 * Pins down the edge cases of the scalar helpers: which way a half turn goes, how close counts as
 * equal, where a step stops and how halves round. Rows of named cases are fed to parameterised
 * tests, with test::CaseName supplying the test names. Plain tests cover what needs exact
 * comparison or several calls in a row.
 */
#include "Engine/Core/MathUtil.h"

#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>
#include <limits>

namespace hh
{
namespace
{

struct AngleCase
{
    const char* name;
    friend void PrintTo(const AngleCase& row, std::ostream* out) { *out << row.name; }
    float current;
    float target;
    float delta;
};

class DeltaAngleTest : public testing::TestWithParam<AngleCase>
{
};

TEST_P(DeltaAngleTest, GivesTheShortestSignedTurnInHalfOpenRange)
{
    const AngleCase& c = GetParam();
    const float delta = MathUtil::DeltaAngle(c.current, c.target);
    EXPECT_NEAR(delta, c.delta, 1e-4f) << c.current << " -> " << c.target;
    // The tolerance above would accept 180.00005, so the range is checked on the result itself.
    EXPECT_GT(delta, -180.0f);
    EXPECT_LE(delta, 180.0f);
}

// Whole turns are added or taken off until the difference is in range: 0 to 190 is 190 - 360 =
// -170, 350 to 10 is -340 + 360 = 20, and 0 to -540 is -540 + 720 = 180, because -180 itself is
// excluded.
INSTANTIATE_TEST_SUITE_P(Cases, DeltaAngleTest,
                         testing::Values(AngleCase{"HalfTurnAheadIsPlus180", 0, 180, 180},
                                         AngleCase{"HalfTurnBackIsPlus180Too", 0, -180, 180},
                                         AngleCase{"HalfTurnFromNinety", 90, -90, 180},
                                         AngleCase{"HalfTurnAndAWholeTurn", 0, 540, 180},
                                         AngleCase{"HalfTurnAndAWholeTurnBack", 0, -540, 180},
                                         AngleCase{"PastAHalfTurnGoesTheOtherWay", 0, 190, -170},
                                         AngleCase{"AcrossZeroUpwards", 350, 10, 20},
                                         AngleCase{"AcrossZeroDownwards", 10, 350, -20},
                                         AngleCase{"FromANegativeAngle", -10, 10, 20},
                                         AngleCase{"JustShortOfAHalfTurn", 0, 179.5f, 179.5f},
                                         AngleCase{"JustShortOfAHalfTurnBack", 0, -179.5f, -179.5f},
                                         AngleCase{"TwoWholeTurnsAreNoTurn", 720, 0, 0},
                                         AngleCase{"AWholeTurnIsNoTurn", 0, 360, 0},
                                         AngleCase{"SameAngleIsNoTurn", 45, 45, 0}),
                         test::CaseName());

// Compared exactly, because the tolerance of the table would let 179.99995 pass.
TEST(DeltaAngle, HalfTurnsAreExactlyPlus180)
{
    EXPECT_EQ(MathUtil::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(MathUtil::DeltaAngle(0.0f, -180.0f), 180.0f);
    EXPECT_EQ(MathUtil::DeltaAngle(180.0f, 0.0f), 180.0f);
}

struct ApproxCase
{
    const char* name;
    friend void PrintTo(const ApproxCase& row, std::ostream* out) { *out << row.name; }
    float a;
    float b;
    bool equal;
};

class ApproximatelyTest : public testing::TestWithParam<ApproxCase>
{
};

// Both argument orders are tried, since a tolerance scaled by only one of the values would make
// the answer depend on the order.
TEST_P(ApproximatelyTest, UsesRelativeToleranceWithATinyAbsoluteFloor)
{
    const ApproxCase& c = GetParam();
    EXPECT_EQ(MathUtil::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(MathUtil::Approximately(c.b, c.a), c.equal) << "symmetry";
}

// The smallest positive float, about 1.4e-45, which is the spacing of floats around zero.
constexpr float Tiny = std::numeric_limits<float>::denorm_min();

// The rows bracket both tolerances. Near a million a difference of 1 is equal and 2 is not, so the
// relative limit lies between about one and two millionths. Against zero the difference is as
// large as the bigger value, which a small relative limit cannot accept; there one denormal passes
// and eight do not, so the absolute floor lies between these.
INSTANTIATE_TEST_SUITE_P(Cases, ApproximatelyTest,
                         testing::Values(ApproxCase{"EqualValues", 1.0f, 1.0f, true},
                                         ApproxCase{"OneUlpApartNearOne", 1.0f, 1.0000001f, true},
                                         ApproxCase{"AHundredThousandthApartNearOne", 1.0f, 1.00001f, false},
                                         ApproxCase{"BothZero", 0.0f, 0.0f, true},
                                         ApproxCase{"ZeroAndTheSmallestDenormal", 0.0f, Tiny, true},
                                         ApproxCase{"ZeroAndEightDenormals", 0.0f, 8.0f * Tiny, false},
                                         ApproxCase{"ZeroAndATinyNormal", 0.0f, 1e-40f, false},
                                         ApproxCase{"HalfApartNearAMillion", 1e6f, 1000000.5f, true},
                                         ApproxCase{"OneApartNearAMillion", 1e6f, 1000001.0f, true},
                                         ApproxCase{"TwoApartNearAMillion", 1e6f, 1000002.0f, false},
                                         ApproxCase{"OppositeSigns", -2.0f, 2.0f, false}),
                         test::CaseName());

struct MoveCase
{
    const char* name;
    friend void PrintTo(const MoveCase& row, std::ostream* out) { *out << row.name; }
    float from;
    float to;
    float maxDelta;
    float expected;
};

class MoveTowardsTest : public testing::TestWithParam<MoveCase>
{
};

TEST_P(MoveTowardsTest, StepsAtMostMaxDelta)
{
    const MoveCase& c = GetParam();
    EXPECT_FLOAT_EQ(MathUtil::MoveTowards(c.from, c.to, c.maxDelta), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTowardsTest,
                         testing::Values(MoveCase{"HalfWay", 0, 1, 0.5f, 0.5f},
                                         MoveCase{"ExactlyThere", 0, 1, 1, 1},
                                         MoveCase{"StopsAtTheTarget", 0, 1, 2, 1},
                                         MoveCase{"Downwards", 0, -1, 0.25f, -0.25f},
                                         MoveCase{"AlreadyThere", 3, 3, 0, 3},
                                         // A negative step moves away, as the rule a + s * sign(b - a) says.
                                         MoveCase{"ANegativeStepMovesAway", 0, 1, -0.5f, -0.5f}),
                         test::CaseName());

// Ten additions of 0.1f reach 1 only up to rounding. The eleventh call absorbs what is left, and
// the exact comparison shows that the value lands on the target and stays there.
TEST(MoveTowards, ReachesTheTargetExactlyOnTheLastStep)
{
    float value = 0.0f;
    for (int i = 0; i < 11; ++i)
    {
        value = MathUtil::MoveTowards(value, 1.0f, 0.1f);
    }
    EXPECT_EQ(value, 1.0f);
}

struct RoundCase
{
    const char* name;
    friend void PrintTo(const RoundCase& row, std::ostream* out) { *out << row.name; }
    float value;
    int expected;
};

class RoundToIntTest : public testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundToIntTest, RoundsHalvesToEven)
{
    EXPECT_EQ(MathUtil::RoundToInt(GetParam().value), GetParam().expected) << GetParam().value;
}

// A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, where rounding away from zero
// would give 3 and 4. The rows close to 2.5 show that only an exact half is treated so.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToIntTest,
    testing::Values(RoundCase{"TwoAndAHalfDown", 2.5f, 2}, RoundCase{"ThreeAndAHalfUp", 3.5f, 4},
                    RoundCase{"MinusTwoAndAHalfUp", -2.5f, -2},
                    RoundCase{"MinusThreeAndAHalfDown", -3.5f, -4}, RoundCase{"AHalfToZero", 0.5f, 0},
                    RoundCase{"MinusAHalfToZero", -0.5f, 0}, RoundCase{"OneAndAHalfUp", 1.5f, 2},
                    RoundCase{"JustBelowAHalf", 2.4999f, 2}, RoundCase{"JustAboveAHalf", 2.5001f, 3},
                    RoundCase{"NegativeNotAtAHalf", -1.2f, -1}, RoundCase{"LargeNotAtAHalf", 104.7f, 105}),
    test::CaseName());

// Negative zero compares equal to zero, so it counts as positive too, although its sign bit is
// set.
TEST(MathUtil, SignOfZeroIsPositive)
{
    EXPECT_EQ(MathUtil::Sign(0.0f), 1.0f);
    EXPECT_EQ(MathUtil::Sign(-0.0f), 1.0f);
    EXPECT_EQ(MathUtil::Sign(-1e-30f), -1.0f);
}

TEST(MathUtil, LerpAndInverseLerpClampTheirFactor)
{
    EXPECT_EQ(MathUtil::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(MathUtil::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(MathUtil::Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_EQ(MathUtil::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(MathUtil::InverseLerp(2.0f, 4.0f, 10.0f), 1.0f);
    // Equal ends would divide zero by zero; the result is 0 by rule.
    EXPECT_EQ(MathUtil::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

// The range is half open: -90 + 360 is 270, 725 - 2 * 360 is 5, and 360 itself becomes 0.
TEST(MathUtil, RepeatWrapsNegativeValuesIntoRange)
{
    EXPECT_FLOAT_EQ(MathUtil::Repeat(-90.0f, 360.0f), 270.0f);
    EXPECT_FLOAT_EQ(MathUtil::Repeat(725.0f, 360.0f), 5.0f);
    EXPECT_EQ(MathUtil::Repeat(360.0f, 360.0f), 0.0f);
}

} // namespace
} // namespace hh
