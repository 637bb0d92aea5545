#pragma once

#include "Engine/Scene/Component.h"

#include <cstdint>
#include <memory>

namespace hh
{

class PhysicsInternals;
class RigidBody;
struct ColliderProxy;

/// Base of every collider: a shape attached to a scene object that casts, overlaps, rigid bodies and the
/// character controller see. The collider takes its layer and tag from its object (`GameObject::Layer`,
/// `GameObject::Tag`) and its pose from the object's node; shape offsets (`center`) are in the node's
/// local frame. A collider is in the physics world while it is enabled on an active object
/// (`Component::SetEnabled` is the enabled switch). It belongs to the scene's `PhysicsWorld`, which is added
/// to the scene when the first collider comes to life.
///
/// Without a `RigidBody` on its object a collider follows its node: moving the node (a platform, a ledge on
/// a platform) moves the collider before the next query or physics step. With a `RigidBody` on its object
/// the collider is part of that body.
class Collider : public Component
{
public:
    ~Collider() override;

    /// A trigger only detects: it blocks nothing and sends enter/exit notices (see `ITriggerListener`).
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool isTrigger);

    /// A number unique to this collider and increasing in the order colliders were created; queries use it
    /// to order hits at equal distance, so the same scene built the same way gives the same order.
    uint64_t StableId() const { return _stableId; }

    /// The rigid body this collider is part of (one on the same object), or nullptr.
    RigidBody* AttachedRigidBody() const;

protected:
    Collider();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Subclasses call this when their geometry changed; the world rebuilds the shape before it is used.
    void MarkShapeChanged();

private:
    friend class PhysicsInternals;

    std::unique_ptr<ColliderProxy> _proxy;
    uint64_t _stableId;
    bool _isTrigger = false;
};

} // namespace hh
