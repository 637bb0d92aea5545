/*
 * Builds a hierarchy of bone objects under a character and places them from a pose of only six
 * points. The constructor finds or creates each bone once and sets the rest pose; Pose can then be
 * called again for each new pose. It derives the torso from hips and head, and solves elbows and
 * knees as two-bone limbs from the skeleton's lengths. Bones are reached through Bone, which gives
 * nullptr for a destroyed object, so placing carries on without it.
 */
#include "Engine/Animation/HumanoidRig.h"

#include "Engine/Core/MathUtil.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

constexpr float MinDirectionLength = 0.0001f;

/// The bones in creation order, each with the bone it hangs under (Count for the character itself).
struct BoneLink
{
    HumanBodyBones bone;
    HumanBodyBones parent;
};

// A parent must be listed before its children, because the constructor looks it up among the bones
// already made. The two shoulders have no entry, so the upper arms hang directly under the chest.
constexpr std::array<BoneLink, 17> Links = {{
    {HumanBodyBones::Hips, HumanBodyBones::Count},
    {HumanBodyBones::Spine, HumanBodyBones::Hips},
    {HumanBodyBones::Chest, HumanBodyBones::Spine},
    {HumanBodyBones::Neck, HumanBodyBones::Chest},
    {HumanBodyBones::Head, HumanBodyBones::Neck},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::Chest},
    {HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftUpperArm},
    {HumanBodyBones::LeftHand, HumanBodyBones::LeftLowerArm},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::Chest},
    {HumanBodyBones::RightLowerArm, HumanBodyBones::RightUpperArm},
    {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm},
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::Hips},
    {HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftUpperLeg},
    {HumanBodyBones::LeftFoot, HumanBodyBones::LeftLowerLeg},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::Hips},
    {HumanBodyBones::RightLowerLeg, HumanBodyBones::RightUpperLeg},
    {HumanBodyBones::RightFoot, HumanBodyBones::RightLowerLeg},
}};

// Searches depth first: a child's whole subtree is tried before its next sibling, and the first
// match wins. The object itself is not tested, and a destroyed match is passed over although its
// children are still searched.
GameObject* FindDescendant(const GameObject& object, std::string_view name)
{
    for (const SceneNode* child : object.Node().Children())
    {
        GameObject& candidate = child->Owner();
        if (candidate.Name() == name && !candidate.IsDestroyed())
        {
            return &candidate;
        }
        if (GameObject* found = FindDescendant(candidate, name))
        {
            return found;
        }
    }
    return nullptr;
}

// Guards against dividing by a length near zero, as when two joints coincide.
Vec3 DirectionOr(const Vec3& direction, const Vec3& fallback)
{
    const float length = direction.Length();
    return length > MinDirectionLength ? direction / length : fallback;
}

/// A rotation whose +Y is along `along` and whose +Z is as close to forwardHint as that allows.
Quat AlongBone(const Vec3& along, const Vec3& forwardHint, const Vec3& upHint)
{
    // Removing the part of the hint that runs along the bone leaves a direction at right angles to
    // it, as the rotation needs.
    Vec3 forward = Vec3::ProjectOnPlane(forwardHint, along);
    if (forward.Length() <= MinDirectionLength)
    {
        // The bone points along the character's forward (an arm reaching ahead): use up instead.
        forward = Vec3::ProjectOnPlane(upHint, along);
    }
    return Quat::LookRotation(forward.Normalized(), along);
}

/// The middle joint of a two-bone limb from root towards end, bent towards pole. end is moved onto the
/// limb's reach when it lies beyond it.
Vec3 MiddleJoint(const Vec3& root, Vec3& end, float upper, float lower, const Vec3& pole)
{
    const Vec3 toEnd = end - root;
    // With root and end in the same place there is no direction to follow, so the limb hangs down.
    const Vec3 direction = DirectionOr(toEnd, Vec3::Down());
    const float reach = upper + lower;
    // Keeps the three sides a real triangle and the divisor below above zero. Both bone lengths
    // must be at least 0.001, or the clamp's bounds would cross.
    const float distance = std::clamp(toEnd.Length(), std::fabs(upper - lower) + 0.001f, reach - 0.001f);
    // Uses the unclamped length, so an end that is very close stays where it was; only one beyond
    // the reach moves.
    end = root + direction * std::min(toEnd.Length(), reach);
    // The law of cosines gives the angle at the root. With both bones 0.3 long and the end 0.3
    // away, the cosine is 0.5, which puts the joint 0.15 along the line and about 0.26 out to the
    // side.
    const float cosine = MathUtil::Clamp(
        (upper * upper + distance * distance - lower * lower) / (2.0f * upper * distance), -1.0f, 1.0f);
    // A pole parallel to the limb gives no side to bend to, so the joint then stays on the line.
    const Vec3 bend = DirectionOr(Vec3::ProjectOnPlane(pole, direction), Vec3::Zero());
    return root + direction * (upper * cosine) + bend * (upper * std::sqrt(1.0f - cosine * cosine));
}

} // namespace

HumanoidRig::HumanoidRig(GameObject& owner, const AnimationSkeleton& skeleton)
{
    for (const BoneLink& link : Links)
    {
        // If the parent's object is no longer there, the bone hangs under the character instead.
        GameObject* parent =
            link.parent == HumanBodyBones::Count ? &owner : _bones[static_cast<size_t>(link.parent)].Get();
        _bones[static_cast<size_t>(link.bone)] =
            AdoptOrCreate(owner, link.bone, parent != nullptr ? *parent : owner);
    }
    Pose(owner.Node(), skeleton.rest, skeleton);
}

