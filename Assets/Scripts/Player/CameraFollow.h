#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace QUIL::Mobile::Inputs
{
class MobileInputs;
}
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
class CameraFollow : public hh::Component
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

    /// One step of the rig: accumulates the look input into yaw and pitch, wraps and clamps them, and sets
    /// the target's world rotation. Runs after all per-frame updates.
    void CameraRotation();

    /// Wraps lfAngle once by a full turn if it lies beyond ±360 degrees, then clamps it to [lfMin, lfMax].
    static float ClampAngle(float lfAngle, float lfMin, float lfMax);

    float TargetYaw() const { return _targetYaw; }
    float TargetPitch() const { return _targetPitch; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    /// Minimum squared length of the look input that counts.
    static constexpr float _threshold = 0.01f;

    bool IsClimbing() const;
    void TurnBehindTheClimber(float deltaTime);

    float _targetYaw = 0.0f;
    float _targetPitch = 0.0f;
    float _secondsSinceLook = 0.0f;
    float _yawVelocity = 0.0f;
    float _pitchVelocity = 0.0f;
    hh::Ref<QUIL::Mobile::Inputs::MobileInputs> inputs;
    hh::Ref<AbilityScheduler> _scheduler;
};
