#include "Assets/Scripts/Abilities/Crouch.h"

#include "Assets/Scripts/Abilities/OverheadProbe.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"

namespace hh
{

namespace
{
/// Animation state of crouched walking, a blend on the motor's "Speed".
constexpr const char* CrouchState = "Crouch";
} // namespace

void Crouch::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    RequirePart(*this, "Crouch", _mover, "IMover");
    RequirePart(*this, "Crouch", _capsule, "ICapsule");
    if (const ICapsule* capsule = _capsule.Get())
    {
        _defaultCapsuleRadius = capsule->GetCapsuleRadius();
        _defaultCapsuleHeight = capsule->GetCapsuleHeight();
    }
}

bool Crouch::ReadyToRun()
{
    if (!_mover || !_capsule || !_action)
    {
        return false;
    }
    // The probe comes first so that it is made every frame the ability is asked.
    return ForceCrouchByHeight() || (_mover->IsGrounded() && _action->Crouch);
}

bool Crouch::ForceCrouchByHeight()
{
    return OverheadProbe::CeilingAbove(*this, _defaultCapsuleRadius, _defaultCapsuleHeight, obstaclesMask,
                                       capsuleHeightOnCrouch);
}

void Crouch::OnStartAbility()
{
    if (!_mover || !_capsule)
    {
        return;
    }
    _capsule->SetCapsuleSize(capsuleHeightOnCrouch, _capsule->GetCapsuleRadius());
    // Clears the walking velocity; the upward part only counts while gravity is off.
    _mover->Move(hh::Vec3(0.0f, 0.5f, 0.0f));
    SetAnimationState(CrouchState, 0.25f);
}

void Crouch::UpdateAbility()
{
    if (!_mover || !_action)
    {
        return;
    }
    _mover->Move(_action->Move, speed, false, true);
    if (!_action->Crouch && !ForceCrouchByHeight() && HasRoomToStand())
    {
        StopAbility();
    }
}

bool Crouch::HasRoomToStand()
{
    // The probe only finds ceilings above crouching height. One lower than that (a sloped ceiling meets the
    // probe's sphere low on its side) would have the restored capsule pushed into it, so standing up also
    // waits until the standing capsule fits.
    return OverheadProbe::IsClear(*this, _defaultCapsuleRadius, _defaultCapsuleHeight - _defaultCapsuleRadius,
                                  obstaclesMask);
}

void Crouch::OnStopAbility()
{
    if (_capsule)
    {
        _capsule->ResetCapsuleSize();
    }
}

} // namespace hh
