#pragma once

// Engine-private: continuous collision for rigid bodies, on the physics world's Bullet objects.

#include "Engine/Physics/PhysicsInternals.h"

#include <vector>

class btDiscreteDynamicsWorld;

namespace hh
{

class RigidBody;

/// Keeps small fast bodies from passing through what they meet within one step: a ragdoll bone 4.5 cm thick
/// falls through a floor at a few metres per second, a block thrown at a wall through the wall. Bullet's own
/// continuous collision only takes bodies of one convex shape, and ours are compounds (a collider may sit
/// off the body's origin), so after each step a sphere that fits inside the body is swept from where the
/// body started to where the step left it; a body that passed into something is put back at the contact,
/// moving no longer into it.
class ContinuousCollision
{
public:
    /// Sizes the swept sphere of a body from its child shapes (after its shape was built).
    static void Prepare(BodyProxy& proxy);
    /// Notes where every simulated body starts the step.
    static void RememberStarts(const std::vector<RigidBody*>& bodies);
    /// Puts back every body that moved farther than its swept sphere's radius into something.
    static void StopPassingThrough(btDiscreteDynamicsWorld& world, const std::vector<RigidBody*>& bodies);
};

} // namespace hh
