/*
 * Holds the portable maths functions to two promises: results close to the true value, and the
 * same bits on every build. Each table row sweeps one function over a range, measures the worst
 * error against the C library's double version and folds the results into one hash, which must
 * equal the row's stored fingerprint. Two plain tests then pin what a sweep doesn't single out:
 * exact values on the axes, signed zeros, arguments out of domain, and overflow.
 */
#include "Engine/Core/PortableMath.h"

#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace hh
{
namespace
{

using Unary = std::function<float(float)>;
using Reference = std::function<double(double)>;

// A row's range and function both feed its fingerprint, so changing either calls for a new
// fingerprint.
struct UnaryCase
{
    const char* name;
    friend void PrintTo(const UnaryCase& row, std::ostream* out) { *out << row.name; }
    Unary ours;
    Reference exact;
    float low;
    float high;
    /// The bits of every result over the sweep, folded: the same on every build, or replays drift.
    uint64_t fingerprint;
};

// Part of every fingerprint: another count moves the sampled points and so changes all the hashes.
constexpr int SweepPoints = 20'000;

float SweepPoint(const UnaryCase& row, int index)
{
    // Dividing by the count less one puts both ends in the sweep: index 0 gives low and index
    // 19999 gives high.
    return row.low + (row.high - row.low) * static_cast<float>(index) / static_cast<float>(SweepPoints - 1);
}

/// Distance in units of the last place between our float and the double reference rounded to float.
double UlpsOff(float ours, double exact)
{
    const float rounded = static_cast<float>(exact);
    // The gap to the next float away from zero, taken on the absolute value so that negative
    // results measure alike. Near 1.0 it is 2^-23.
    const float ulp =
        std::nextafter(std::fabs(rounded), std::numeric_limits<float>::infinity()) - std::fabs(rounded);
    // Measured from the unrounded reference, so even a correctly rounded float can score up to
    // 0.5; the test's bound of 1.0 leaves little beyond that.
    return std::fabs(static_cast<double>(ours) - exact) / static_cast<double>(ulp);
}

uint64_t Fold(uint64_t hash, float value)
{
    // FNV-1a over the result's bits.
    uint32_t bits = 0;
    // Copies the bits instead of comparing values, so 0.0 and -0.0 fold differently.
    std::memcpy(&bits, &value, sizeof bits);
    // Shifts take the lowest byte first whatever the machine's byte order, which keeps the hash
    // equal across platforms.
    for (int shift = 0; shift < 32; shift += 8)
    {
        hash = (hash ^ ((bits >> shift) & 0xffu)) * 1099511628211ull;
    }
    return hash;
}

class PortableUnary : public testing::TestWithParam<UnaryCase>
{
};

TEST_P(PortableUnary, IsWithinAnUlpOfTheTrueValueAndTheSameOnEveryBuild)
{
    const UnaryCase& row = GetParam();
    double worst = 0.0;
    uint64_t hash = 14695981039346656037ull;
    for (int index = 0; index < SweepPoints; ++index)
    {
        const float x = SweepPoint(row, index);
        const float ours = row.ours(x);
        worst = std::max(worst, UlpsOff(ours, row.exact(x)));
        // The order of folding matters: the same results in another order give another hash.
        hash = Fold(hash, ours);
    }
    EXPECT_LE(worst, 1.0) << row.name;
    // A mismatch prints the new hash in hex, the form the table uses.
    EXPECT_EQ(hash, row.fingerprint) << row.name << ": 0x" << std::hex << hash;
}

// Ranges stay where the reference is finite: Tan stops at 1.5, short of its pole near 1.5708, and
// Log starts above zero. Exp ends at 80, as e^80 is about 5.5e34 and a float reaches about 3.4e38.
// The two-argument functions become unary by fixing one argument.
INSTANTIATE_TEST_SUITE_P(
    Functions, PortableUnary,
    testing::Values(UnaryCase{"Sin", [](float x) { return PortableMath::Sin(x); },
                              [](double x) { return std::sin(x); }, -100.0f, 100.0f, 0xd5bed6717d6adc0ull},
                    UnaryCase{"Cos", [](float x) { return PortableMath::Cos(x); },
                              [](double x) { return std::cos(x); }, -100.0f, 100.0f, 0x3d45eb728cc5042eull},
                    UnaryCase{"Tan", [](float x) { return PortableMath::Tan(x); },
                              [](double x) { return std::tan(x); }, -1.5f, 1.5f, 0xa24185cdb6cd74a8ull},
                    UnaryCase{"Asin", [](float x) { return PortableMath::Asin(x); },
                              [](double x) { return std::asin(x); }, -1.0f, 1.0f, 0x88b7925d4eed9b7full},
                    UnaryCase{"Acos", [](float x) { return PortableMath::Acos(x); },
                              [](double x) { return std::acos(x); }, -1.0f, 1.0f, 0x2bcfeff8e066d012ull},
                    UnaryCase{"Atan", [](float x) { return PortableMath::Atan(x); },
                              [](double x) { return std::atan(x); }, -50.0f, 50.0f, 0xed48a675bf8bde43ull},
                    UnaryCase{"Exp", [](float x) { return PortableMath::Exp(x); },
                              [](double x) { return std::exp(x); }, -80.0f, 80.0f, 0xf022e4537c999f46ull},
                    UnaryCase{"Log", [](float x) { return PortableMath::Log(x); },
                              [](double x) { return std::log(x); }, 1e-6f, 1e6f, 0x226d476594e3eb9eull},
                    UnaryCase{"AtanOfASlope", [](float x) { return PortableMath::Atan2(x, 0.75f); },
                              [](double x) { return std::atan2(x, static_cast<double>(0.75f)); }, -10.0f,
                              10.0f, 0xb33e4fdb6c4702dull},
                    UnaryCase{"SquareRootAsPow", [](float x) { return PortableMath::Pow(x, 0.5f); },
                              [](double x) { return std::sqrt(x); }, 0.0f, 100.0f, 0xa510e6c469cafc1dull}),
    test::CaseName());

TEST(PortableMath, AnglesOfTheAxesAndTheSignsOfZeroAreTheCLibrarysOwn)
{
    const float pi = static_cast<float>(M_PI);
    EXPECT_EQ(PortableMath::Atan2(0.0f, 1.0f), 0.0f);
    // Needs signbit, because -0.0f compares equal to 0.0f.
    EXPECT_TRUE(std::signbit(PortableMath::Atan2(-0.0f, 1.0f)));
    EXPECT_EQ(PortableMath::Atan2(0.0f, -1.0f), pi);
    EXPECT_EQ(PortableMath::Atan2(-0.0f, -1.0f), -pi);
    EXPECT_EQ(PortableMath::Atan2(1.0f, 0.0f), pi / 2);
    EXPECT_EQ(PortableMath::Atan2(-1.0f, 0.0f), -pi / 2);
    EXPECT_EQ(PortableMath::Atan2(1.0f, -std::numeric_limits<float>::infinity()), pi);
    EXPECT_EQ(PortableMath::Sin(0.0f), 0.0f);
    EXPECT_EQ(PortableMath::Cos(0.0f), 1.0f);
    EXPECT_EQ(PortableMath::Acos(1.0f), 0.0f);
    EXPECT_EQ(PortableMath::Exp(0.0f), 1.0f);
    EXPECT_EQ(PortableMath::Log(1.0f), 0.0f);
}

TEST(PortableMath, OutOfDomainGivesNotANumberAndOverflowGivesInfinity)
{
    EXPECT_TRUE(std::isnan(PortableMath::Asin(1.5f)));
    EXPECT_TRUE(std::isnan(PortableMath::Acos(-1.0001f)));
    EXPECT_TRUE(std::isnan(PortableMath::Log(-1.0f)));
    EXPECT_TRUE(std::isnan(PortableMath::Sin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(PortableMath::Pow(-2.0f, 0.5f)));
    // A negative base is defined for a whole exponent, unlike the 0.5 above.
    EXPECT_EQ(PortableMath::Pow(-2.0f, 3.0f), -8.0f);
    EXPECT_EQ(PortableMath::Pow(0.0f, 2.0f), 0.0f);
    // e^100 is about 2.7e43, past the largest float; e^-200 is far below the smallest, so it
    // becomes zero.
    EXPECT_EQ(PortableMath::Exp(100.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PortableMath::Exp(-200.0f), 0.0f);
    EXPECT_EQ(PortableMath::Log(0.0f), -std::numeric_limits<float>::infinity());
}

} // namespace
} // namespace hh
