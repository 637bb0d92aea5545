#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class ICapsule;
class IMover;

/// Walking crouched, on a capsule lowered to `capsuleHeightOnCrouch`. Ready while the Crouch button is held
/// on the ground, and also, button or not, while something overhead is too low to stand under but high
/// enough to crouch under (`ForceCrouchByHeight`), so that a character that got into a low passage stays
/// down until it is out: it stands up only where the standing capsule fits. Stopping restores the capsule
/// the motor recorded at its creation.
class Crouch : public AbstractAbility
{
public:
    /// What counts as an obstacle overhead.
    hh::PhysicsLayerMask obstaclesMask;
    /// Capsule height while crouched (metres).
    float capsuleHeightOnCrouch = 1.0f;
    /// Target speed while crouched (m/s).
    float speed = 3.0f;

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;
    float CapsuleHeightToRun() const override { return capsuleHeightOnCrouch; }

    /// The overhead probe: a sphere of the standing capsule's radius swept up from the feet over the standing
    /// height; true when it meets a ceiling higher above the feet than `capsuleHeightOnCrouch`.
    bool ForceCrouchByHeight();

protected:
    void Awake() override;

private:
    bool HasRoomToStand();

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    /// Capsule size at creation (metres).
    float _defaultCapsuleHeight = 0.0f;
    float _defaultCapsuleRadius = 0.0f;
};

} // namespace hh
