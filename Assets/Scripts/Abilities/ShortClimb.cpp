#include "Assets/Scripts/Abilities/ShortClimb.h"

#include "Assets/Scripts/Components/CastDebug.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

namespace
{
/// Part of the climb, in normalised time, during which the feet are steered onto the top.
constexpr float MatchStartTime = 0.15f;
constexpr float MatchEndTime = 0.42f;
/// The climb ends once its current pass has played past this.
constexpr float ClimbedTime = 0.95f;
/// How long the debug marks stay (seconds).
constexpr float DebugDuration = 3.0f;
constexpr hh::Rgba TopHitColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr hh::Rgba MatchTargetColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
} // namespace

void ShortClimb::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    _debug = GetComponent<CastDebug>();
    RequirePart(*this, "ShortClimb", _mover, "IMover");
    RequirePart(*this, "ShortClimb", _capsule, "ICapsule");
}

bool ShortClimb::ReadyToRun()
{
    if (!_mover || !_capsule || _mover->IsGrounded())
    {
        return false;
    }
    return HasShortClimb();
}

bool ShortClimb::HasShortClimb()
{
    hh::CastHit wall;
    if (!IsPresent(Node().Position()) || !FindWall(wall) || !FindTop(wall))
    {
        return false;
    }
    _targetHit.normal = hh::Vec3(wall.normal.x, 0.0f, wall.normal.z).Normalized();
    // The climb ends standing on the top: under a slab too low for that, the capsule would come back on
    // inside it, be pushed out in front of the wall and climb again, for ever.
    if (!_capsule->HasRoomFor(MatchPosition(), _capsule->GetStandingHeight(), _capsule->GetCapsuleRadius()))
    {
        return false;
    }
    if (CastDebug* debug = _debug.Get())
    {
        debug->DrawSphere(_targetHit.point, 0.1f, TopHitColor, DebugDuration);
    }
    return true;
}

bool ShortClimb::FindWall(hh::CastHit& wall)
{
    const hh::Vec3 position = Node().Position();
    // With the default sizes the sphere centres lie 0.7 and 0.8 above the feet, so the capsule
    // covers heights 0.5 to 1.0.
    return hh::PhysicsWorld::Of(GetScene())
        .CapsuleCast(position + hh::Vec3::Up() * (minClimbHeight + capsuleCastRadius),
                     position + hh::Vec3::Up() * (capsuleCastHeight - capsuleCastRadius), capsuleCastRadius,
                     Node().Forward(), wall, overlapRadius, shortClimbMask, hh::QueryTriggers::Collide);
}

bool ShortClimb::FindTop(const hh::CastHit& wall)
{
    // From the highest reachable top down to the lowest: a wall that rises above the reach holds the
    // sphere's start, which a first-hit cast never reports.
    const hh::Vec3 above(wall.point.x, Node().Position().y + maxClimbHeight + capsuleCastRadius,
                         wall.point.z);
    // With the defaults the sphere's centre travels from 1.7 down to 0.7 above the feet, so its
    // lowest point sweeps from 1.5 to 0.5.
    return hh::PhysicsWorld::Of(GetScene())
        .SphereCast(above, capsuleCastRadius, hh::Vec3::Down(), _targetHit, maxClimbHeight - minClimbHeight,
                    shortClimbMask, hh::QueryTriggers::Collide);
}

bool ShortClimb::IsPresent(const hh::Vec3& position)
{
    return hh::PhysicsWorld::Of(GetScene())
        .CheckSphere(position + hh::Vec3::Up() * overlapRadius, overlapRadius, shortClimbMask,
                     hh::QueryTriggers::Collide);
}

void ShortClimb::OnStartAbility()
{
    if (!_mover || !_capsule)
    {
        return;
    }
    _capsule->DisableCollision();
    _mover->DisableGravity();
    _mover->ApplyRootMotion(hh::Vec3::One(), false);
    _mover->StopMovement();
    if (_animator)
    {
        _animator->CrossFadeInFixedTime(shortClimbAnimState, 0.1f);
    }
    _hasMatchTarget = false;
    // Without this, a state seen in the previous climb would count as played out while the new
    // cross-fade has yet to make it current.
    _playout.Reset();
}

void ShortClimb::UpdateAbility()
{
    if (!_animator)
    {
        return;
    }
    // Asked before the transition and name checks, since both return early and would keep the
    // climb going once the next state has taken over.
    if (_playout.HasPlayedOut(*_animator, shortClimbAnimState))
    {
        StopAbility();
        return;
    }
    if (_animator->IsInTransition(0))
    {
        return;
    }
    const hh::AnimatorStateInfo state = _animator->GetCurrentStateInfo(0);
    if (!state.IsName(shortClimbAnimState))
    {
        return;
    }
    const float pass = hh::MathUtil::Clamp01(state.normalizedTime - std::floor(state.normalizedTime));
    // The flag outlasts the matching itself, so the target is not set again after the match window
    // closes at 0.42.
    if (!_animator->IsMatchingTarget() && !_hasMatchTarget)
    {
        StartMatching();
    }
    // Past it, not at it.
    if (pass > ClimbedTime)
    {
        StopAbility();
    }
}

hh::Vec3 ShortClimb::MatchPosition() const
{
    const float radius = _capsule ? _capsule->GetCapsuleRadius() : 0.0f;
    // The normal points out of the wall, so subtracting it moves inwards: with radius 0.4, normal
    // (0, 0, -1) and a hit at z = 2, the target is z = 2.2.
    return _targetHit.point - _targetHit.normal * (radius * 0.5f);
}

void ShortClimb::StartMatching()
{
    const hh::Vec3 target = MatchPosition();
    hh::MatchTargetWeightMask mask;
    mask.positionXYZWeight = hh::Vec3::One();
    // With no weight on rotation, the identity passed below does not turn the character.
    mask.rotationWeight = 0.0f;
    _animator->MatchTarget(target, hh::Quat::Identity(), hh::AvatarTarget::Root, mask, MatchStartTime,
                           MatchEndTime);
    _hasMatchTarget = true;
    DrawMatchTarget(target);
}

void ShortClimb::DrawMatchTarget(const hh::Vec3& target)
{
    CastDebug* debug = _debug.Get();
    if (debug == nullptr || !_capsule)
    {
        return;
    }
    const float radius = _capsule->GetCapsuleRadius();
    const float height = _capsule->GetCapsuleHeight();
    debug->DrawCapsule(target + hh::Vec3::Up() * radius, target + hh::Vec3::Up() * (height - radius), radius,
                       MatchTargetColor, DebugDuration);
    debug->DrawLabel("Short Climb: target position", _targetHit.point + hh::Vec3::Up(), MatchTargetColor,
                     DebugDuration);
}

void ShortClimb::OnStopAbility()
{
    if (!_mover || !_capsule)
    {
        return;
    }
    _capsule->EnableCollision();
    _mover->EnableGravity();
    _mover->StopRootMotion();
    _mover->StopMovement();
}

} // namespace hh
