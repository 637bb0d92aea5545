#include "Assets/Scripts/Abilities/AirControlAbility.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/IDamage.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{
/// Damage of a hard landing from `heightForKillOnLand`.
constexpr float KillOnLandDamage = 200.0f;
/// A soft landing is announced only when the character came down at least this fast (m/s); the motor
/// holds a grounded character at about -5 m/s.
constexpr float LandingSpeed = -3.0f;
/// A capsule that comes down slower than this (m/s) is resting, held by whatever it touches.
constexpr float StillFallingSpeed = 0.01f;
/// Fall heights are read to this step (metres): the capsule rests on the ground within a few millimetres of
/// its contact gap, which would otherwise turn a 3 m fall into a soft landing now and then.
constexpr float FallResolution = 0.01f;
/// The air ability takes over within a frame or two of the motor losing the ground; longer off the ground
/// without it, another ability carries the character and the height it last stood at no longer counts.
constexpr int FramesToTakeOver = 3;
/// Damage is truncated to whole points after this is added: fall heights are whole centimetres, but their
/// share of the damage range lies a hair off in floats ((4.6 - 3) / 4 x 200 comes out 79.999996), which
/// truncation turned into a point less than the damage rule gives.
constexpr float DamageRoundOff = 0.001f;

float MeasuredFall(float fall)
{
    return std::nearbyint(fall / FallResolution) * FallResolution;
}
} // namespace

void AirControlAbility::Awake()
{
    _mover = GetComponent<IMover>();
    _damage = GetComponent<IDamage>();
    _camera = GetScene().MainCamera();
    _controller = GetComponent<hh::CharacterController>();
    RequirePart(*this, "AirControlAbility", _mover, "IMover");
}

void AirControlAbility::Update()
{
    if (IsAbilityRunning)
    {
        return;
    }
    const hh::CharacterController* controller = _controller.Get();
    if (controller != nullptr && controller->IsEnabled() && controller->StandsOnFace())
    {
        _standingHeight = Node().Position().y;
        _hasStandingHeight = true;
        _framesOffGround = 0;
        return;
    }
    const bool offGround =
        !_mover || (!_mover->IsGrounded() && (controller == nullptr || !controller->IsGrounded()));
    _framesOffGround = offGround ? _framesOffGround + 1 : 0;
    if (_framesOffGround > FramesToTakeOver || (controller != nullptr && !controller->IsEnabled()))
    {
        _hasStandingHeight = false;
    }
}

bool AirControlAbility::HardLandingHasPlayed()
{
    const int state = hh::AnimationController::StringToHash(animHardLandState);
    // Without the landing animation there is nothing to wait for.
    if (!_animator || !_animator->HasState(0, state))
    {
        return true;
    }
    if (HasFinishedAnimation(animHardLandState))
    {
        return true;
    }
    // A long frame (a phone that stalls) can carry the animation past the landing's end into the state after
    // it, so that it never reads as finished: once entered and left, the landing has played.
    const bool inLanding =
        _animator->GetCurrentStateInfo(0).IsName(animHardLandState) ||
        (_animator->IsInTransition(0) && _animator->GetNextStateInfo(0).IsName(animHardLandState));
    _hardLandingEntered = _hardLandingEntered || inLanding;
    return _hardLandingEntered && !inLanding;
}

bool AirControlAbility::HasLanded() const
{
    if (!_mover->IsGrounded())
    {
        return false;
    }
    // The ground check reaches 0.14 m below the feet, so it finds the ground a frame or two before the
    // capsule comes to rest on it, the sooner the higher the frame rate. The landing (and the height fallen)
    // waits for the capsule while it is still coming down.
    const hh::CharacterController* controller = _controller.Get();
    const bool stillComingDown = controller != nullptr && controller->IsEnabled() &&
                                 !controller->IsGrounded() && controller->Velocity().y < -StillFallingSpeed;
    return !stillComingDown;
}

float AirControlAbility::FallStartHeight() const
{
    // Walking off an edge, the capsule rolls over the rim, and the ground check holds on to it, for up to
    // half a metre before the air ability takes over (more at low frame rates): the fall is counted from
    // the top the character stood on, so that the damage table holds for walking off as for dropping.
    const float height = Node().Position().y;
    return _hasStandingHeight ? std::max(height, _standingHeight) : height;
}

bool AirControlAbility::ReadyToRun()
{
    if (!_mover || !_action)
    {
        return false;
    }
    return !_mover->IsGrounded() || _action->Jump;
}

