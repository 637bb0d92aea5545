#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/StatePlayout.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class ICapsule;
class IMover;

class GameObject;

/// A forward roll on the ground, on a capsule lowered to `capsuleHeightOnRoll`, for as long as the roll
/// animation plays. It rolls the way the stick points relative to the camera (straight ahead with the stick
/// released) at `rollSpeed`, and turns the character towards that way by a tenth of the remaining angle
/// each frame. Stopping restores the capsule the motor recorded at its creation.
class Roll : public AbstractAbility
{
public:
    /// Horizontal speed of the roll (m/s).
    float rollSpeed = 7.0f;
    /// Capsule height during the roll (metres).
    float capsuleHeightOnRoll = 1.0f;

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;
    float CapsuleHeightToRun() const override { return capsuleHeightOnRoll; }

    /// Unit direction of the current roll.
    const hh::Vec3& RollDirection() const { return _rollDirection; }

protected:
    void Awake() override;

private:
    void AimAlongStick();
    float CameraYaw() const;

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Vec3 _rollDirection = hh::Vec3::Forward();
    /// Yaw the character turns to during the roll (degrees).
    float _targetRotation = 0.0f;
    hh::Ref<hh::GameObject> _camera;
    StatePlayout _playout;
};

} // namespace hh
