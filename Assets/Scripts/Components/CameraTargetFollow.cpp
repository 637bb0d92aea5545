#include "Assets/Scripts/Components/CameraTargetFollow.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

void CameraTargetFollow::Awake()
{
    hh::SceneNode* parent = Node().Parent();
    if (parent != nullptr)
    {
        _follow = &parent->Owner();
        _hadFollow = true;
    }
    _offset = Node().LocalPosition();
    Node().SetParent(nullptr, true);
}

void CameraTargetFollow::FixedUpdate()
{
    if (updateMode == UpdateMode::PhysicsStep)
    {
        Follow();
    }
}

void CameraTargetFollow::LateUpdate()
{
    if (updateMode == UpdateMode::LateFrame)
    {
        Follow();
    }
}

void CameraTargetFollow::Follow()
{
    if (!_follow)
    {
        // The character was destroyed (a respawn makes a new one with its own target): a detached target
        // would otherwise stay behind in the scene for good.
        if (_hadFollow)
        {
            GetScene().Destroy(GetGameObject());
        }
        return;
    }
    Node().SetPosition(_follow->Node().Position() + _offset);
}

} // namespace hh