void AirControlAbility::OnStartAbility()
{
    if (!_mover || !_action)
    {
        return;
    }
    _startInput = _action->Move;
    _targetRotation = CameraYaw();
    if (_action->Jump && _mover->IsGrounded())
    {
        PerformJump();
    }
    else
    {
        // Falling off an edge (or jump held in the air): keep flying the way the character faces, at the
        // speed it had.
        SetAnimationState(animFallState, 0.25f);
        const hh::Vec3 facing = Node().Forward();
        hh::Vec3 cameraRight = hh::Vec3::Right();
        hh::Vec3 cameraForward = hh::Vec3::Forward();
        if (const hh::GameObject* camera = _camera.Get())
        {
            cameraRight = camera->Node().Right();
            cameraForward = camera->Node().Forward();
        }
        cameraForward.y = 0.0f;
        _startInput = {hh::Vec3::Dot(cameraRight, facing), hh::Vec3::Dot(cameraForward, facing)};
        _startSpeed = _mover->GetSpeed();
    }
    _highestPosition = FallStartHeight();
    _hardLanding = false;
}

void AirControlAbility::PerformJump()
{
    hh::Vec3 velocity = _mover->GetVelocity();
    velocity.y = std::sqrt(-2.0f * jumpHeight * _mover->GetGravity());
    _mover->SetVelocity(velocity);
    // On whichever layer holds the state, without the check SetAnimationState makes.
    if (_animator)
    {
        _animator->CrossFadeInFixedTime(animJumpState, 0.1f);
    }
    OnJumped.Invoke();
    _startSpeed = _mover->GetSpeed();
    // A pushed stick flies at full length; one resting inside 0.1 keeps its small value.
    if (_startInput.Length() > 0.1f)
    {
        _startInput = _startInput.Normalized();
    }
}

void AirControlAbility::UpdateAbility()
{
    if (!_mover || !_action)
    {
        return;
    }
    if (_hardLanding)
    {
        _mover->ApplyRootMotion(hh::Vec3::One(), false);
        if (HardLandingHasPlayed())
        {
            StopAbility();
        }
        return;
    }
    const float height = Node().Position().y;
    if (HasLanded())
    {
        const float fallHeight = MeasuredFall(_highestPosition - height);
        if (fallHeight >= heightForHardLand)
        {
            LandHard(fallHeight);
            return;
        }
        // Inside the first 0.1 s this stop is dropped, which lets a jump from the ground leave it.
        StopAbility();
    }
    if (height > _highestPosition)
    {
        _highestPosition = height;
    }
    _startInput = hh::Smoothing::SmoothDamp(_startInput, _action->Move, _inputVel, airControl, DeltaTime());
    _mover->Move(_startInput, _startSpeed, _action->Sprint, true);
    RotateCharacter();
}

void AirControlAbility::LandHard(float fallHeight)
{
    _hardLanding = true;
    _hardLandingEntered = false;
    // A hard landing stops the character: the flight's horizontal speed would otherwise carry it on once
    // the landing's root motion ends.
    _mover->StopMovement();
    SetAnimationState(animHardLandState, 0.02f);
    OnLanded.Invoke();
    OnLandedHard.Invoke();
    if (IDamage* damage = _damage.Get())
    {
        // A level whose kill height is not above the hard-landing height would divide by zero (or heal):
        // every hard landing then counts as one from the kill height.
        const float range = heightForKillOnLand - heightForHardLand;
        const float share = range > 0.0f ? (fallHeight - heightForHardLand) / range : 1.0f;
        damage->Damage(static_cast<int>(share * KillOnLandDamage + DamageRoundOff));
    }
}

void AirControlAbility::RotateCharacter()
{
    // With the stick released the facing the motor set stands.
    if (_action->Move == hh::Vec2::Zero() && !_action->Sprint)
    {
        return;
    }
    _targetRotation =
        CameraYaw() + hh::PortableMath::Atan2(_startInput.x, _startInput.y) * hh::MathUtil::RadToDeg;
    const float yaw = hh::Smoothing::SmoothDampAngle(Node().Rotation().EulerAngles().y, _targetRotation,
                                                     _angleVel, airControl, DeltaTime());
    Node().SetRotation(hh::Quat::Euler(0.0f, yaw, 0.0f));
}

void AirControlAbility::OnStopAbility()
{
    if (_mover && _mover->IsGrounded() && !_hardLanding && _mover->GetVelocity().y < LandingSpeed)
    {
        OnLanded.Invoke();
    }
    _highestPosition = 0.0f;
    _hardLanding = false;
    if (_mover)
    {
        _mover->StopRootMotion();
    }
}

float AirControlAbility::CameraYaw() const
{
    const hh::GameObject* camera = _camera.Get();
    return camera != nullptr ? camera->Node().Rotation().EulerAngles().y : 0.0f;
}

} // namespace hh
