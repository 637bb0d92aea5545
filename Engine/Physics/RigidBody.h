#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace hh
{

class PhysicsInternals;
struct BodyProxy;

/// A rigid body made of the box, sphere and capsule colliders on its object (mesh colliders are not part of
/// it). Dynamic: the simulation moves it and writes its pose to the node after every physics step.
/// Kinematic: it follows its node (whoever moves the node moves the body) and pushes dynamic bodies aside.
/// An object with a rigid body but no enabled collider takes no part in the simulation. Values that are not
/// finite (NaN, infinite) are refused: the setter or the push leaves the body as it was.
class RigidBody : public Component
{
public:
    RigidBody();
    ~RigidBody() override;

    /// Mass in kilograms; default 1. Values below 0.001 are raised to it.
    float Mass() const { return _mass; }
    void SetMass(float mass);

    bool IsKinematic() const { return _isKinematic; }
    /// Switching to dynamic starts from the node's current pose with the current velocity.
    void SetKinematic(bool isKinematic);

    /// Whether the world's gravity pulls on the body (dynamic only); default on.
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);

    /// Linear velocity in metres per second (world). For a kinematic body it is only stored.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    /// Angular velocity in radians per second around world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);

    /// Keeps the body from turning (for blocks that are pushed around).
    bool IsRotationFrozen() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    /// Linear damping per second in [0, 1]; default 0.
    float Drag() const { return _drag; }
    void SetDrag(float drag);

    /// Adds a force in newtons at the centre, applied over the next physics step (dynamic only).
    void AddForce(const Vec3& force);
    /// Adds an impulse in newton-seconds at the centre, changing the velocity at once (dynamic only).
    void AddImpulse(const Vec3& impulse);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsInternals;

    std::unique_ptr<BodyProxy> _proxy;
    Vec3 _velocity;
    Vec3 _angularVelocity;
    float _mass = 1.0f;
    float _drag = 0.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _freezeRotation = false;
};

} // namespace hh
