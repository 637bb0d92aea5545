/*
 * Keeps one object's place in the hierarchy and converts between local and world poses. Only the
 * local pose is stored; world values are worked out by recursion through the parents, and the
 * world setters convert back into the parent's space. Each pose change goes through
 * NotePoseChanged, which lists the node in the scene's PoseChanges unless it is listed already.
 */
#include "Engine/Scene/SceneNode.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

SceneNode::~SceneNode()
{
    DetachFromParent();
    for (SceneNode* child : _children)
    {
        // An orphan's local pose becomes its world pose.
        child->_parent = nullptr;
        child->NotePoseChanged();
    }
    // Comes last because DetachFromParent above may itself have listed this node, and a dying node
    // must not stay in PoseChanges.
    if (_poseChangeIndex != NotListed)
    {
        _owner->GetScene().PoseChangesSinceSync().Forget(*this);
    }
}

void SceneNode::ListPoseChange()
{
    _owner->GetScene().PoseChangesSinceSync().Note(*this);
}

Vec3 SceneNode::Position() const
{
    return _parent == nullptr ? _localPosition : _parent->TransformPoint(_localPosition);
}

void SceneNode::SetPosition(const Vec3& worldPosition)
{
    _localPosition = _parent == nullptr ? worldPosition : _parent->InverseTransformPoint(worldPosition);
    NotePoseChanged();
}

Quat SceneNode::Rotation() const
{
    return _parent == nullptr ? _localRotation : _parent->Rotation() * _localRotation;
}

void SceneNode::SetRotation(const Quat& worldRotation)
{
    const Quat rotation = worldRotation.Normalized();
    // Solves parent * local = world for local; normalizing again keeps rounding errors from
    // building up.
    _localRotation = _parent == nullptr ? rotation : (_parent->Rotation().Inverse() * rotation).Normalized();
    NotePoseChanged();
}

void SceneNode::SetPositionAndRotation(const Vec3& worldPosition, const Quat& worldRotation)
{
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

void SceneNode::SetForward(const Vec3& direction)
{
    SetRotation(Quat::LookRotation(direction, Vec3::Up()));
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorldPose)
{
    // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
    // upward recursion in Position endless.
    if (parent == _parent || parent == this || (parent != nullptr && parent->IsDescendantOf(*this)))
    {
        return;
    }
    // Read before detaching, while the old parent still counts. A node at world x 12 moved under
    // an unrotated parent at x 10 ends with local x 2; without keepWorldPose the local numbers
    // stay and the world pose may change.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    DetachFromParent();
    _parent = parent;
    NotePoseChanged();
    if (_parent != nullptr)
    {
        _parent->_children.push_back(this);
    }
    if (keepWorldPose)
    {
        SetPositionAndRotation(worldPosition, worldRotation);
    }
}

bool SceneNode::IsDescendantOf(const SceneNode& ancestor) const
{
    for (const SceneNode* node = _parent; node != nullptr; node = node->_parent)
    {
        if (node == &ancestor)
        {
            return true;
        }
    }
    return false;
}

SceneNode* SceneNode::FindChild(std::string_view path) const
{
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (SceneNode* child : _children)
    {
        if (child->Owner().Name() != head)
        {
            continue;
        }
        if (slash == std::string_view::npos)
        {
            return child;
        }
        // Siblings may share a name, so a failed search below one goes on to the next.
        if (SceneNode* found = child->FindChild(path.substr(slash + 1)))
        {
            return found;
        }
    }
    return nullptr;
}

std::string SceneNode::Path() const
{
    return _parent == nullptr ? _owner->Name() : _parent->Path() + "/" + _owner->Name();
}

Vec3 SceneNode::InverseTransformPoint(const Vec3& worldPoint) const
{
    // Undoes TransformPoint in reverse order: offset first, then rotation.
    return Rotation().Inverse() * (worldPoint - Position());
}

Vec3 SceneNode::InverseTransformDirection(const Vec3& worldDirection) const
{
    return Rotation().Inverse() * worldDirection;
}

void SceneNode::DetachFromParent()
{
    if (_parent == nullptr)
    {
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    NotePoseChanged();
}

} // namespace hh
