/*
 * Fixes the rotation conventions of the quaternion type and its behaviour at singular input.
 * Properties are mostly checked on what a rotation does to known directions, or with SameRotation,
 * which treats q and -q alike; exact equality is kept for results that must be the identity or the
 * target itself. Named case tables drive the yaw, Euler round trip and look rotation tests. Angles
 * read back are compared around the circle through MathUtil::DeltaAngle, so 359.9999 and 0 count
 * as close.
 */
#include "Engine/Core/Quat.h"

#include "Engine/Core/MathUtil.h"
#include "Tests/Core/Near.h"
#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <gtest/gtest.h>

namespace hh
{
namespace
{

using test::Near;
using test::SameRotation;

TEST(Quat, EulerConventionTurnsForwardTheEngineWay)
{
    // Positive yaw takes forward to the right, positive pitch takes it down, and positive roll
    // takes right to up.
    EXPECT_TRUE(Near(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right()));
    EXPECT_TRUE(Near(Quat::Euler(90, 0, 0) * Vec3::Forward(), Vec3::Down()));
    EXPECT_TRUE(Near(Quat::Euler(0, 0, 90) * Vec3::Right(), Vec3::Up()));
    // Roll first, then pitch, then yaw.
    EXPECT_TRUE(SameRotation(Quat::Euler(30, 40, 50),
                             Quat::Euler(0, 40, 0) * Quat::Euler(30, 0, 0) * Quat::Euler(0, 0, 50)));
}

TEST(Quat, ProductRotatesByTheRightFactorFirst)
{
    const Quat yaw = Quat::AngleAxis(90, Vec3::Up());
    const Quat pitch = Quat::AngleAxis(90, Vec3::Right());
    const Vec3 v{0.3f, -0.2f, 1.0f};
    EXPECT_TRUE(Near((yaw * pitch) * v, yaw * (pitch * v)));
    // Pitch takes forward to down, and yaw about up leaves down alone. In the other order yaw
    // would give right, which pitch about right leaves alone, so this line tells the orders apart.
    EXPECT_TRUE(Near((yaw * pitch) * Vec3::Forward(), Vec3::Down()));
    EXPECT_TRUE(SameRotation(yaw * yaw.Inverse(), Quat::Identity()));
}

struct YawCase
{
    const char* name;
    friend void PrintTo(const YawCase& row, std::ostream* out) { *out << row.name; }
    float yawIn;
    float yawOut;
};

class EulerYawTest : public testing::TestWithParam<YawCase>
{
};

TEST_P(EulerYawTest, YawComesBackInZeroTo360)
{
    const Vec3 angles = Quat::Euler(0, GetParam().yawIn, 0).EulerAngles();
    EXPECT_GE(angles.y, 0.0f);
    EXPECT_LT(angles.y, 360.0f);
    // Compared around the circle: -720 degrees turned into radians is not exactly a whole turn.
    EXPECT_NEAR(MathUtil::DeltaAngle(angles.y, GetParam().yawOut), 0.0f, 1e-3f)
        << "yaw in " << GetParam().yawIn;
    // Negative zero passes the >= 0 check above, so its sign bit is tested separately.
    EXPECT_FALSE(std::signbit(angles.y));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EulerYawTest,
    testing::Values(YawCase{"Zero", 0, 0}, YawCase{"NegativeZeroGivesPositiveZero", -0.0f, 0},
                    YawCase{"QuarterTurn", 90, 90}, YawCase{"NegativeQuarterTurn", -90, 270},
                    YawCase{"NegativeHalfTurn", -180, 180}, YawCase{"HalfTurn", 180, 180},
                    YawCase{"JustBelowAWholeTurn", 359.5f, 359.5f}, YawCase{"WholeTurnWrapsToZero", 360, 0},
                    YawCase{"PastAWholeTurnWraps", 450, 90}, YawCase{"TwoNegativeTurnsWrapToZero", -720, 0},
                    YawCase{"NegativeEighthTurn", -45, 315},
                    // Just below 0 rounds to 360 in float, which must wrap to 0.
                    YawCase{"JustBelowZeroWrapsToZero", -1e-6f, 0}),
    test::CaseName());

TEST(QuatEulerAngles, IdentityGivesPositiveZeros)
{
    const Vec3 angles = Quat::Identity().EulerAngles();
    EXPECT_EQ(angles, Vec3::Zero());
    EXPECT_FALSE(std::signbit(angles.x));
    EXPECT_FALSE(std::signbit(angles.y));
    EXPECT_FALSE(std::signbit(angles.z));
}

struct EulerCase
{
    const char* name;
    friend void PrintTo(const EulerCase& row, std::ostream* out) { *out << row.name; }
    Vec3 angles;
};

class EulerRoundTripTest : public testing::TestWithParam<EulerCase>
{
};

// Compares the angles first and then the rotation rebuilt from them. An angle may come back a
// whole turn away, -120 as 240 for example, and still match.
TEST_P(EulerRoundTripTest, AnglesSurviveAndRotationIsKept)
{
    const Vec3 in = GetParam().angles;
    const Quat q = Quat::Euler(in);
    const Vec3 out = q.EulerAngles();
    EXPECT_NEAR(MathUtil::DeltaAngle(out.x, in.x), 0.0f, 2e-3f);
    EXPECT_NEAR(MathUtil::DeltaAngle(out.y, in.y), 0.0f, 2e-3f);
    EXPECT_NEAR(MathUtil::DeltaAngle(out.z, in.z), 0.0f, 2e-3f);
    EXPECT_TRUE(SameRotation(Quat::Euler(out), q));
}

// Pitch stays between -90 and 90 in the rows, because beyond that another triple describes the
// same rotation: (100, 0, 0) equals (80, 180, 180), and the angles read back need not be those put
// in.
INSTANTIATE_TEST_SUITE_P(Cases, EulerRoundTripTest,
                         testing::Values(EulerCase{"NoTurn", {0, 0, 0}},
                                         EulerCase{"SmallPositiveAngles", {10, 20, 30}},
                                         EulerCase{"SmallNegativeAngles", {-10, -20, -30}},
                                         EulerCase{"YawPastAHalfTurn", {45, 270, 0}},
                                         EulerCase{"NearlyLookingStraightUp", {-89, 123, 17}},
                                         EulerCase{"NearlyLookingStraightDown", {89, -170, -120}},
                                         EulerCase{"YawJustShortOfAHalfTurn", {0, 179.9f, 0}},
                                         EulerCase{"UpsideDownRoll", {5, 0, 180}}),
                         test::CaseName());

TEST(QuatEulerAngles, LookingStraightDownKeepsTheRotation)
{
    // Yaw and roll turn about the same axis there; any split of them is the same rotation.
    for (const Vec3 in : {Vec3{90, 30, 0}, Vec3{90, 30, 20}, Vec3{-90, 10, 40}})
    {
        const Quat q = Quat::Euler(in);
        const Vec3 out = q.EulerAngles();
        // Only pitch is compared by angle, and loosely: the sine is almost flat near 90 degrees,
        // where half a degree changes it by just 0.00004, so a pitch derived from it is coarse.
        EXPECT_NEAR(MathUtil::DeltaAngle(out.x, in.x), 0.0f, 0.5f);
        EXPECT_TRUE(SameRotation(Quat::Euler(out), q, 0.05f)) << in.x << " " << in.y << " " << in.z;
    }
}

struct LookCase
{
    const char* name;
    friend void PrintTo(const LookCase& row, std::ostream* out) { *out << row.name; }
    // Need not have unit length, but must not be vertical: its cross product with up would be zero
    // and the uprightness check would mean nothing.
    Vec3 direction;
};

class LookRotationTest : public testing::TestWithParam<LookCase>
{
};

TEST_P(LookRotationTest, MapsForwardOntoTheDirectionAndKeepsUpUpright)
{
    const Vec3 direction = GetParam().direction;
    const Quat q = Quat::LookRotation(direction);
    EXPECT_NEAR(Quat::Dot(q, q), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * Vec3::Forward(), direction.Normalized()));
    // The image of up lies in the vertical plane through the direction and points upwards.
    const Vec3 up = q * Vec3::Up();
    // The cross product is the horizontal axis at right angles to the direction. No component of
    // up along it means no roll; the next check rules out hanging upside down.
    EXPECT_NEAR(Vec3::Dot(up, Vec3::Cross(Vec3::Up(), direction).Normalized()), 0.0f, 1e-5f);
    EXPECT_GT(up.y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LookRotationTest,
                         testing::Values(LookCase{"Forward", {0, 0, 1}}, LookCase{"Back", {0, 0, -1}},
                                         LookCase{"Right", {1, 0, 0}},
                                         LookCase{"LeftNotOfUnitLength", {-2, 0, 0}},
                                         LookCase{"UpAndAcross", {1, 1, 1}},
                                         LookCase{"SteeplyDown", {-0.3f, -0.9f, 0.1f}},
                                         LookCase{"UpAndBack", {0, 0.5f, -0.5f}},
                                         LookCase{"BackWithAHairToTheSide", {0.001f, 0, -5}}),
                         test::CaseName());

TEST(QuatLookRotation, ZeroForwardGivesIdentity)
{
    EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
    // A length of a millionth counts as zero, although the vector points up.
    EXPECT_EQ(Quat::LookRotation(Vec3(0, 0.000001f, 0)), Quat::Identity());
}

TEST(QuatLookRotation, ForwardParallelToUpTakesTheShortestTurnFromForward)
{
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up()));
    EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Up()), Quat::Euler(-90, 0, 0)));
    EXPECT_TRUE(SameRotation(Quat::LookRotation({0, -3, 0}), Quat::Euler(90, 0, 0)));
    // A half turn about any axis perpendicular to forward gets there, so only the image of forward
    // is checked and not the rotation.
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::Back(), Vec3::Forward()) * Vec3::Forward(), Vec3::Back()));
}

