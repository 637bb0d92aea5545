#pragma once

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/HumanBodyBones.h"
#include "Engine/Core/Quat.h"
#include "Engine/Scene/Ref.h"

#include <array>

namespace hh
{

class GameObject;
class SceneNode;

/// The humanoid bones of a character as scene objects under it, posed from the final pose each frame so
/// that the renderer can draw the mannequin and the ragdoll can take the bones over.
///
/// Hierarchy: Hips under the character; Spine, Chest, Neck, Head up the back; the arms (UpperArm, LowerArm,
/// Hand) under Chest; the legs (UpperLeg, LowerLeg, Foot) under Hips. Each bone sits at its joint; its +Y
/// axis points along the bone to the next joint (down the legs, along the arms) and its +Z is as close to
/// the character's forward as that allows. Head, hands and feet keep the character's own rotation. Elbows
/// and knees are placed by two-bone IK from the pose's hands and feet and the skeleton's limb lengths.
class HumanoidRig
{
public:
    /// Adopts the descendants of owner that carry the bones' names and creates the missing ones.
    HumanoidRig(GameObject& owner, const AnimationSkeleton& skeleton);

    /// The bone's node, or nullptr for a bone the rig does not have (or whose object was destroyed).
    SceneNode* Bone(HumanBodyBones bone) const;

    /// Places every bone for a pose relative to root.
    void Pose(const SceneNode& root, const AnimationPose& pose, const AnimationSkeleton& skeleton);

private:
    GameObject* AdoptOrCreate(GameObject& owner, HumanBodyBones bone, GameObject& parent);
    void Place(HumanBodyBones bone, const Vec3& position, const Quat& rotation);

    std::array<Ref<GameObject>, HumanBodyBoneCount> _bones;
};

} // namespace hh
