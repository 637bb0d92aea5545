#include "Assets/Scripts/Player/CameraFollow.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <limits>

void CameraFollow::Awake()
{
    inputs = GetComponent<QUIL::Mobile::Inputs::MobileInputs>();
    _scheduler = GetComponent<AbilityScheduler>();
    if (CameraTarget)
    {
        _targetYaw = CameraTarget->Node().Rotation().EulerAngles().y;
    }
}

void CameraFollow::Start()
{
    // A player spawned during the game (a respawn, the menu's start) takes the level's camera over; the level
    // can only bind the camera to the player it places itself.
    hh::GameObject* camera = GetScene().MainCamera();
    hh::FollowCamera* follow = camera != nullptr ? camera->GetComponent<hh::FollowCamera>() : nullptr;
    if (follow != nullptr && CameraTarget && follow->target != CameraTarget)
    {
        follow->SetTarget(CameraTarget.Get());
    }
}

void CameraFollow::LateUpdate()
{
    CameraRotation();
}

void CameraFollow::CameraRotation()
{
    const bool looking = inputs && inputs->Look.SqrLength() >= _threshold && !LockCameraPosition;
    if (looking)
    {
        _targetYaw += inputs->Look.x * CameraSensetivity;
        _targetPitch += inputs->Look.y * CameraSensetivity * (InvertPitch ? -1.0f : 1.0f);
    }
    // A held stick steers relative to the view: turning the view under it would turn the move.
    if (looking || (inputs && inputs->Move.SqrLength() >= _threshold))
    {
        _secondsSinceLook = 0.0f;
        _yawVelocity = 0.0f;
        _pitchVelocity = 0.0f;
    }
    else
    {
        TurnBehindTheClimber(GetScene().Clock().DeltaTime());
    }
    _targetYaw =
        ClampAngle(_targetYaw, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    _targetPitch = ClampAngle(_targetPitch, BottomClamp, TopClamp);
    if (CameraTarget)
    {
        CameraTarget->Node().SetRotation(
            hh::Quat::Euler(_targetPitch + CameraAngleOverride, _targetYaw, 0.0f));
    }
}

bool CameraFollow::IsClimbing() const
{
    const AbstractAbility* current = _scheduler ? _scheduler->CurrentAbility.Get() : nullptr;
    return dynamic_cast<const ClimbAbility*>(current) != nullptr ||
           dynamic_cast<const ClimbLadderAbility*>(current) != nullptr;
}

void CameraFollow::TurnBehindTheClimber(float deltaTime)
{
    _secondsSinceLook += deltaTime;
    if (LockCameraPosition || deltaTime <= 0.0f || !IsClimbing() || _secondsSinceLook < AutoTurnDelay)
    {
        _yawVelocity = 0.0f;
        _pitchVelocity = 0.0f;
        return;
    }
    const float facing = Node().Rotation().EulerAngles().y;
    _targetYaw = hh::Smoothing::SmoothDampAngle(_targetYaw, facing, _yawVelocity, AutoTurnTime, deltaTime);
    _targetPitch =
        hh::Smoothing::SmoothDamp(_targetPitch, AutoTurnPitch, _pitchVelocity, AutoTurnTime, deltaTime);
}

float CameraFollow::ClampAngle(float lfAngle, float lfMin, float lfMax)
{
    if (lfAngle < -360.0f)
    {
        lfAngle += 360.0f;
    }
    if (lfAngle > 360.0f)
    {
        lfAngle -= 360.0f;
    }
    // Not std::clamp: a minimum above the maximum must give the minimum, not undefined behaviour.
    if (lfAngle < lfMin)
    {
        return lfMin;
    }
    return std::min(lfAngle, lfMax);
}
