#pragma once

#include <string_view>

namespace hh
{

/// The humanoid bones in the standard humanoid order. The animation controller's rig creates (or adopts)
/// a scene node for each bone it has; `LeftShoulder` and `RightShoulder` are part of the order but the
/// character's rig has no node for them.
enum class HumanBodyBones
{
    Hips = 0,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    Count
};

inline constexpr int HumanBodyBoneCount = static_cast<int>(HumanBodyBones::Count);

/// The bone's name as its scene object is called ("Hips", "LeftUpperArm", ...).
std::string_view ToString(HumanBodyBones bone);

} // namespace hh
