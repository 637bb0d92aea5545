/*
 * Turns a fixed table of joint positions into the pose of a motionless figure, scaled to the
 * wanted height and then turned and moved with the object's node. Nothing is kept between calls,
 * so a change of place or height shows at the next one.
 */
#include "Engine/Render/GhostFigure.h"

#include "Engine/Scene/SceneNode.h"

#include <array>
#include <utility>

namespace hh
{
namespace
{

/// A standing figure 1.8 m tall, feet at the origin, facing +Z: each joint's place in metres.
constexpr std::array<std::pair<HumanBodyBones, Vec3>, HumanBodyBoneCount> StandingJoints{{
    {HumanBodyBones::Hips, {0.0f, 0.98f, 0.0f}},
    {HumanBodyBones::LeftUpperLeg, {-0.1f, 0.94f, 0.0f}},
    {HumanBodyBones::RightUpperLeg, {0.1f, 0.94f, 0.0f}},
    {HumanBodyBones::LeftLowerLeg, {-0.1f, 0.5f, 0.02f}},
    {HumanBodyBones::RightLowerLeg, {0.1f, 0.5f, 0.02f}},
    {HumanBodyBones::LeftFoot, {-0.1f, 0.08f, 0.0f}},
    {HumanBodyBones::RightFoot, {0.1f, 0.08f, 0.0f}},
    {HumanBodyBones::Spine, {0.0f, 1.12f, 0.0f}},
    {HumanBodyBones::Chest, {0.0f, 1.3f, 0.0f}},
    {HumanBodyBones::Neck, {0.0f, 1.5f, 0.0f}},
    {HumanBodyBones::Head, {0.0f, 1.62f, 0.0f}},
    {HumanBodyBones::LeftShoulder, {-0.08f, 1.44f, 0.0f}},
    {HumanBodyBones::RightShoulder, {0.08f, 1.44f, 0.0f}},
    {HumanBodyBones::LeftUpperArm, {-0.19f, 1.43f, 0.0f}},
    {HumanBodyBones::RightUpperArm, {0.19f, 1.43f, 0.0f}},
    {HumanBodyBones::LeftLowerArm, {-0.24f, 1.14f, 0.02f}},
    {HumanBodyBones::RightLowerArm, {0.24f, 1.14f, 0.02f}},
    {HumanBodyBones::LeftHand, {-0.26f, 0.86f, 0.05f}},
    {HumanBodyBones::RightHand, {0.26f, 0.86f, 0.05f}},
}};
constexpr float StandingHeight = 1.8f;

} // namespace

HumanoidPose GhostFigure::Pose() const
{
    const SceneNode& node = Node();
    // Scales about the table's origin on the ground: a height of 0.9 gives 0.5, which puts the
    // head joint at 0.81 m instead of 1.62 m.
    const float scale = height / StandingHeight;
    HumanoidPose pose;
    pose.rotation = node.Rotation();
    for (const auto& [bone, joint] : StandingJoints)
    {
        // The node's position is added last, since scaling and turning work about the figure's own
        // origin.
        pose.Set(bone, node.Position() + node.Rotation() * (joint * scale));
    }
    return pose;
}

} // namespace hh
