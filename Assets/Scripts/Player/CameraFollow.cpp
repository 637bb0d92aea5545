#include "Assets/Scripts/Player/CameraFollow.h"

#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Engine/Core/Quat.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <limits>

void CameraFollow::Awake()
{
    inputs = GetComponent<QUIL::Mobile::Inputs::MobileInputs>();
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
    if (inputs && inputs->Look.SqrLength() >= _threshold && !LockCameraPosition)
    {
        _targetYaw += inputs->Look.x * CameraSensetivity;
        _targetPitch += inputs->Look.y * CameraSensetivity * (InvertPitch ? -1.0f : 1.0f);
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
