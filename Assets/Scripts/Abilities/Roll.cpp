#include "Assets/Scripts/Abilities/Roll.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

namespace
{
/// Animation state of the roll.
constexpr const char* RollState = "Roll";
/// Share of the remaining turn taken each frame.
constexpr float TurnShare = 0.1f;
/// The roll ends once its animation has played this far.
constexpr float RolledTime = 0.95f;
} // namespace

void Roll::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    RequirePart(*this, "Roll", _mover, "IMover");
    RequirePart(*this, "Roll", _capsule, "ICapsule");
    _camera = GetScene().MainCamera();
}

bool Roll::ReadyToRun()
{
    return _mover && _capsule && _action && _action->Roll && _mover->IsGrounded();
}

void Roll::OnStartAbility()
{
    if (!_capsule)
    {
        return;
    }
    // On whichever layer holds the state, without the check SetAnimationState makes.
    if (_animator)
    {
        _animator->CrossFadeInFixedTime(RollState, 0.1f);
    }
    _capsule->SetCapsuleSize(capsuleHeightOnRoll, _capsule->GetCapsuleRadius());
    _playout.Reset();
    _rollDirection = Node().Forward();
    _targetRotation = Node().Rotation().EulerAngles().y;
    AimAlongStick();
    _rollDirection = _rollDirection.Normalized();
}

void Roll::AimAlongStick()
{
    if (!_action || _action->Move == hh::Vec2::Zero())
    {
        return;
    }
    const hh::Vec2 stick = _action->Move.Normalized();
    _targetRotation = CameraYaw() + hh::PortableMath::Atan2(stick.x, stick.y) * hh::MathUtil::RadToDeg;
    _rollDirection = hh::Quat::Euler(0.0f, _targetRotation, 0.0f) * hh::Vec3::Forward();
}

void Roll::UpdateAbility()
{
    if (!_mover)
    {
        return;
    }
    _mover->Move(_rollDirection * rollSpeed);
    // Once per frame, so the turn is quicker at higher frame rates.
    Node().SetRotation(
        hh::Quat::Lerp(Node().Rotation(), hh::Quat::Euler(0.0f, _targetRotation, 0.0f), TurnShare));
    if (!_animator)
    {
        return;
    }
    // Whatever state is current counts, and its time is not wrapped.
    const bool rolled =
        !_animator->IsInTransition(0) && _animator->GetCurrentStateInfo(0).normalizedTime >= RolledTime;
    if (rolled || _playout.HasPlayedOut(*_animator, RollState))
    {
        StopAbility();
    }
}

void Roll::OnStopAbility()
{
    if (_capsule)
    {
        _capsule->ResetCapsuleSize();
    }
}

float Roll::CameraYaw() const
{
    const hh::GameObject* camera = _camera.Get();
    return camera != nullptr ? camera->Node().Rotation().EulerAngles().y : 0.0f;
}

} // namespace hh
