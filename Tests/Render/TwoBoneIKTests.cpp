/*
 * Checks the two-segment limb solver on bare points, then the mannequin parts built from a whole
 * pose. The solver tests measure the returned root, middle and end against lengths chosen here.
 * The mannequin tests start from one standing pose, overwrite or clear a few joints, build a list
 * of parts and search it by shape and position. Body lengths come from the LimbLengths defaults,
 * so expectations are computed from them instead of written as numbers.
 */
#include "Engine/Render/Mannequin.h"
#include "Engine/Render/TwoBoneIK.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace hh
{
namespace
{

constexpr float Tolerance = 1e-3f;

void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, Tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, Tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, Tolerance) << what;
}

TEST(TwoBoneIK, LimbKeepsItsSegmentLengthsAndBendsTowardsThePole)
{
    struct Case
    {
        const char* name;
        Vec3 target;
        /// Where the end lands: the target itself when it is within reach.
        Vec3 expectedEnd;
    };
    const Vec3 root{0.0f, 1.4f, 0.0f};
    const float upper = 0.3f;
    const float lower = 0.25f;
    // With segments of 0.3 and 0.25 the end can lie from 0.3 - 0.25 = 0.05 to 0.3 + 0.25 = 0.55
    // away from the root. A target at 2.0 therefore lands at 0.55, and one at 0.01 is pushed out
    // to 0.05.
    const Case cases[] = {
        {"within reach", {0.0f, 1.4f, 0.4f}, {0.0f, 1.4f, 0.4f}},
        {"beyond reach: straight towards the target", {0.0f, 1.4f, 2.0f}, {0.0f, 1.4f, 0.55f}},
        {"closer than the limb folds: kept at the folded distance", {0.0f, 1.4f, 0.01f}, {0.0f, 1.4f, 0.05f}},
    };
    const Vec3 pole = root + Vec3(0.0f, -1.0f, 0.2f);
    for (const Case& c : cases)
    {
        const LimbPose pose = TwoBoneIK::Solve(root, c.target, pole, upper, lower);
        ExpectNear(pose.root, root, c.name);
        ExpectNear(pose.end, c.expectedEnd, c.name);
        EXPECT_NEAR(Vec3::Distance(pose.root, pose.middle), upper, Tolerance) << c.name;
        EXPECT_NEAR(Vec3::Distance(pose.middle, pose.end), lower, Tolerance) << c.name;
        // At 0.05 and at 0.55 the limb lies on a line and the joint is level with the root, so the
        // tolerance is needed; only the 0.4 case really bends, by about 0.19.
        EXPECT_LE(pose.middle.y, root.y + Tolerance)
            << c.name << ": the joint bends to the pole's side (down)";
    }
}

TEST(TwoBoneIK, PoleOnTheLimbLineBendsTowardsTheFallback)
{
    const Vec3 root = Vec3::Zero();
    const Vec3 target{0.0f, 0.0f, 0.4f};
    // The pole at z = 0.8 lies on the line from root to target and gives no side to bend to, so
    // the last argument decides.
    const LimbPose pose = TwoBoneIK::Solve(root, target, target * 2.0f, 0.3f, 0.3f, Vec3::Up());
    ExpectNear(pose.end, target, "end");
    // Two 0.3 segments spanning 0.4 put the joint at z = 0.2 and sqrt(0.09 - 0.04) = 0.22 off the
    // line, well past the 0.1 asked for.
    EXPECT_GT(pose.middle.y, 0.1f);
}

HumanoidPose StandingPose()
{
    using Bone = HumanBodyBones;
    HumanoidPose pose;
    pose.Set(Bone::Hips, {0.0f, 1.0f, 0.0f});
    pose.Set(Bone::Spine, {0.0f, 1.15f, 0.0f});
    pose.Set(Bone::Chest, {0.0f, 1.35f, 0.0f});
    pose.Set(Bone::Neck, {0.0f, 1.5f, 0.0f});
    pose.Set(Bone::Head, {0.0f, 1.6f, 0.0f});
    pose.Set(Bone::LeftUpperArm, {-0.18f, 1.45f, 0.0f});
    pose.Set(Bone::RightUpperArm, {0.18f, 1.45f, 0.0f});
    pose.Set(Bone::LeftLowerArm, {-0.2f, 1.15f, -0.05f});
    pose.Set(Bone::RightLowerArm, {0.2f, 1.15f, -0.05f});
    pose.Set(Bone::LeftHand, {-0.2f, 0.9f, 0.0f});
    pose.Set(Bone::RightHand, {0.2f, 0.9f, 0.0f});
    pose.Set(Bone::LeftUpperLeg, {-0.1f, 0.95f, 0.0f});
    pose.Set(Bone::RightUpperLeg, {0.1f, 0.95f, 0.0f});
    pose.Set(Bone::LeftLowerLeg, {-0.1f, 0.5f, 0.05f});
    pose.Set(Bone::RightLowerLeg, {0.1f, 0.5f, 0.05f});
    pose.Set(Bone::LeftFoot, {-0.1f, 0.08f, 0.0f});
    pose.Set(Bone::RightFoot, {0.1f, 0.08f, 0.0f});
    return pose;
}

// Compares only the from point of a sphere and ignores its radius, so a sphere of another body
// part at the same place would match too.
bool HasSphereAt(const std::vector<MannequinPart>& parts, const Vec3& point)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const MannequinPart& part) {
                           return part.kind == MannequinPart::Kind::Sphere &&
                                  Vec3::Distance(part.from, point) < Tolerance;
                       });
}

