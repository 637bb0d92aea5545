/*
 * Checks that the generator repeats exactly for a seed and that its ranges keep their bounds and
 * fill them evenly. The statistical tests count samples from a fixed seed, so the margins cannot
 * fail by chance on one run and pass on the next. Range excludes the upper bound for integers and
 * allows both bounds for floats.
 */
#include "Engine/Core/Random.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace hh
{
namespace
{

TEST(Random, SequenceIsFixedForASeed)
{
    // The PCG32 reference output for this seed on the default stream: any platform must give these.
    Random random(42);
    EXPECT_EQ(random.NextUInt(), 3270867926u);
    EXPECT_EQ(random.NextUInt(), 1795671209u);
    EXPECT_EQ(random.NextUInt(), 1924641435u);
    EXPECT_EQ(random.NextUInt(), 1143034755u);
}

TEST(Random, SameSeedSameValuesDifferentSeedDifferentValues)
{
    Random first(7);
    Random second(7);
    Random other(8);
    int differences = 0;
    for (int i = 0; i < 100; ++i)
    {
        const int value = first.Range(0, 1000);
        EXPECT_EQ(value, second.Range(0, 1000));
        differences += value != other.Range(0, 1000) ? 1 : 0;
    }
    // Two seeds may still agree by chance, about once in a thousand draws, so a few equal values
    // are allowed.
    EXPECT_GT(differences, 90);
}

TEST(Random, SetSeedRestartsTheSequence)
{
    Random random(3);
    const float first = random.Value01();
    // Moves the generator on, so that the equality below needs the restart.
    random.Value01();
    random.SetSeed(3);
    EXPECT_EQ(random.Value01(), first);
}

TEST(RandomRange, IntegersCoverTheHalfOpenRangeEvenly)
{
    Random random(1);
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 6000; ++i)
    {
        const int value = random.Range(-3, 3);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 3);
        ++counts[static_cast<std::size_t>(value + 3)];
    }
    for (const int count : counts)
    {
        // 6000 draws over 6 values give 1000 each on average, with a margin of 150.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(RandomRange, EmptyAndExtremeIntegerRanges)
{
    Random random(2);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 4), 5);
    EXPECT_EQ(random.Range(5, 6), 5);
    std::set<bool> signs;
    for (int i = 0; i < 64; ++i)
    {
        // The width of this range, 2^32 - 1, does not fit in an int. Both signs must turn up in 64
        // draws, which a range cut to one half would not give.
        const int value = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(value, INT_MAX);
        signs.insert(value < 0);
    }
    EXPECT_EQ(signs.size(), 2u);
}

TEST(RandomRange, FloatsStayWithinBothBoundsInEitherOrder)
{
    Random random(9);
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        const float value = random.Range(-2.0f, 3.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 3.0f);
        const float reversed = random.Range(3.0f, -2.0f);
        ASSERT_GE(reversed, -2.0f);
        ASSERT_LE(reversed, 3.0f);
        const float unit = random.Value01();
        low = std::min(low, unit);
        high = std::max(high, unit);
    }
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, InsideUnitCircleFillsTheDisc)
{
    Random random(11);
    int quadrants[4] = {0, 0, 0, 0};
    int outerRing = 0;
    constexpr int Samples = 4000;
    for (int i = 0; i < Samples; ++i)
    {
        const Vec2 point = random.InsideUnitCircle();
        ASSERT_LE(point.SqrLength(), 1.0f);
        // Negative x adds 1 and negative y adds 2, giving indexes 0 to 3.
        ++quadrants[(point.x < 0 ? 1 : 0) + (point.y < 0 ? 2 : 0)];
        // 0.25 is the squared length at half the radius.
        outerRing += point.SqrLength() > 0.25f ? 1 : 0;
    }
    for (const int count : quadrants)
    {
        EXPECT_GT(count, Samples / 4 - 200);
    }
    // Uniform over the area: three quarters of the points lie beyond half the radius.
    EXPECT_NEAR(static_cast<float>(outerRing) / Samples, 0.75f, 0.03f);
}

} // namespace
} // namespace hh
