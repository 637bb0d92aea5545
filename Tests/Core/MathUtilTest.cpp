#include "Engine/Core/MathUtil.h"

#include <gtest/gtest.h>
#include <limits>

namespace hh
{
namespace
{

struct AngleCase
{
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
    EXPECT_GT(delta, -180.0f);
    EXPECT_LE(delta, 180.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeltaAngleTest,
                         testing::Values(AngleCase{0, 180, 180}, AngleCase{0, -180, 180},
                                         AngleCase{90, -90, 180}, AngleCase{0, 540, 180},
                                         AngleCase{0, -540, 180}, AngleCase{0, 190, -170},
                                         AngleCase{350, 10, 20}, AngleCase{10, 350, -20},
                                         AngleCase{-10, 10, 20}, AngleCase{0, 179.5f, 179.5f},
                                         AngleCase{0, -179.5f, -179.5f}, AngleCase{720, 0, 0},
                                         AngleCase{0, 360, 0}, AngleCase{45, 45, 0}));

TEST(DeltaAngle, HalfTurnsAreExactlyPlus180)
{
    EXPECT_EQ(MathUtil::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(MathUtil::DeltaAngle(0.0f, -180.0f), 180.0f);
    EXPECT_EQ(MathUtil::DeltaAngle(180.0f, 0.0f), 180.0f);
}

struct ApproxCase
{
    float a;
    float b;
    bool equal;
};

class ApproximatelyTest : public testing::TestWithParam<ApproxCase>
{
};

TEST_P(ApproximatelyTest, UsesRelativeToleranceWithATinyAbsoluteFloor)
{
    const ApproxCase& c = GetParam();
    EXPECT_EQ(MathUtil::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    EXPECT_EQ(MathUtil::Approximately(c.b, c.a), c.equal) << "symmetry";
}

constexpr float Tiny = std::numeric_limits<float>::denorm_min();

INSTANTIATE_TEST_SUITE_P(Cases, ApproximatelyTest,
                         testing::Values(ApproxCase{1.0f, 1.0f, true}, ApproxCase{1.0f, 1.0000001f, true},
                                         ApproxCase{1.0f, 1.00001f, false}, ApproxCase{0.0f, 0.0f, true},
                                         ApproxCase{0.0f, Tiny, true}, ApproxCase{0.0f, 8.0f * Tiny, false},
                                         ApproxCase{0.0f, 1e-40f, false}, ApproxCase{1e6f, 1000000.5f, true},
                                         ApproxCase{1e6f, 1000001.0f, true},
                                         ApproxCase{1e6f, 1000002.0f, false},
                                         ApproxCase{-2.0f, 2.0f, false}));

struct MoveCase
{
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
                         testing::Values(MoveCase{0, 1, 0.5f, 0.5f}, MoveCase{0, 1, 1, 1},
                                         MoveCase{0, 1, 2, 1}, MoveCase{0, -1, 0.25f, -0.25f},
                                         MoveCase{3, 3, 0, 3},
                                         // A negative step moves away, as the rule a + s * sign(b - a) says.
                                         MoveCase{0, 1, -0.5f, -0.5f}));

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

INSTANTIATE_TEST_SUITE_P(Cases, RoundToIntTest,
                         testing::Values(RoundCase{2.5f, 2}, RoundCase{3.5f, 4}, RoundCase{-2.5f, -2},
                                         RoundCase{-3.5f, -4}, RoundCase{0.5f, 0}, RoundCase{-0.5f, 0},
                                         RoundCase{1.5f, 2}, RoundCase{2.4999f, 2}, RoundCase{2.5001f, 3},
                                         RoundCase{-1.2f, -1}, RoundCase{104.7f, 105}));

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
    EXPECT_EQ(MathUtil::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

TEST(MathUtil, RepeatWrapsNegativeValuesIntoRange)
{
    EXPECT_FLOAT_EQ(MathUtil::Repeat(-90.0f, 360.0f), 270.0f);
    EXPECT_FLOAT_EQ(MathUtil::Repeat(725.0f, 360.0f), 5.0f);
    EXPECT_EQ(MathUtil::Repeat(360.0f, 360.0f), 0.0f);
}

} // namespace
} // namespace hh
