/*
 * Keeps a yaw and a pitch and writes them each frame as the camera target's rotation. Start adopts
 * the scene's main camera and, unless TakeOverCamera has fixed the heading, looks for one with
 * room behind. Each LateUpdate then refreshes the framing, takes look input or the automatic turn,
 * clamps, and writes the rotation. The framing's pitch is stored apart from the player's and
 * joined to it in RigRotation, so the framing has to be refreshed first.
 */
#include "Assets/Scripts/Player/CameraFollow.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiTouchInput.h"

#include <algorithm>
#include <limits>

namespace hh
{

void CameraFollow::Awake()
{
    inputs = GetComponent<hh::MobileInputs>();
    _scheduler = GetComponent<AbilityScheduler>();
    if (CameraTarget)
    {
        // Starting from the target's own yaw keeps the first written rotation from swinging the
        // view.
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
    _camera = follow;
    // The framing comes before the search for room, which depends on the camera's distance and the
    // framing pitch.
    FrameForTheScreen();
    if (!_headingGiven)
    {
        FaceWhereTheCameraHasRoom();
    }
}

void CameraFollow::FrameForTheScreen()
{
    hh::FollowCamera* follow = _camera.Get();
    // A camera that follows something else is not reframed, and this rig then drops its own
    // framing pitch.
    if (follow == nullptr || follow->target != CameraTarget)
    {
        _framingPitch = 0.0f;
        return;
    }
    // Headless, and in scenes without on-screen controls, there is no screen to frame for: landscape.
    const hh::UiTouchInput* touches = GetScene().FindSystem<hh::UiTouchInput>();
    const hh::Vec2 screen = touches != nullptr ? touches->Screen().screenSize : hh::Vec2(16.0f, 9.0f);
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    // With the default PortraitAspect of 0.75, an aspect of 0.875 gives 0.5: half the portrait
    // pitch, 10 degrees, and half the lift, 5 degrees.
    const float portrait = hh::MathUtil::InverseLerp(1.0f, PortraitAspect, aspect);
    follow->SetFraming(hh::MathUtil::Lerp(follow->distance, PortraitDistance, portrait),
                       hh::MathUtil::Lerp(follow->verticalFov, PortraitVerticalFov, portrait),
                       PortraitViewLift * portrait);
    _framingPitch = PortraitPitch * portrait;
}

void CameraFollow::FaceWhereTheCameraHasRoom()
{
    hh::FollowCamera* follow = _camera.Get();
    if (follow == nullptr || follow->target != CameraTarget || !CameraTarget)
    {
        return;
    }
    const float needed = follow->Distance() * RoomNeededAtStart;
    if (follow->ClearBehind(RigRotation(_targetYaw)) >= needed)
    {
        return;
    }
    // Eight headings from the one it came with: a spawn's heading is kept wherever it leaves room enough.
    constexpr int Headings = 8;
    float bestYaw = _targetYaw;
    float bestRoom = -1.0f;
    for (int heading = 0; heading < Headings; ++heading)
    {
        // Steps of 45 degrees: from a yaw of 30, heading 2 is 120.
        const float yaw = _targetYaw + 360.0f * static_cast<float>(heading) / Headings;
        const float room = follow->ClearBehind(RigRotation(yaw));
        // The small margin keeps the earlier heading when two are practically equal, so rounding
        // does not decide which way the character turns.
        if (room > bestRoom + 1e-3f)
        {
            bestYaw = yaw;
            bestRoom = room;
        }
    }
    // With limits this wide the call only wraps: 300 + 315 = 615 becomes 255.
    _targetYaw = ClampAngle(bestYaw, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
    Node().SetRotation(hh::Quat::Euler(0.0f, _targetYaw, 0.0f));
    // Set after the character's own rotation, so that turning the character cannot carry the
    // target off this heading.
    CameraTarget->Node().SetRotation(RigRotation(_targetYaw));
}

hh::Quat CameraFollow::RigRotation(float yaw) const
{
    // The sum is clamped, not just its parts: a pitch of 60 with 20 of framing gives 70 at the
    // default TopClamp. The override is added afterwards and may pass the limits.
    const float pitch = ClampAngle(_targetPitch + _framingPitch, BottomClamp, TopClamp);
    return hh::Quat::Euler(pitch + CameraAngleOverride, yaw, 0.0f);
}

void CameraFollow::TakeOverCamera()
{
    hh::GameObject* camera = GetScene().MainCamera();
    hh::FollowCamera* follow = camera != nullptr ? camera->GetComponent<hh::FollowCamera>() : nullptr;
    if (follow == nullptr || !CameraTarget)
    {
        return;
    }
    // When this runs before Start, the flag keeps Start from turning the character to another
    // heading.
    _headingGiven = true;
    _camera = follow;
    follow->SetTarget(CameraTarget.Get());
    // Framing needs the target already set, and the snap comes last so that it uses the final
    // framing and rotation.
    FrameForTheScreen();
    CameraTarget->Node().SetRotation(RigRotation(_targetYaw));
    follow->SnapToTarget();
}

void CameraFollow::LateUpdate()
{
    CameraRotation();
}

void CameraFollow::CameraRotation()
{
    FrameForTheScreen();
    // The threshold is compared with a squared length: 0.01 means a look input at least 0.1 long.
    const bool looking = inputs && inputs->Look.SqrLength() >= _threshold && !LockCameraPosition;
    if (looking)
    {
        _targetYaw += inputs->Look.x * CameraSensetivity;
        _targetPitch += inputs->Look.y * CameraSensetivity * (InvertPitch ? -1.0f : 1.0f);
    }
    // A held stick steers relative to the view: turning the view under it would turn the move.
    if (looking || (inputs && inputs->Move.SqrLength() >= _threshold))
    {
        // Input restarts the wait and clears the smoothing speeds, so the next automatic turn
        // begins from rest.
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
    // Clamping the stored pitch too means that input pushed past a limit does not pile up and have
    // to be undone.
    _targetPitch = ClampAngle(_targetPitch, BottomClamp, TopClamp);
    if (CameraTarget)
    {
        CameraTarget->Node().SetRotation(RigRotation(_targetYaw));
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
    // The wait also counts while not climbing, so a character that grabs a ledge after a long
    // enough pause is turned behind at once.
    _secondsSinceLook += deltaTime;
    if (LockCameraPosition || deltaTime <= 0.0f || !IsClimbing() || _secondsSinceLook < AutoTurnDelay)
    {
        _yawVelocity = 0.0f;
        _pitchVelocity = 0.0f;
        return;
    }
    const float facing = Node().Rotation().EulerAngles().y;
    _targetYaw = hh::Smoothing::SmoothDampAngle(_targetYaw, facing, _yawVelocity, AutoTurnTime, deltaTime);
    // With 20 degrees of framing pitch the stored pitch eases to -5, and RigRotation adds the 20
    // back to reach 15.
    _targetPitch =
        // The climber is seen at the same pitch on every screen: the framing's pitch is part of it.
        hh::Smoothing::SmoothDamp(_targetPitch, AutoTurnPitch - _framingPitch, _pitchVelocity, AutoTurnTime,
                                  deltaTime);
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

} // namespace hh
