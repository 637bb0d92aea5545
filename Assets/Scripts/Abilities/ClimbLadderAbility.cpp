#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"

#include "Assets/Scripts/Abilities/AnimationPass.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/AnimationPose.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

/// The character faces the ladder unless its forward leans further than this along the ladder's outward axis.
constexpr float FacingLadderDot = 0.1f;
/// Share of the climb-off animation's pass after which the climb ends.
constexpr float ClimbOffEndsAt = 0.95f;
constexpr float CrossFadeSeconds = 0.1f;
/// Damping time of the climbing animation's input parameter (seconds).
constexpr float InputDampSeconds = 0.1f;
/// A top steeper than this (the up component of its normal) is not stood on after a climb-off.
constexpr float ClimbOffWalkableNormalY = 0.7f;
/// Part of the climb-off, in normalised time, over which the feet are steered onto the top.
constexpr float ClimbOffMatchStart = 0.1f;
constexpr float ClimbOffMatchEnd = 0.85f;

} // namespace

void ClimbLadderAbility::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    _climbIK = GetComponent<ClimbIK>();
    RequirePart(*this, "ClimbLadderAbility", _mover, "IMover");
    RequirePart(*this, "ClimbLadderAbility", _capsule, "ICapsule");
    _animIDLadderFloat = hh::AnimationController::StringToHash(ladderAnimFloat);
}

bool ClimbLadderAbility::ReadyToRun()
{
    if (!_mover || _mover->IsGrounded())
    {
        _fallingFromDrop = false;
        return false;
    }
    // Rising faster than a climber climbs, the character was launched (a jump): it may jump for a ladder.
    if (_mover->GetVelocity().y > climbSpeed)
    {
        _fallingFromDrop = false;
    }
    return !_fallingFromDrop && FoundLadder();
}

bool ClimbLadderAbility::FoundLadder()
{
    // Trigger colliders are included, so a ladder's volume need not be solid to be found.
    hh::PhysicsWorld::Of(GetScene())
        .OverlapSphere(SearchCentre(), overlapRange, _overlaps, ladderMask, hh::QueryTriggers::Collide);
    for (const hh::Collider* collider : _overlaps)
    {
        Ladder* ladder = collider->GetComponent<Ladder>();
        if (ladder == nullptr || IsBlocked(*ladder))
        {
            continue;
        }
        // The first ladder that passes wins, in the order the query returned them, not the
        // nearest. A failed search leaves the previous `_currentLadder` in place.
        if (CanGrab(*ladder))
        {
            _currentLadder = ladder;
            return true;
        }
    }
    return false;
}

bool ClimbLadderAbility::IsBlocked(const Ladder& ladder) const
{
    // Expired entries may still be in the list, so the age is tested here as well. A ladder
    // dropped at 10.0 s is refused at 11.9 s and accepted from 12.0 s.
    return std::any_of(_blockedLadders.begin(), _blockedLadders.end(),
                       [&](const BlockedLadder& blocked) {
                           return blocked.ladder.Get() == &ladder &&
                                  GameTime() - blocked.time < RegrabBlockSeconds;
                       });
}

bool ClimbLadderAbility::CanGrab(const Ladder& ladder) const
{
    if (!ladder.IsComplete() || !_capsule)
    {
        return false;
    }
    // The climb axis points away from the ladder, so facing it squarely gives -1 and standing
    // side-on gives 0, which still passes. Only a forward within about 84 degrees of the outward
    // axis is refused.
    if (hh::Vec3::Dot(Node().Forward(), ladder.ClimbForward()) > FacingLadderDot)
    {
        return false;
    }
    const float feet = Node().Position().y;
    if (feet < ladder.BottomHeight() - LimitSlack)
    {
        return false;
    }
    // With limits at 0 and 3 m and a 1.8 m capsule, feet from -0.15 m to 1.35 m are accepted.
    return feet + _capsule->GetCapsuleHeight() <= ladder.TopHeight() + LimitSlack;
}

