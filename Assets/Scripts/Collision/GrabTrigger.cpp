#include "Assets/Scripts/Collision/GrabTrigger.h"

#include "Assets/Scripts/Collision/DraggableObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Message.h"

namespace hh
{

namespace
{

hh::SceneNode* NodeOf(const hh::Ref<hh::GameObject>& object)
{
    return object ? &object->Node() : nullptr;
}

} // namespace

void GrabTrigger::Awake()
{
    _block = GetGameObject().GetComponentInParent<DraggableObject>();
    SetStandInEnabled(false);
}

void GrabTrigger::StartDrag()
{
    if (_block)
    {
        _block->EnablePhysics();
    }
    SetStandInEnabled(true);
}

void GrabTrigger::StopDrag()
{
    if (_block)
    {
        _block->DisablePhysics();
    }
    // Goes off at once, even if the block is still falling and settles later.
    SetStandInEnabled(false);
}

bool GrabTrigger::Move(const hh::Vec3& velocity)
{
    return _block && _block->Move(velocity);
}

hh::SceneNode* GrabTrigger::GetLeftHandTarget() const
{
    return NodeOf(leftIK);
}

hh::SceneNode* GrabTrigger::GetRightHandTarget() const
{
    return NodeOf(rightIK);
}

hh::SceneNode* GrabTrigger::GetTarget() const
{
    return NodeOf(targetCharacterTransform);
}

void GrabTrigger::SetPushState(bool pushing)
{
    if (!_block)
    {
        return;
    }
    if (pushing)
    {
        _block->EnablePhysics();
    }
    else
    {
        _block->DisablePhysics();
    }
}

bool GrabTrigger::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation != "SetPushState")
    {
        return false;
    }
    SetPushState(message.intValue != 0);
    return true;
}

void GrabTrigger::SetStandInEnabled(bool enabled)
{
    if (characterRefCollider)
    {
        characterRefCollider->SetEnabled(enabled);
    }
}

} // namespace hh
