/*
 * Holds a body's settings and velocities in the component and hands them to Bullet in two ways.
 * Velocities, forces and impulses go straight to the simulated Bullet body, while mass, gravity,
 * drag, frozen rotation and the kinematic switch only mark the proxy dirty and the world's
 * structure as changed. While there is no simulated body, the velocity getters answer from the
 * component's own fields.
 */
#include "Engine/Physics/RigidBody.h"

#include "Engine/Physics/BulletConvert.h"
#include "Engine/Physics/PhysicsInternals.h"
#include "Engine/Physics/WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The simulated Bullet body, or nullptr while the body is out of the simulation or kinematic.
btRigidBody* Simulated(RigidBody& body)
{
    BodyProxy& proxy = PhysicsInternals::Proxy(body);
    return proxy.inWorld && !body.IsKinematic() ? proxy.body.get() : nullptr;
}

/// Property changes that Bullet only takes when a body is added: rebuild it before the next query or step.
void Rebuild(RigidBody& body)
{
    BodyProxy& proxy = PhysicsInternals::Proxy(body);
    // The setters store their value before calling this, so an unregistered body still keeps the
    // new setting in its fields.
    if (!proxy.registered)
    {
        return;
    }
    if (PhysicsInternals::World* world = PhysicsInternals::ExistingWorldOf(body))
    {
        proxy.dirty = true;
        world->MarkStructureChanged();
    }
}

} // namespace

RigidBody::RigidBody() : _proxy(std::make_unique<BodyProxy>(*this)) {}

RigidBody::~RigidBody() = default;

void RigidBody::SetMass(float mass)
{
    if (!std::isfinite(mass))
    {
        return;
    }
    // The floor also keeps the division by _mass in AddImpulse finite: a mass of 0 or -5 becomes
    // 0.001.
    _mass = std::max(mass, 0.001f);
    Rebuild(*this);
}

void RigidBody::SetKinematic(bool isKinematic)
{
    if (_isKinematic == isKinematic)
    {
        return;
    }
    // The velocities must be read before the flag changes, because Simulated answers nullptr once
    // the body is kinematic. In the other direction it answers nullptr here, and the stored
    // velocities stay as they are.
    if (btRigidBody* body = Simulated(*this))
    {
        _velocity = FromBt(body->getLinearVelocity());
        _angularVelocity = FromBt(body->getAngularVelocity());
    }
    _isKinematic = isKinematic;
    Rebuild(*this);
}

void RigidBody::SetUseGravity(bool useGravity)
{
    if (_useGravity == useGravity)
    {
        return;
    }
    _useGravity = useGravity;
    Rebuild(*this);
}

Vec3 RigidBody::Velocity() const
{
    if (btRigidBody* body = Simulated(const_cast<RigidBody&>(*this)))
    {
        return FromBt(body->getLinearVelocity());
    }
    return _velocity;
}

void RigidBody::SetVelocity(const Vec3& velocity)
{
    if (!IsFinite(velocity))
    {
        return;
    }
    // Stored in either case, so that the getter has the value while the body is kinematic or out
    // of the simulation.
    _velocity = velocity;
    if (btRigidBody* body = Simulated(*this))
    {
        body->setLinearVelocity(ToBt(velocity));
    }
}

Vec3 RigidBody::AngularVelocity() const
{
    if (btRigidBody* body = Simulated(const_cast<RigidBody&>(*this)))
    {
        return FromBt(body->getAngularVelocity());
    }
    return _angularVelocity;
}

void RigidBody::SetAngularVelocity(const Vec3& angularVelocity)
{
    if (!IsFinite(angularVelocity))
    {
        return;
    }
    _angularVelocity = angularVelocity;
    if (btRigidBody* body = Simulated(*this))
    {
        body->setAngularVelocity(ToBt(angularVelocity));
    }
}

void RigidBody::SetFreezeRotation(bool freeze)
{
    _freezeRotation = freeze;
    Rebuild(*this);
}

void RigidBody::SetDrag(float drag)
{
    if (!std::isfinite(drag))
    {
        return;
    }
    _drag = std::clamp(drag, 0.0f, 1.0f);
    Rebuild(*this);
}

void RigidBody::AddForce(const Vec3& force)
{
    if (!IsFinite(force))
    {
        return;
    }
    // Without a simulated body the force is dropped, whereas AddImpulse can still change the
    // stored velocity.
    if (btRigidBody* body = Simulated(*this))
    {
        body->applyCentralForce(ToBt(force));
    }
}

void RigidBody::AddImpulse(const Vec3& impulse)
{
    if (!IsFinite(impulse))
    {
        return;
    }
    if (btRigidBody* body = Simulated(*this))
    {
        body->applyCentralImpulse(ToBt(impulse));
        return;
    }
    // A dynamic body outside the simulation takes the impulse into its stored velocity: 10
    // newton-seconds on 2 kg add 5 metres per second.
    if (!_isKinematic)
    {
        _velocity += impulse / _mass;
    }
}

void RigidBody::OnEnable()
{
    PhysicsInternals::WorldOf(*this).Register(*this);
}

void RigidBody::OnDisable()
{
    if (PhysicsInternals::World* world = PhysicsInternals::ExistingWorldOf(*this))
    {
        world->Unregister(*this);
    }
}

void RigidBody::OnDestroy()
{
    OnDisable();
}

} // namespace hh
