#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

class GameObject;

/// Position, rotation and place in the hierarchy of one scene object. Positions are in metres; the world
/// pose is derived from the local pose and the parents' poses whenever it is asked for, so it is always
/// current.
class SceneNode
{
public:
    explicit SceneNode(GameObject& owner) : _owner(&owner) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;
    ~SceneNode();

    GameObject& Owner() const { return *_owner; }

    Vec3 Position() const;
    void SetPosition(const Vec3& worldPosition);
    Quat Rotation() const;
    void SetRotation(const Quat& worldRotation);
    void SetPositionAndRotation(const Vec3& worldPosition, const Quat& worldRotation);

    const Vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& localPosition)
    {
        _localPosition = localPosition;
        NotePoseChanged();
    }
    const Quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& localRotation)
    {
        _localRotation = localRotation.Normalized();
        NotePoseChanged();
    }

    /// World axes of the node: its local +Z, +X and +Y.
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    /// Turns the node so that its forward axis points along direction, keeping world up as up.
    void SetForward(const Vec3& direction);

    /// Moves the node by a world-space displacement.
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    /// Turns the node by a world-space rotation applied after its current one.
    void Rotate(const Quat& worldDelta) { SetRotation(worldDelta * Rotation()); }

    SceneNode* Parent() const { return _parent; }
    const std::vector<SceneNode*>& Children() const { return _children; }
    /// Re-parents the node (nullptr: to the scene root). With keepWorldPose the node stays where it is in the
    /// world.
    void SetParent(SceneNode* parent, bool keepWorldPose = true);
    /// True if ancestor is this node's parent, grandparent, and so on.
    bool IsDescendantOf(const SceneNode& ancestor) const;
    /// The descendant at a slash-separated path of object names ("Armature/Hips/Spine"), or nullptr.
    SceneNode* FindChild(std::string_view path) const;
    /// Names from the root down to this node, joined by slashes.
    std::string Path() const;

    Vec3 TransformPoint(const Vec3& localPoint) const { return Position() + Rotation() * localPoint; }
    Vec3 InverseTransformPoint(const Vec3& worldPoint) const;
    Vec3 TransformDirection(const Vec3& localDirection) const { return Rotation() * localDirection; }
    Vec3 InverseTransformDirection(const Vec3& worldDirection) const;

private:
    friend class PoseChanges;

    static constexpr size_t NotListed = ~size_t{0};

    void DetachFromParent();
    /// Lists the node in its scene's `PoseChanges` (once until they are taken): its own world pose and its
    /// descendants' may have changed.
    void NotePoseChanged()
    {
        if (_poseChangeIndex == NotListed)
        {
            ListPoseChange();
        }
    }
    void ListPoseChange();

    GameObject* _owner;
    SceneNode* _parent = nullptr;
    std::vector<SceneNode*> _children;
    Vec3 _localPosition;
    Quat _localRotation;
    size_t _poseChangeIndex = NotListed;
};

} // namespace hh