SceneNode* HumanoidRig::Bone(HumanBodyBones bone) const
{
    // Count is one past the last bone, so it must not be used as an index.
    if (bone == HumanBodyBones::Count)
    {
        return nullptr;
    }
    GameObject* object = _bones[static_cast<size_t>(bone)].Get();
    return object != nullptr && !object->IsDestroyed() ? &object->Node() : nullptr;
}

// Pose points are relative to the root and are turned into world positions first. Each bone is
// placed after its parent; keep that order, since moving a parent node can carry its children
// along.
void HumanoidRig::Pose(const SceneNode& root, const AnimationPose& pose, const AnimationSkeleton& skeleton)
{
    const Quat rootRotation = root.Rotation();
    const Vec3 forward = root.Forward();
    const Vec3 right = root.Right();
    const Vec3 up = root.Up();
    auto world = [&](PosePoint point) { return root.TransformPoint(pose[point]); };

    const Vec3 hips = world(PosePoint::Hips);
    const Vec3 head = world(PosePoint::Head);
    // Not normalised, because the spine bones sit at fractions of it: with hips and head 0.6
    // apart, the chest is 0.33 from the hips.
    const Vec3 back = head - hips;
    const Vec3 spineUp = DirectionOr(back, up);
    // Follows the line from hips to head, so a leaning pose tilts the shoulders and hip joints
    // with it.
    const Quat torso = AlongBone(spineUp, forward, up);
    const Vec3 torsoRight = torso * Vec3::Right();

    Place(HumanBodyBones::Hips, hips, torso);
    Place(HumanBodyBones::Spine, hips + back * 0.25f, torso);
    Place(HumanBodyBones::Chest, hips + back * 0.55f, torso);
    Place(HumanBodyBones::Neck, hips + back * 0.85f, torso);
    // The head takes the character's rotation, not the torso's, so it stays level when the body
    // leans.
    Place(HumanBodyBones::Head, head, rootRotation);

    const Vec3 shoulderLine = hips + back * 0.78f;
    auto arm = [&](float side, PosePoint handPoint, HumanBodyBones upperBone, HumanBodyBones lowerBone,
                   HumanBodyBones handBone)
    {
        // side is -1 for left and 1 for right, and half the width goes to each side.
        const Vec3 shoulder = shoulderLine + torsoRight * (side * skeleton.shoulderWidth * 0.5f);
        Vec3 hand = world(handPoint);
        // Elbows bend backwards, somewhat down and outwards.
        const Vec3 pole = -forward - up * 0.5f + right * (side * 0.3f);
        // May pull hand back to within reach, so the rotations below must be worked out after this
        // call.
        const Vec3 elbow = MiddleJoint(shoulder, hand, skeleton.upperArm, skeleton.lowerArm, pole);
        const Quat lowerRotation = AlongBone(DirectionOr(hand - elbow, -up), forward, up);
        Place(upperBone, shoulder, AlongBone(DirectionOr(elbow - shoulder, -up), forward, up));
        Place(lowerBone, elbow, lowerRotation);
        // The pose has no wrist rotation, so the hand continues the forearm's.
        Place(handBone, hand, lowerRotation);
    };
    arm(-1.0f, PosePoint::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
        HumanBodyBones::LeftHand);
    arm(1.0f, PosePoint::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
        HumanBodyBones::RightHand);

    auto leg = [&](float side, PosePoint footPoint, HumanBodyBones upperBone, HumanBodyBones lowerBone,
                   HumanBodyBones footBone)
    {
        const Vec3 hip = hips + torsoRight * (side * skeleton.hipWidth * 0.5f) - spineUp * 0.05f;
        Vec3 foot = world(footPoint);
        // Knees bend towards the character's forward.
        const Vec3 knee = MiddleJoint(hip, foot, skeleton.upperLeg, skeleton.lowerLeg, forward);
        Place(upperBone, hip, AlongBone(DirectionOr(knee - hip, -up), forward, up));
        Place(lowerBone, knee, AlongBone(DirectionOr(foot - knee, -up), forward, up));
        // Feet keep the character's rotation whatever the angle of the shin.
        Place(footBone, foot, rootRotation);
    };
    leg(-1.0f, PosePoint::LeftFoot, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg,
        HumanBodyBones::LeftFoot);
    leg(1.0f, PosePoint::RightFoot, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg,
        HumanBodyBones::RightFoot);
}

// An existing descendant of that name is used as it is: it keeps its parent and layer, and the
// parent argument matters only for a new object. A second rig on the same character therefore
// shares the first one's bones.
GameObject* HumanoidRig::AdoptOrCreate(GameObject& owner, HumanBodyBones bone, GameObject& parent)
{
    const std::string_view name = ToString(bone);
    if (GameObject* existing = FindDescendant(owner, name))
    {
        return existing;
    }
    GameObject& created = owner.GetScene().CreateObject(std::string(name), &parent);
    created.SetLayer(owner.Layer());
    return &created;
}

void HumanoidRig::Place(HumanBodyBones bone, const Vec3& position, const Quat& rotation)
{
    if (SceneNode* node = Bone(bone))
    {
        node->SetPositionAndRotation(position, rotation);
    }
}

} // namespace hh
