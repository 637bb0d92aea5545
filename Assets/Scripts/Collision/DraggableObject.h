#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class RigidBody;

/// A movable block: the rigid body on its object is simulated while a character drags it (it slides with
/// friction, falls off edges, is stopped by walls) and kinematic otherwise, so that it stands still as a
/// platform. Its grab zones (`GrabTrigger`s on child objects) switch it and hand it the holder's moves.
class DraggableObject : public hh::Component
{
public:
    /// A let-go block counts as resting once it has moved less than this (metres) in each of
    /// `RestingSteps` physics steps running: its position, not its velocity, because the solver takes a
    /// landing's penetration out over a few steps without giving the body a speed.
    static constexpr float RestingTravel = 0.0005f;
    static constexpr int RestingSteps = 3;

    /// The horizontal velocity becomes (velocity.x, velocity.z) (m/s); the vertical one stays with the
    /// physics, so a pushed block can fall. Answers true.
    virtual bool Move(const hh::Vec3& velocity);
    /// Ends the simulation: the block stands still where it is. A block let go of in mid-fall goes on
    /// falling and stops being simulated once it rests.
    virtual void DisablePhysics();
    /// The block is simulated from a standstill.
    void EnablePhysics();

    /// Whether the block is being simulated (dragged, or still settling after a let-go).
    bool IsSimulated() const;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void Freeze();

    hh::Ref<hh::RigidBody> _rigidbody;
    bool _settling = false;
    int _restingSteps = 0;
    hh::Vec3 _lastPosition;
};

} // namespace hh
