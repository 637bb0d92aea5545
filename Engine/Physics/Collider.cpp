/*
 * Ties a collider's enabled state to its physics world: enabling registers it, disabling or
 * destroying unregisters it, and a shape or trigger change marks the proxy dirty and queues a
 * refresh while it is registered.
 */
#include "Engine/Physics/Collider.h"

#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsInternals.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/WorldImpl.h"

namespace hh
{
namespace
{
uint64_t g_nextStableId = 1;
} // namespace

Collider::Collider() : _proxy(std::make_unique<ColliderProxy>(*this)), _stableId(g_nextStableId++) {}

Collider::~Collider() = default;

void Collider::SetTrigger(bool isTrigger)
{
    if (_isTrigger == isTrigger)
    {
        return;
    }
    _isTrigger = isTrigger;
    MarkShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const
{
    // A body already recorded in the proxy wins; the rest works out the answer from the object's
    // components when none is recorded.
    if (_proxy->body != nullptr)
    {
        return _proxy->body;
    }
    if (_isTrigger || dynamic_cast<const CharacterController*>(this) != nullptr ||
        dynamic_cast<const MeshCollider*>(this) != nullptr)
    {
        return nullptr;
    }
    RigidBody* body = GetComponent<RigidBody>();
    // A disabled or inactive body counts as none.
    return body != nullptr && body->IsActiveAndEnabled() ? body : nullptr;
}

void Collider::OnEnable()
{
    PhysicsInternals::WorldOf(*this).Register(*this);
}

void Collider::OnDisable()
{
    // The world may already be gone here, so a null result just skips unregistering.
    if (PhysicsInternals::World* world = PhysicsInternals::ExistingWorldOf(*this))
    {
        world->Unregister(*this);
    }
}

void Collider::OnDestroy()
{
    OnDisable();
}

void Collider::MarkShapeChanged()
{
    // Set before the registration check, so a change made outside the world is still recorded.
    _proxy->shapeDirty = true;
    if (!_proxy->registered)
    {
        return;
    }
    if (PhysicsInternals::World* world = PhysicsInternals::ExistingWorldOf(*this))
    {
        world->QueueRefresh(*this);
    }
}

} // namespace hh