// Right is already perpendicular to forward, so up must land on it, a quarter turn of roll.
TEST(QuatLookRotation, UsesTheGivenUp)
{
    const Quat q = Quat::LookRotation(Vec3::Forward(), Vec3::Right());
    EXPECT_TRUE(Near(q * Vec3::Up(), Vec3::Right()));
}

TEST(QuatFromToRotation, TurnsOneDirectionOntoAnother)
{
    for (const Vec3& to : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, -2, 0}, Vec3{1, 2, 3}})
    {
        EXPECT_TRUE(Near(Quat::FromToRotation(Vec3::Forward(), to) * Vec3::Forward(), to.Normalized()));
    }
    // Opposite directions leave the turning axis open, so the test looks at the end direction
    // only.
    EXPECT_TRUE(Near(Quat::FromToRotation(Vec3::Up(), Vec3::Down()) * Vec3::Up(), Vec3::Down()));
    EXPECT_EQ(Quat::FromToRotation(Vec3::Zero(), Vec3::Up()), Quat::Identity());
}

// The negated end is the same rotation but lies on the far side of the quaternion sphere; without
// a change of sign, halfway would be on the 270 degree way round. Lerp is checked at one half,
// where by symmetry the straight blend and the arc agree.
TEST(QuatInterpolation, TakesTheShorterWayWhenTheEndIsTheNegatedQuaternion)
{
    const Quat start = Quat::Identity();
    const Quat end = Quat::AngleAxis(90, Vec3::Up());
    const Quat negatedEnd{-end.x, -end.y, -end.z, -end.w};
    const Quat halfway = Quat::AngleAxis(45, Vec3::Up());
    EXPECT_TRUE(SameRotation(Quat::Slerp(start, negatedEnd, 0.5f), halfway));
    EXPECT_TRUE(SameRotation(Quat::Lerp(start, negatedEnd, 0.5f), halfway));
    EXPECT_TRUE(SameRotation(Quat::Slerp(start, end, 0.25f), Quat::AngleAxis(22.5f, Vec3::Up())));
}

