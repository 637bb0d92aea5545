#include "Assets/Scripts/Collision/DraggableObject.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

void DraggableObject::Awake()
{
    _rigidbody = GetComponent<hh::RigidBody>();
    RequirePart(*this, "DraggableObject", _rigidbody, "RigidBody");
}

bool DraggableObject::Move(const hh::Vec3& velocity)
{
    if (!_rigidbody)
    {
        return false;
    }
    _rigidbody->SetVelocity({velocity.x, _rigidbody->Velocity().y, velocity.z});
    return true;
}

void DraggableObject::EnablePhysics()
{
    _settling = false;
    if (!_rigidbody)
    {
        return;
    }
    _rigidbody->SetKinematic(false);
    _rigidbody->SetVelocity(hh::Vec3::Zero());
}

void DraggableObject::DisablePhysics()
{
    if (!_rigidbody)
    {
        return;
    }
    if (_rigidbody->IsKinematic())
    {
        Freeze();
        return;
    }
    // Freezing at once would hang a block that was pushed off an edge in the air; it keeps its fall and
    // is frozen by the physics step once it has landed.
    _rigidbody->SetVelocity({0.0f, _rigidbody->Velocity().y, 0.0f});
    _settling = true;
    _restingSteps = 0;
    _lastPosition = Node().Position();
}

bool DraggableObject::IsSimulated() const
{
    return _rigidbody && !_rigidbody->IsKinematic();
}

void DraggableObject::FixedUpdate()
{
    if (!_settling || !_rigidbody)
    {
        return;
    }
    const hh::Vec3 position = Node().Position();
    _restingSteps = hh::Vec3::Distance(position, _lastPosition) < RestingTravel ? _restingSteps + 1 : 0;
    _lastPosition = position;
    if (_restingSteps >= RestingSteps)
    {
        Freeze();
    }
}

void DraggableObject::Freeze()
{
    _settling = false;
    _rigidbody->SetKinematic(true);
    _rigidbody->SetVelocity(hh::Vec3::Zero());
}

} // namespace hh