hh::Vec3 ClimbLadderAbility::GetCharPosition() const
{
    const Ladder& ladder = *_currentLadder;
    const hh::Vec3 place = ladder.ClimbPosition() + ladder.ClimbForward() * charOffset;
    float height = std::max(Node().Position().y, ladder.BottomHeight());
    const float capsuleHeight = _capsule->GetCapsuleHeight();
    // Takes back the slack that `CanGrab` allowed: with a top at 3 m and a 1.8 m capsule, feet at
    // 1.3 m are lowered to 1.2 m. Applied after the bottom limit, so the top wins if the two
    // conflict.
    if (ladder.TopHeight() < height + capsuleHeight)
    {
        height = ladder.TopHeight() - capsuleHeight;
    }
    return {place.x, height, place.z};
}

hh::Quat ClimbLadderAbility::GetCharRotation() const
{
    return hh::Quat::LookRotation(-_currentLadder->ClimbForward(), hh::Vec3::Up());
}

void ClimbLadderAbility::OnStartAbility()
{
    const Ladder* ladder = _currentLadder.Get();
    // Nothing has been changed yet at this point; the same conditions make `UpdateAbility` stop
    // the ability.
    if (ladder == nullptr || !ladder->IsComplete() || !_mover || !_capsule)
    {
        return;
    }
    SetAnimationState(ladder->ClimbType() == ClimbUpType::Pipe ? climbPipeAnimState : climbLadderAnimState,
                      CrossFadeSeconds);
    _mover->DisableGravity();
    _weight = 0.0f;
    _step = 1.0f / smoothnessTime;
    // Both ends of the blend are sampled once, before the character is moved, so the path stays
    // fixed while settling.
    _startPosition = Node().Position();
    _startRotation = Node().Rotation();
    _targetPosition = GetCharPosition();
    _targetRotation = GetCharRotation();
    // Left over from an earlier climb, `_climbingUp` would skip settling and go straight to
    // waiting for the climb-off.
    _climbingUp = false;
    _stopDown = false;
    _stopUp = false;
    StartHandIK();
}

void ClimbLadderAbility::UpdateAbility()
{
    const Ladder* ladder = _currentLadder.Get();
    if (ladder == nullptr || !ladder->IsComplete() || !_mover || !_capsule || !_action)
    {
        // The ladder went away under the climber: let go.
        StopAbility();
        return;
    }
    if (_climbingUp)
    {
        MatchClimbOff();
        if (HasClimbedOff())
        {
            StopAbility();
        }
        return;
    }
    PlaceHandsOnLadder();
    if (!IsSettled())
    {
        UpdatePositionOnLadder();
        return;
    }
    Climb();
}

bool ClimbLadderAbility::IsSettled() const
{
    return hh::MathUtil::Approximately(_weight, 1.0f);
}

void ClimbLadderAbility::Climb()
{
    const float input = _action->Move.y;
    float vertical = input;
    CheckVerticalLimits();
    if (vertical < 0.0f && _stopDown)
    {
        vertical = 0.0f;
    }
    if (_stopUp && vertical > 0.0f)
    {
        if (CanClimbOffHere())
        {
            StartClimbingOff();
            return;
        }
        vertical = 0.0f;
    }
    if (_animator)
    {
        _animator->SetFloat(_animIDLadderFloat, vertical, InputDampSeconds, DeltaTime());
    }
    _mover->Move(hh::Vec3::Up() * (vertical * climbSpeed));
    if (input < 0.0f && _mover->IsGrounded())
    {
        StopAbility();
    }
    if (_action->Drop)
    {
        // The block holds even when the stop itself comes too early to be accepted.
        StopAbility();
        BlockLadder();
        _fallingFromDrop = true;
    }
}

