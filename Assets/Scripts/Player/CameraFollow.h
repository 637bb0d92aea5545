#pragma once

#include "Assets/Scripts/Interfaces/ICameraFollow.h"
#include "Engine/Core/Quat.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class MobileInputs;
class FollowCamera;
class AbilityScheduler;

/// The camera rig: turns the node the follow camera follows (`CameraTarget`) by the character's look
/// input, after all per-frame updates. Yaw turns freely (wrapped by one turn at most per frame), pitch is
/// held between `BottomClamp` and `TopClamp`. Positive pitch tilts the target's forward axis down, which
/// lifts a follow camera that sits behind it.
///
/// While the character hangs from a ledge or climbs a ladder and the player has neither looked nor moved the
/// stick for `AutoTurnDelay`, the rig eases round behind the character (its facing, so the climber is seen
/// from behind with the wall beyond) at `AutoTurnPitch`: a drop into a hang or a jump at a wall while looking
/// away would otherwise leave the view on the wall or the climber's face. Any look input takes over at once.
///
/// The rig frames the picture for the screen's shape. On a landscape screen the follow camera keeps the
/// distance and opening the level gave it; as the screen's width over its height falls from 1 to
/// `PortraitAspect` (a phone held upright) it blends to `PortraitDistance`, `PortraitVerticalFov` and
/// `PortraitPitch` added to the pitch, with the picture lifted by `PortraitViewLift`: a narrow picture would
/// otherwise be filled by the character, with the ground it is heading for hidden behind it.
///
/// A character that comes into the game with its back to a wall (a spawn or a respawn at a random place
/// near a spawn point) is turned first to the heading with the most room behind it, so that the camera
/// starts behind it at its framing rather than risen over its head and looking down on it; one whose
/// heading is given (`TakeOverCamera`: a course's start or restart) keeps it.
class CameraFollow : public hh::Component, public ICameraFollow
{
public:
    /// The node the follow camera follows and takes its orientation from; set by the level.
    hh::Ref<hh::GameObject> CameraTarget;
    /// Degrees per unit of look input; the look input is a per-frame delta, not scaled by frame time.
    float CameraSensetivity = 1.5f;
    /// How far in degrees can you move the camera up.
    float TopClamp = 70.0f;
    /// How far in degrees can you move the camera down.
    float BottomClamp = -30.0f;
    /// Degrees added to the pitch when the rotation is applied: fine tuning, useful when the camera is
    /// locked.
    float CameraAngleOverride = 0.0f;
    /// While set, look input is ignored (the rotation is still applied every frame).
    bool LockCameraPosition = false;
    /// The player's "invert look": the look input's pitch turns the other way.
    bool InvertPitch = false;
    /// Seconds without look or stick input, while hanging or climbing, before the camera eases round behind.
    float AutoTurnDelay = 1.0f;
    /// Smoothing time of that turn, seconds.
    float AutoTurnTime = 0.35f;
    /// The pitch the turn eases to, degrees (positive looks down on the climber from above).
    float AutoTurnPitch = 15.0f;
    /// Width over height at and below which the portrait framing applies in full.
    float PortraitAspect = 0.75f;
    /// Metres behind the character, vertical opening (degrees) and pitch added to the rig (degrees) of the
    /// portrait framing, and degrees the picture looks up from the character, which stands that much lower
    /// in it with the ground ahead above its head.
    float PortraitDistance = 5.5f;
    float PortraitVerticalFov = 70.0f;
    float PortraitPitch = 20.0f;
    float PortraitViewLift = 10.0f;

    /// One step of the rig: accumulates the look input into yaw and pitch, wraps and clamps them, and sets
    /// the target's world rotation. Runs after all per-frame updates.
    void CameraRotation();

    /// Wraps lfAngle once by a full turn if it lies beyond ±360 degrees, then clamps it to [lfMin, lfMax].
    static float ClampAngle(float lfAngle, float lfMin, float lfMax);

    /// Makes the level's follow camera follow this character's target and puts it behind it at once, as
    /// it stood before any frame, at the screen's framing: a spawn whose moves must not depend on where the
    /// camera last looked (a course run, played again from its input) calls it. The heading it was given
    /// is kept, even with a wall behind.
    void TakeOverCamera() override;

    float TargetYaw() const { return _targetYaw; }
    float TargetPitch() const { return _targetPitch; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    /// Minimum squared length of the look input that counts.
    static constexpr float _threshold = 0.01f;

    /// Below this share of the framed distance free behind it, a character coming into the game is turned.
    static constexpr float RoomNeededAtStart = 0.75f;

    bool IsClimbing() const;
    void TurnBehindTheClimber(float deltaTime);
    void FrameForTheScreen();
    void FaceWhereTheCameraHasRoom();
    hh::Quat RigRotation(float yaw) const;

    float _targetYaw = 0.0f;
    float _targetPitch = 0.0f;
    float _secondsSinceLook = 0.0f;
    float _yawVelocity = 0.0f;
    float _pitchVelocity = 0.0f;
    float _framingPitch = 0.0f;
    bool _headingGiven = false;
    hh::Ref<hh::FollowCamera> _camera;
    hh::Ref<hh::MobileInputs> inputs;
    hh::Ref<AbilityScheduler> _scheduler;
};

} // namespace hh
