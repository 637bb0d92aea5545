/*
 * Checks the vector maths mostly at its edges: where normalising gives up and answers zero, which
 * way the axes turn, and what projection, angles, stepping, clamping, interpolation and reflection
 * answer. Exact equality is used where the answer must come out without rounding, a tolerance
 * where rounding is expected. The projection cases are rows of a table run through one
 * parameterised body; the other tests stand alone and share only the two lengths on either side of
 * the normalising limit.
 */
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"
#include "Tests/Core/Near.h"
#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <gtest/gtest.h>

namespace hh
{
namespace
{

using test::Near;

constexpr float NormaliseLimit = 0.00001f;
// The next float above the limit, so no other value lies between the two and the tests catch a
// cut-off that is off by a single step.
const float JustAboveLimit = std::nextafter(NormaliseLimit, 1.0f);

TEST(Vec3Normalized, LengthAtTheLimitGivesZeroAndJustAboveGivesAUnitVector)
{
    // A length equal to the limit still counts as too short, so the comparison inside Normalized
    // has to include it.
    EXPECT_EQ(Vec3(NormaliseLimit, 0.0f, 0.0f).Normalized(), Vec3::Zero());
    EXPECT_EQ(Vec3(0.0f, -NormaliseLimit, 0.0f).Normalized(), Vec3::Zero());
    EXPECT_TRUE(Near(Vec3(JustAboveLimit, 0.0f, 0.0f).Normalized(), Vec3::Right()));
    EXPECT_TRUE(Near(Vec3(0.0f, 0.0f, -JustAboveLimit).Normalized(), Vec3::Back()));
    EXPECT_EQ(Vec3::Zero().Normalized(), Vec3::Zero());
}

TEST(Vec2Normalized, LengthAtTheLimitGivesZeroAndJustAboveGivesAUnitVector)
{
    EXPECT_EQ(Vec2(NormaliseLimit, 0.0f).Normalized(), Vec2::Zero());
    EXPECT_TRUE(Near(Vec2(0.0f, JustAboveLimit).Normalized(), Vec2(0.0f, 1.0f)));
    EXPECT_TRUE(Near(Vec2(3.0f, -4.0f).Normalized(), Vec2(0.6f, -0.8f)));
}

TEST(Vec3Normalized, LongVectorsBecomeUnitLength)
{
    EXPECT_NEAR(Vec3(1e5f, -2e5f, 3e5f).Normalized().Length(), 1.0f, 1e-6f);
}

TEST(Vec3, CrossFollowsTheLeftHandedAxes)
{
    // Up x forward is right: the axes are +X right, +Y up, +Z forward.
    EXPECT_EQ(Vec3::Cross(Vec3::Up(), Vec3::Forward()), Vec3::Right());
    EXPECT_EQ(Vec3::Cross(Vec3::Forward(), Vec3::Right()), Vec3::Up());
}

struct PlaneCase
{
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure.
    friend void PrintTo(const PlaneCase& row, std::ostream* out) { *out << row.name; }
    Vec3 v;
    Vec3 normal;
    Vec3 expected;
};

class ProjectOnPlaneTest : public testing::TestWithParam<PlaneCase>
{
};

TEST_P(ProjectOnPlaneTest, RemovesThePartAlongTheNormal)
{
    // For the tilted plane, v·n = 2 and n·n = 2, so one whole normal is taken off: (2, 0, 0) - (1,
    // 1, 0) = (1, -1, 0).
    EXPECT_TRUE(Near(Vec3::ProjectOnPlane(GetParam().v, GetParam().normal), GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectOnPlaneTest,
                         testing::Values(PlaneCase{"OntoTheGround", {1, 2, 3}, {0, 1, 0}, {1, 0, 3}},
                                         // The normal need not be unit length.
                                         PlaneCase{"ALongNormal", {1, 2, 3}, {0, 5, 0}, {1, 0, 3}},
                                         PlaneCase{
                                             "AlongTheNormalGivesZero", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}},
                                         PlaneCase{"OntoATiltedPlane", {2, 0, 0}, {1, 1, 0}, {1, -1, 0}},
                                         // A zero normal leaves the vector as it is.
                                         PlaneCase{"AZeroNormal", {1, 2, 3}, {0, 0, 0}, {1, 2, 3}}),
                         test::CaseName());

TEST(Vec3, AngleAndSignedAngle)
{
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward(), Vec3::Right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward(), Vec3(0, 0, -3)), 180.0f, 1e-4f);
    // A zero vector has no direction; the angle is defined as 0 rather than NaN.
    EXPECT_EQ(Vec3::Angle(Vec3::Zero(), Vec3::Right()), 0.0f);
    // Turning from forward to right is clockwise seen from above.
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec3::SignedAngle(Vec3::Forward(), Vec3::Left(), Vec3::Up()), -90.0f, 1e-4f);
}

TEST(Vec3, MoveTowardsStopsOnTheTarget)
{
    EXPECT_TRUE(Near(Vec3::MoveTowards(Vec3::Zero(), {3, 4, 0}, 1.0f), {0.6f, 0.8f, 0}));
    // The target is exactly 5 away, so a step of 5 lands on it; the step of 1 above covers a fifth
    // of the way.
    EXPECT_EQ(Vec3::MoveTowards(Vec3::Zero(), {3, 4, 0}, 5.0f), Vec3(3, 4, 0));
    EXPECT_EQ(Vec3::MoveTowards(Vec3::One(), Vec3::One(), 0.0f), Vec3::One());
}

TEST(Vec3, ClampMagnitudeKeepsDirection)
{
    // Length 10 is halved to 5, while the next vector, about 1.41 long, must come back unchanged.
    EXPECT_TRUE(Near(Vec3::ClampMagnitude({0, 6, 8}, 5.0f), {0, 3, 4}));
    EXPECT_EQ(Vec3::ClampMagnitude({0, 1, 1}, 5.0f), Vec3(0, 1, 1));
    EXPECT_TRUE(Near(Vec2::ClampMagnitude({6, 8}, 1.0f), {0.6f, 0.8f}));
}

TEST(Vec3, LerpClampsAndReflectMirrors)
{
    EXPECT_EQ(Vec3::Lerp(Vec3::Zero(), {2, 4, 6}, 0.5f), Vec3(1, 2, 3));
    EXPECT_EQ(Vec3::Lerp(Vec3::Zero(), {2, 4, 6}, 1.5f), Vec3(2, 4, 6));
    EXPECT_EQ(Vec3::LerpUnclamped(Vec3::Zero(), {2, 4, 6}, 1.5f), Vec3(3, 6, 9));
    EXPECT_EQ(Vec3::Reflect({1, -1, 0}, Vec3::Up()), Vec3(1, 1, 0));
}

} // namespace
} // namespace hh
