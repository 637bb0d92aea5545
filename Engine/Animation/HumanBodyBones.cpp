/*
 * Turns a bone into its fixed name by using the enum value as an index, so the table must keep the
 * enum's order.
 */
#include "Engine/Animation/HumanBodyBones.h"

#include <array>

namespace hh
{

std::string_view ToString(HumanBodyBones bone)
{
    static constexpr std::array<std::string_view, HumanBodyBoneCount> Names = {
        "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
        "LeftFoot",     "RightFoot",     "Spine",         "Chest",        "Neck",
        "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
        "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand"};
    const auto index = static_cast<size_t>(bone);
    // Count and values outside the enum, negative ones included, end up here as "Unknown".
    return index < Names.size() ? Names[index] : std::string_view("Unknown");
}

} // namespace hh
