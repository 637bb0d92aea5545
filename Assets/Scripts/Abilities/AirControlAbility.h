#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class IDamage;
class IMover;

class CharacterController;
class GameObject;

/// The ability that is current whenever the character is off the ground, and the one that jumps. A jump
/// launches at the speed that reaches `jumpHeight` under the motor's gravity; in flight the character keeps
/// the horizontal speed it left the ground with while the stick bends the flight direction (and the facing)
/// over about `airControl` seconds. It tracks the highest point of the flight and, on touching ground, either
/// ends or, after a fall of `heightForHardLand` or more, plays a hard landing that hurts through `IDamage`
/// in proportion to the height fallen (200 points at `heightForKillOnLand`).
class AirControlAbility : public AbstractAbility
{
public:
    /// Animation state of the jump.
    std::string animJumpState = "Air.Jump";
    /// Animation state when falling without a jump.
    std::string animFallState = "Air.Falling";
    /// Animation state of a hard landing; it must drive root motion for the landing to move the character.
    std::string animHardLandState = "Air.Hard Land";
    /// Apex height of a jump above the take-off (metres).
    float jumpHeight = 1.2f;
    /// Smoothing time with which the flight direction follows the stick and the character turns (seconds).
    float airControl = 0.5f;
    /// Fall height from which a landing is hard (metres).
    float heightForHardLand = 3.0f;
    /// Fall height at which a hard landing deals 200 damage points (metres).
    float heightForKillOnLand = 7.0f;
    /// Fired once per landing (the landing sound listens).
    hh::LevelEvent OnLanded;
    /// Fired when a jump leaves the ground (the jump sound listens); not for walking off an edge.
    hh::LevelEvent OnJumped;
    /// Fired at a hard landing, after `OnLanded` (the vibration listens).
    hh::LevelEvent OnLandedHard;

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

protected:
    void Awake() override;
    /// Remembers, while another ability carries the character, where it last stood on the ground.
    void Update() override;

private:
    void PerformJump();
    void RotateCharacter();
    void LandHard(float fallHeight);
    bool HasLanded() const;
    bool HardLandingHasPlayed();
    float FallStartHeight() const;
    float CameraYaw() const;

    hh::Ref<IMover> _mover;
    hh::Ref<IDamage> _damage;
    /// Horizontal speed kept through the flight (m/s).
    float _startSpeed = 0.0f;
    /// Flight direction in stick coordinates: x along the camera's right, y along its flattened forward.
    hh::Vec2 _startInput;
    hh::Vec2 _inputVel;
    float _angleVel = 0.0f;
    /// Yaw being turned to (degrees).
    float _targetRotation = 0.0f;
    /// The main camera's object (its node gives the axes).
    hh::Ref<hh::GameObject> _camera;
    /// Highest world height reached during this air phase (metres).
    float _highestPosition = 0.0f;
    bool _hardLanding = false;
    /// The hard landing's animation state has been current (or the target of a transition) since it began.
    bool _hardLandingEntered = false;
    /// The capsule, read for where the character stands.
    hh::Ref<hh::CharacterController> _controller;
    /// World height at which the character last stood on the face of a walkable surface (metres), and
    /// whether it still counts: frames off the ground under another ability (climbing, a ladder) end it.
    float _standingHeight = 0.0f;
    bool _hasStandingHeight = false;
    int _framesOffGround = 0;
};

} // namespace hh