TEST(Mannequin, HandPinnedWithinReachIsDrawnOnItsTargetAndOneOutOfReachAtArmsLength)
{
    const LimbLengths limbs;
    HumanoidPose pose = StandingPose();
    // About 0.61 from the right shoulder, so the default arm has to be at least that long for the
    // hand to land here. The other goal is about 2.05 from the left shoulder.
    const Vec3 ledgeGrip{0.25f, 2.0f, 0.25f};
    const Vec3 farAway{-0.2f, 3.5f, 0.0f};
    pose.Set(HumanBodyBones::RightHand, ledgeGrip);
    pose.Set(HumanBodyBones::LeftHand, farAway);
    std::vector<MannequinPart> parts;
    Mannequin::Build(pose, limbs, parts);

    EXPECT_TRUE(HasSphereAt(parts, ledgeGrip));
    const Vec3 shoulder = pose[HumanBodyBones::LeftUpperArm];
    const Vec3 reach = shoulder + (farAway - shoulder).Normalized() * (limbs.upperArm + limbs.lowerArm);
    EXPECT_TRUE(HasSphereAt(parts, reach))
        << "the arm straightens towards an unreachable goal without stretching";
}

/// A hanging pose: feet braced on the wall in front (its face at z = 0.4), the knees' animated bend towards
/// the wall. Each knee is drawn outside the wall, with both segments of the leg meeting there.
TEST(Mannequin, AKneeThatWouldBendIntoTheWallTurnsAsideAndTheLegStaysJoined)
{
    using Bone = HumanBodyBones;
    HumanoidPose pose = StandingPose();
    pose.Set(Bone::LeftFoot, {-0.15f, 0.45f, 0.3f});
    pose.Set(Bone::RightFoot, {0.15f, 0.35f, 0.3f});
    // The posed knees are centred exactly on the wall face, so a part of any positive radius there
    // crosses it.
    pose.Set(Bone::LeftLowerLeg, {-0.1f, 0.7f, 0.4f});
    pose.Set(Bone::RightLowerLeg, {0.1f, 0.7f, 0.4f});
    const float wallFace = 0.4f;
    // Returns true when a ball reaches past the face; one that just touches it is still free.
    const Mannequin::SolidTest wall = [&](const Vec3& center, float radius)
    { return center.z + radius > wallFace; };
    const LimbLengths limbs;

    std::vector<MannequinPart> against;
    Mannequin::Build(pose, limbs, against);
    std::vector<MannequinPart> parts;
    Mannequin::Build(pose, limbs, parts, wall);

    int legs = 0;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        const MannequinPart& thigh = parts[i];
        const MannequinPart& shin = parts[i + 1];
        // Finds legs by shape: two neighbouring capsules sharing a point, the first starting near
        // hip height (0.95) and about as long as a thigh. The 0.05 slack is wider than Tolerance,
        // so a slightly stretched thigh is still picked and then fails the exact length check
        // below.
        if (thigh.kind != MannequinPart::Kind::Capsule || shin.kind != MannequinPart::Kind::Capsule ||
            Vec3::Distance(thigh.to, shin.from) > Tolerance || thigh.from.y > 1.0f || thigh.from.y < 0.9f ||
            std::fabs(Vec3::Distance(thigh.from, thigh.to) - limbs.upperLeg) > 0.05f)
        {
            continue;
        }
        ++legs;
        EXPECT_LT(thigh.to.z + thigh.radius, wallFace) << "the knee is out of the wall";
        EXPECT_NEAR(Vec3::Distance(thigh.from, thigh.to), limbs.upperLeg, Tolerance);
        EXPECT_NEAR(Vec3::Distance(shin.from, shin.to), limbs.lowerLeg, Tolerance);
    }
    // A leg whose segments come apart at the knee is skipped by the filter above and shows up here
    // as a missing one.
    EXPECT_EQ(legs, 2);
    // Without the test the knees go into the wall, as they did.
    const auto intoTheWall = std::count_if(against.begin(), against.end(),
                                           [&](const MannequinPart& part)
                                           {
                                               // The height band takes in capsules ending at a knee
                                               // and leaves out the shins, which end at the feet at
                                               // 0.45 and 0.35.
                                               return part.kind == MannequinPart::Kind::Capsule &&
                                                      part.to.y < 0.9f && part.to.y > 0.5f &&
                                                      part.to.z + part.radius > wallFace;
                                           });
    EXPECT_GT(intoTheWall, 0);
}

TEST(Mannequin, BonesThePoseLacksLeaveOutOnlyTheirParts)
{
    std::vector<MannequinPart> full;
    Mannequin::Build(StandingPose(), LimbLengths{}, full);
    HumanoidPose noLeftArm = StandingPose();
    // Only the hand is cleared. Shoulder and elbow stay present, yet all three parts of the arm
    // go, because the limb is left out as a whole.
    noLeftArm.present[static_cast<size_t>(HumanBodyBones::LeftHand)] = false;
    std::vector<MannequinPart> partial;
    Mannequin::Build(noLeftArm, LimbLengths{}, partial);
    // Upper arm, forearm and hand of one side.
    EXPECT_EQ(partial.size(), full.size() - 3);
    std::vector<MannequinPart> none;
    Mannequin::Build(HumanoidPose{}, LimbLengths{}, none);
    EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace hh
