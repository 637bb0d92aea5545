/*
 * Passes the stick, a target speed and the sprint flag to the mover on each update, with the speed
 * picked by movement style.
 */
#include "Assets/Scripts/Abilities/Locomotion.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"

#include <algorithm>

namespace hh
{

Locomotion::Locomotion() : _animIDSpeed(hh::AnimationController::StringToHash("Speed")) {}

void Locomotion::Awake()
{
    _mover = GetComponent<IMover>();
    RequirePart(*this, "Locomotion", _mover, "IMover");
}

bool Locomotion::ReadyToRun()
{
    return _mover && _action && _mover->IsGrounded();
}

void Locomotion::OnStartAbility()
{
    // The ratio is taken only here, so speeds changed while the ability runs leave it as it was
    // until the next start.
    _speedCoef = sprintSpeed / walkSpeed;
    SetAnimationState(groundedAnimBlendState, 0.25f);
    // A standing start shows the idle pose at once instead of blending down from the last speed.
    if (_animator && _action && _action->Move.Length() < 0.1f)
    {
        _animator->SetFloat(_animIDSpeed, 0.0f);
    }
}

void Locomotion::UpdateAbility()
{
    if (!_mover || !_action)
    {
        return;
    }
    _mover->Move(_action->Move, TargetSpeed(), _action->Sprint, true);
}

// Reads `_action` unchecked, so a caller must test it first, as `UpdateAbility` does.
float Locomotion::TargetSpeed() const
{
    switch (movementByKey)
    {
    case MovementStyle::Walk:
        return walkSpeed;
    case MovementStyle::Sprint:
        return sprintSpeed;
    case MovementStyle::HoldToSprint:
        // The walking speed cancels out: 2.0 and 5.3 give a ratio of 2.65, so a half-pushed stick
        // yields 2.0 * 0.5 * 2.65 = 2.65 m/s.
        return _action->Sprint ? sprintSpeed
                               : walkSpeed * (std::min(_action->Move.Length(), 1.0f) * _speedCoef);
    }
    return 0.0f;
}

} // namespace hh