bool ClimbLadderAbility::FindClimbOffTop(hh::PhysicsWorld& physics, const Ladder& ladder, float charOffset,
                                         float capsuleHeight, float capsuleRadius, hh::Vec3& outTop)
{
    // The climber stops with its head at the top limit, facing the ladder; the top is looked for straight
    // down over the place beyond it, from above the head to MinClimbOffRise above the feet.
    const float feet = ladder.TopHeight() - capsuleHeight;
    const hh::Vec3 climber = ladder.ClimbPosition() + ladder.ClimbForward() * charOffset;
    const hh::Vec3 beyond = climber - ladder.ClimbForward() * ClimbOffReach;
    const float startHeight = feet + capsuleHeight + capsuleRadius;
    const hh::Vec3 start(beyond.x, startHeight, beyond.z);
    const float probeRadius = capsuleRadius * 0.5f;
    hh::CastHit top;
    if (!physics.SphereCast(start, probeRadius, hh::Vec3::Down(), top, startHeight - (feet + MinClimbOffRise),
                            hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore) ||
        top.normal.y < ClimbOffWalkableNormalY)
    {
        return false;
    }
    outTop = {beyond.x, top.point.y, beyond.z};
    return true;
}

bool ClimbLadderAbility::CanClimbOffHere()
{
    // With collision off the climb-off's root motion went wherever the animation took it: from a top limit
    // set at the top itself it ended inside the tower, and the character was thrown out, fell and grabbed
    // again, over and over. It now starts only towards a top the standing capsule fits on, and is steered
    // onto it.
    if (!_currentLadder->CanClimbTop() ||
        !FindClimbOffTop(hh::PhysicsWorld::Of(GetScene()), *_currentLadder, charOffset,
                         _capsule->GetCapsuleHeight(), _capsule->GetCapsuleRadius(), _climbOffTop))
    {
        return false;
    }
    return _capsule->HasRoomFor(_climbOffTop, _capsule->GetStandingHeight(), _capsule->GetCapsuleRadius(),
                                &_currentLadder->Node());
}

void ClimbLadderAbility::MatchClimbOff()
{
    if (_hasClimbOffMatch || !_animator || _animator->IsInTransition(0) ||
        !_animator->GetCurrentStateInfo(0).IsName(climbUpAnimState))
    {
        return;
    }
    hh::MatchTargetWeightMask mask;
    mask.positionXYZWeight = hh::Vec3::One();
    mask.rotationWeight = 0.0f;
    const float now = _animator->GetCurrentStateInfo(0).normalizedTime;
    _animator->MatchTarget(_climbOffTop, hh::Quat::Identity(), hh::AvatarTarget::Root, mask,
                           std::max(now, ClimbOffMatchStart), ClimbOffMatchEnd);
    _hasClimbOffMatch = true;
}

void ClimbLadderAbility::StartClimbingOff()
{
    _hasClimbOffMatch = false;
    SetAnimationState(climbUpAnimState, CrossFadeSeconds);
    _mover->ApplyRootMotion(hh::Vec3::One(), false);
    _capsule->DisableCollision();
    _climbingUp = true;
    // The climb-off's own pose plants the hands on the top.
    StopHandIK();
}

bool ClimbLadderAbility::HasClimbedOff() const
{
    // Without an animation controller no root motion can carry the character over: end at once.
    if (!_animator)
    {
        return true;
    }
    return HasPlayedPass(*_animator, climbUpAnimState, ClimbOffEndsAt);
}

void ClimbLadderAbility::UpdatePositionOnLadder()
{
    // With 0.12 s of smoothing the step is about 8.33 per second, so a 0.02 s frame adds about
    // 0.167 and the blend takes six such frames.
    _weight = hh::MathUtil::MoveTowards(_weight, 1.0f, _step * DeltaTime());
    _mover->SetPosition(hh::Vec3::Lerp(_startPosition, _targetPosition, _weight));
    Node().SetRotation(hh::Quat::Lerp(_startRotation, _targetRotation, _weight));
}

