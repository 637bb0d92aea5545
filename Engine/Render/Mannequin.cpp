#include "Engine/Render/Mannequin.h"

#include "Engine/Render/TwoBoneIK.h"

namespace hh::Mannequin
{

namespace
{

using Bone = HumanBodyBones;

constexpr float HipsRadius = 0.13f;
constexpr float ChestRadius = 0.15f;
constexpr float NeckRadius = 0.05f;
constexpr float HeadRadius = 0.12f;
constexpr float UpperArmRadius = 0.055f;
constexpr float LowerArmRadius = 0.045f;
constexpr float HandRadius = 0.05f;
constexpr float UpperLegRadius = 0.075f;
constexpr float LowerLegRadius = 0.06f;
constexpr float FaceRadius = 0.045f;
const Vec3 FootSize{0.1f, 0.07f, 0.24f};

struct Limb
{
    Bone root;
    Bone middle;
    Bone end;
    float upperLength;
    float lowerLength;
    float upperRadius;
    float lowerRadius;
    /// Where the joint bends when the animation gives no side: elbows back, knees forward (character frame).
    Vec3 bendInCharacter;
    /// From the end bone to where the limb ends (character frame): a foot bone is the sole, the ankle stands
    /// a foot's height above it, so a foot on the ground or on a wall rests on it instead of sinking in.
    Vec3 endLift;
};

void AddCapsule(std::vector<MannequinPart>& out, Bone bone, const Vec3& from, const Vec3& to, float radius,
                bool drawStart = true, bool drawEnd = true)
{
    MannequinPart part;
    part.bone = bone;
    part.kind = MannequinPart::Kind::Capsule;
    part.from = from;
    part.to = to;
    part.radius = radius;
    part.drawStart = drawStart;
    part.drawEnd = drawEnd;
    out.push_back(part);
}

void AddSphere(std::vector<MannequinPart>& out, Bone bone, const Vec3& center, float radius,
               bool accent = false)
{
    MannequinPart part;
    part.bone = bone;
    part.kind = MannequinPart::Kind::Sphere;
    part.from = center;
    part.to = center;
    part.radius = radius;
    part.accent = accent;
    out.push_back(part);
}

/// Turns of the bend about the limb's line tried, smallest first and each to the outer side first, when the
/// joint would sit inside a solid (degrees): a climber's knees splay out from the wall.
constexpr float BendTurns[] = {30.0f, 60.0f, 90.0f, 120.0f};

LimbPose SolveLimb(const HumanoidPose& pose, const Limb& limb, const SolidTest& solid)
{
    const Vec3 root = pose[limb.root];
    const Vec3 target = pose[limb.end] + pose.rotation * limb.endLift;
    const Vec3 fallbackBend = pose.rotation * limb.bendInCharacter;
    const Vec3 pole = pose.Has(limb.middle) ? pose[limb.middle] : root + fallbackBend;
    const LimbPose solved =
        TwoBoneIK::Solve(root, target, pole, limb.upperLength, limb.lowerLength, fallbackBend);
    if (!solid || !solid(solved.middle, limb.upperRadius))
    {
        return solved;
    }
    // The joint turns about the line from root to end, keeping the limb's reach and lengths.
    const Vec3 axis = (solved.end - root).Normalized();
    if (axis == Vec3::Zero())
    {
        return solved;
    }
    // Away from the body's middle: the side of the hips or shoulders the limb hangs from.
    const Vec3 outward = pose.Has(Bone::Hips) ? root - pose[Bone::Hips] : Vec3::Zero();
    for (const float magnitude : BendTurns)
    {
        const Vec3 towardsPlus = Quat::AngleAxis(magnitude, axis) * (solved.middle - root);
        const Vec3 towardsMinus = Quat::AngleAxis(-magnitude, axis) * (solved.middle - root);
        const bool plusFirst = Vec3::Dot(towardsPlus, outward) >= Vec3::Dot(towardsMinus, outward);
        for (const Vec3& bend :
             {plusFirst ? towardsPlus : towardsMinus, plusFirst ? towardsMinus : towardsPlus})
        {
            const LimbPose turned =
                TwoBoneIK::Solve(root, target, root + bend, limb.upperLength, limb.lowerLength, fallbackBend);
            if (!solid(turned.middle, limb.upperRadius))
            {
                return turned;
            }
        }
    }
    return solved;
}

void AddLimb(const HumanoidPose& pose, const Limb& limb, const SolidTest& solid,
             std::vector<MannequinPart>& out)
{
    if (!pose.Has(limb.root) || !pose.Has(limb.end))
    {
        return;
    }
    const LimbPose solved = SolveLimb(pose, limb, solid);
    const bool isArm = limb.end == Bone::LeftHand || limb.end == Bone::RightHand;
    // The shoulder or hip line draws the root joint, the upper segment the elbow or knee (it is the
    // thicker), and the hand covers the wrist.
    AddCapsule(out, limb.root, solved.root, solved.middle, limb.upperRadius, false, true);
    AddCapsule(out, limb.middle, solved.middle, solved.end, limb.lowerRadius, false, !isArm);
    if (isArm)
    {
        AddSphere(out, limb.end, solved.end, HandRadius);
        return;
    }
    // The foot hangs under the ankle, its sole on the foot bone, and points along the character's forward.
    MannequinPart foot;
    foot.bone = limb.end;
    foot.kind = MannequinPart::Kind::Box;
    foot.rotation = pose.rotation;
    foot.size = FootSize;
    foot.from = solved.end + pose.rotation * Vec3(0.0f, -FootSize.y * 0.5f, FootSize.z * 0.3f);
    out.push_back(foot);
}

void AddTrunk(const HumanoidPose& pose, std::vector<MannequinPart>& out)
{
    const auto chain = [&](Bone from, Bone to, float radius, bool drawStart = true, bool drawEnd = true)
    {
        if (pose.Has(from) && pose.Has(to))
        {
            AddCapsule(out, from, pose[from], pose[to], radius, drawStart, drawEnd);
        }
    };
    // Each joint of the spine is drawn once, by the thicker of the two segments meeting there; the head
    // covers the top of the neck.
    chain(Bone::Hips, Bone::Spine, HipsRadius, true, false);
    chain(Bone::Spine, Bone::Chest, ChestRadius);
    chain(Bone::Chest, Bone::Neck, NeckRadius, false, true);
    chain(Bone::Neck, Bone::Head, NeckRadius, false, false);
    chain(Bone::LeftUpperArm, Bone::RightUpperArm, UpperArmRadius);
    chain(Bone::LeftUpperLeg, Bone::RightUpperLeg, UpperLegRadius);
    if (pose.Has(Bone::Head))
    {
        const Vec3 head = pose[Bone::Head] + pose.rotation * Vec3(0.0f, HeadRadius * 0.6f, 0.0f);
        AddSphere(out, Bone::Head, head, HeadRadius);
        AddSphere(out, Bone::Head, head + pose.rotation * Vec3(0.0f, 0.0f, HeadRadius * 0.85f), FaceRadius,
                  true);
    }
}

} // namespace

void Build(const HumanoidPose& pose, const LimbLengths& limbs, std::vector<MannequinPart>& out,
           const SolidTest& solid)
{
    out.clear();
    AddTrunk(pose, out);
    const Vec3 elbowBend(0.0f, -0.3f, -1.0f);
    const Vec3 kneeBend(0.0f, 0.0f, 1.0f);
    const Vec3 ankle(0.0f, FootSize.y, 0.0f);
    const Limb all[4] = {
        {Bone::LeftUpperArm, Bone::LeftLowerArm, Bone::LeftHand, limbs.upperArm, limbs.lowerArm,
         UpperArmRadius, LowerArmRadius, elbowBend, Vec3::Zero()},
        {Bone::RightUpperArm, Bone::RightLowerArm, Bone::RightHand, limbs.upperArm, limbs.lowerArm,
         UpperArmRadius, LowerArmRadius, elbowBend, Vec3::Zero()},
        {Bone::LeftUpperLeg, Bone::LeftLowerLeg, Bone::LeftFoot, limbs.upperLeg, limbs.lowerLeg,
         UpperLegRadius, LowerLegRadius, kneeBend, ankle},
        {Bone::RightUpperLeg, Bone::RightLowerLeg, Bone::RightFoot, limbs.upperLeg, limbs.lowerLeg,
         UpperLegRadius, LowerLegRadius, kneeBend, ankle},
    };
    for (const Limb& limb : all)
    {
        AddLimb(pose, limb, solid, out);
    }
}

} // namespace hh::Mannequin
