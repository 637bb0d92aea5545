#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"

namespace hh
{

class Collider;

/// The movement side of the character motor, as the abilities see it. Abilities never move the body
/// themselves: they hand the motor a stick value, a velocity or a root-motion request, and the motor moves
/// the collision capsule once per frame. Velocities are in m/s, angles in degrees, gravity in m/s².
class IMover
{
public:
    virtual ~IMover() = default;

    /// Camera-relative walking with the main camera's rotation: sets the horizontal velocity, turns the
    /// character (when rotateCharacter) and writes the speed animation parameters.
    virtual void Move(hh::Vec2 moveInput, float targetSpeed, bool sprint, bool rotateCharacter) = 0;
    /// The same relative to the given camera rotation (only its yaw is used).
    virtual void Move(hh::Vec2 moveInput, float targetSpeed, const hh::Quat& cameraRotation, bool sprint,
                      bool rotateCharacter) = 0;
    /// Sets the horizontal velocity; the vertical one only while gravity is off.
    virtual void Move(const hh::Vec3& velocity) = 0;
    /// Zero speed and velocity, and zero speed animation parameters.
    virtual void StopMovement() = 0;
    virtual void SetVelocity(const hh::Vec3& velocity) = 0;
    virtual hh::Vec3 GetVelocity() const = 0;
    /// The character's own gravity (negative).
    virtual float GetGravity() const = 0;
    /// Current horizontal speed of camera-relative walking.
    virtual float GetSpeed() const = 0;
    virtual void EnableGravity() = 0;
    virtual void DisableGravity() = 0;
    /// Teleports the character, without the capsule resisting.
    virtual void SetPosition(const hh::Vec3& newPosition) = 0;
    /// The rotation about the vertical axis that faces along direction (its y is ignored).
    virtual hh::Quat GetRotationFromDirection(const hh::Vec3& direction) const = 0;
    /// The result of the motor's own ground test in its last frame.
    virtual bool IsGrounded() const = 0;
    /// The first ground collider under the feet while grounded, else nullptr.
    virtual hh::Collider* GetGroundCollider() = 0;
    /// Root-motion mode: the animation moves and turns the character instead of the velocity.
    virtual void ApplyRootMotion(const hh::Vec3& multiplier, bool applyRotation) = 0;
    virtual void StopRootMotion() = 0;
    /// A stick value as a world direction relative to the camera (flattened forward, not normalised).
    virtual hh::Vec3 GetRelativeInput(hh::Vec2 input) const = 0;
};

} // namespace hh