TEST(QuatInterpolation, FactorIsClampedExceptForSlerpUnclamped)
{
    const Quat start = Quat::AngleAxis(10, Vec3::Up());
    const Quat end = Quat::AngleAxis(50, Vec3::Up());
    EXPECT_TRUE(SameRotation(Quat::Slerp(start, end, 2.0f), end));
    EXPECT_TRUE(SameRotation(Quat::Slerp(start, end, -1.0f), start));
    EXPECT_TRUE(SameRotation(Quat::Lerp(start, end, 5.0f), end));
    // The two are 40 degrees apart, so a factor of 2 goes to 10 + 2 * 40 = 90.
    EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(start, end, 2.0f), Quat::AngleAxis(90, Vec3::Up())));
    // Nearly equal rotations take the straight-line branch and still land in between.
    const Quat close = Quat::AngleAxis(10.5f, Vec3::Up());
    EXPECT_TRUE(SameRotation(Quat::Slerp(start, close, 0.5f), Quat::AngleAxis(10.25f, Vec3::Up())));
}

TEST(Quat, AngleAndRotateTowards)
{
    const Quat end = Quat::AngleAxis(90, Vec3::Up());
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), end), 90.0f, 1e-3f);
    EXPECT_NEAR(Quat::Angle(end, Quat{-end.x, -end.y, -end.z, -end.w}), 0.0f, 1e-3f);
    EXPECT_TRUE(
        SameRotation(Quat::RotateTowards(Quat::Identity(), end, 30), Quat::AngleAxis(30, Vec3::Up())));
    // A step that covers the whole angle lands exactly on the target, so callers can compare with ==.
    EXPECT_EQ(Quat::RotateTowards(Quat::Identity(), end, 200), end);
    // The boundary case: a step equal to the angle must already count as covering it.
    EXPECT_EQ(Quat::RotateTowards(Quat::Identity(), end, Quat::Angle(Quat::Identity(), end)), end);
}

// Neither input defines a rotation, and normalising either would divide by a zero length.
TEST(Quat, ZeroAxisAndZeroQuaternionGiveIdentity)
{
    EXPECT_EQ(Quat::AngleAxis(45, Vec3::Zero()), Quat::Identity());
    EXPECT_EQ(Quat(0, 0, 0, 0).Normalized(), Quat::Identity());
}

} // namespace
} // namespace hh
