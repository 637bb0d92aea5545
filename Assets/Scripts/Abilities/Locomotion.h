#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <string>

namespace hh
{

class IMover;

/// How the sprint button shapes `Locomotion`'s target speed.
enum class MovementStyle : int32_t
{
    /// Always the walking speed.
    Walk = 0,
    /// Always the running speed.
    Sprint = 1,
    /// Running while sprint is held; otherwise the stick's length scales the running speed.
    HoldToSprint = 2
};

/// The default ground movement: walk and run relative to the camera, turning to face where the character
/// goes. Ready whenever the character is grounded and never stops itself, so every ability that takes over
/// from walking needs a higher priority.
class Locomotion : public AbstractAbility
{
public:
    /// Walking target speed (m/s).
    float walkSpeed = 2.0f;
    /// Running target speed (m/s).
    float sprintSpeed = 5.3f;
    /// Determines how the extra key button handles movement: whether holding it walks, runs or does nothing.
    MovementStyle movementByKey = MovementStyle::Walk;
    /// Speed-driven blend state entered at the start.
    std::string groundedAnimBlendState = "Grounded";

    Locomotion();

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;

protected:
    void Awake() override;

private:
    float TargetSpeed() const;

    hh::Ref<IMover> _mover;
    int _animIDSpeed = 0;
    float _speedCoef = 0.0f;
};

} // namespace hh
