/*
 * Gives the physics layer's own code the proxies that the components own privately, and writes a
 * body's velocity straight into its private fields.
 */
#include "Engine/Physics/PhysicsInternals.h"

namespace hh
{

ColliderProxy& PhysicsInternals::Proxy(Collider& collider)
{
    return *collider._proxy;
}

BodyProxy& PhysicsInternals::Proxy(RigidBody& body)
{
    return *body._proxy;
}

JointProxy& PhysicsInternals::Proxy(Joint& joint)
{
    return *joint._proxy;
}

void PhysicsInternals::SaveVelocity(RigidBody& body, const Vec3& velocity, const Vec3& angularVelocity)
{
    body._velocity = velocity;
    body._angularVelocity = angularVelocity;
}

} // namespace hh