void ClimbLadderAbility::CheckVerticalLimits()
{
    const Ladder& ladder = *_currentLadder;
    const float feet = Node().Position().y;
    const float head = feet + _capsule->GetCapsuleHeight();
    // With the bottom at 0, the stop sets below 0, holds its value up to 0.15 m and clears above
    // that. Only downward input is held back, so the climber can always leave the band upwards.
    if (feet < ladder.BottomHeight())
    {
        _stopDown = true;
    }
    else if (feet > ladder.BottomHeight() + LimitSlack)
    {
        _stopDown = false;
    }
    // Same scheme measured at the head: with a top at 3 m it sets above 3 m and clears below 2.85
    // m.
    if (ladder.TopHeight() < head)
    {
        _stopUp = true;
    }
    else if (head < ladder.TopHeight() - LimitSlack)
    {
        _stopUp = false;
    }
}

void ClimbLadderAbility::BlockLadder()
{
    const float now = GameTime();
    // Removing this ladder's older entry before adding the new one restarts its block and keeps
    // one entry per ladder. Expired entries and lost ladders go too, so the list does not grow.
    std::erase_if(_blockedLadders,
                  [&](const BlockedLadder& blocked) {
                      return !blocked.ladder || blocked.ladder == _currentLadder ||
                             now - blocked.time >= RegrabBlockSeconds;
                  });
    _blockedLadders.push_back({_currentLadder, now});
}

void ClimbLadderAbility::OnStopAbility()
{
    StopHandIK();
    if (_mover)
    {
        _mover->EnableGravity();
    }
    if (_capsule)
    {
        // Also reached when the climb never got to the climb-off and collision was still on.
        _capsule->EnableCollision();
    }
    if (_mover)
    {
        _mover->StopRootMotion();
    }
}

hh::Vec3 ClimbLadderAbility::SearchCentre() const
{
    return grabReference != nullptr ? grabReference->Position() : Node().Position();
}

void ClimbLadderAbility::StartHandIK()
{
    if (ClimbIK* ik = _climbIK.Get())
    {
        // No held ledge: the hands keep the animation's pose except where the ladder's targets move them.
        ik->UpdateIKReferences(ladderMask, ladderMask, hh::CastHit{});
        ik->RunIK();
    }
}

void ClimbLadderAbility::PlaceHandsOnLadder()
{
    ClimbIK* ik = _climbIK.Get();
    if (ik == nullptr || !_animator)
    {
        return;
    }
    // Each hand goes where the animation reaches, moved along the ladder's outward axis onto its climbing
    // plane, so that the grip meets the rungs or the pipe whatever the climber's distance from them.
    const hh::AnimationPose& pose = _animator->CurrentPose();
    const hh::Vec3 plane = _currentLadder->ClimbPosition();
    const hh::Vec3 outward = _currentLadder->ClimbForward();
    const auto onPlane = [&](hh::PosePoint hand)
    {
        const hh::Vec3 reach = Node().TransformPoint(pose[hand]);
        // Removes only the offset along the outward axis, which must be of unit length. With
        // outward +z and the plane at z = 2, a hand at z = 2.3 moves back 0.3 to z = 2, its x and
        // y unchanged.
        return reach - outward * hh::Vec3::Dot(reach - plane, outward);
    };
    ik->SetLeftHandJumpEffector(onPlane(hh::PosePoint::LeftHand));
    ik->SetRightHandJumpEffector(onPlane(hh::PosePoint::RightHand));
}

void ClimbLadderAbility::StopHandIK()
{
    if (ClimbIK* ik = _climbIK.Get())
    {
        ik->SetLeftHandIKTarget(ClimbIK::TargetHandIK::OnLedge);
        ik->SetRightHandIKTarget(ClimbIK::TargetHandIK::OnLedge);
        ik->StopIK();
    }
}

} // namespace hh
