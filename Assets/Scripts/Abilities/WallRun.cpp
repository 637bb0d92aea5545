#include "Assets/Scripts/Abilities/WallRun.h"

#include "Assets/Scripts/Abilities/AnimationPass.h"
#include "Assets/Scripts/Collision/WallRunTrigger.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

/// A marker whose outward normal is this close to the character's facing is one it runs away from.
constexpr float AwayFromWallDot = 0.5f;
/// The character must head at least this much along the run direction.
constexpr float AlongRunDot = 0.1f;
/// Share of the wall-run animation's pass after which the run ends.
constexpr float RunEndsAt = 0.95f;
constexpr float CrossFadeSeconds = 0.1f;

} // namespace

void WallRun::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    RequirePart(*this, "WallRun", _mover, "IMover");
    RequirePart(*this, "WallRun", _capsule, "ICapsule");
}

bool WallRun::ReadyToRun()
{
    if (!_mover || _mover->IsGrounded())
    {
        return false;
    }
    if (_mover->GetVelocity().y <= MinimumRisingSpeed)
    {
        return false;
    }
    return FoundWall();
}

bool WallRun::FoundWall()
{
    _wall = nullptr;
    if (!_capsule)
    {
        return false;
    }
    const float radius = _capsule->GetCapsuleRadius();
    const float height = _capsule->GetCapsuleHeight();
    const hh::Vec3 position = Node().Position();
    hh::PhysicsWorld::Of(GetScene())
        .OverlapCapsule(position + hh::Vec3::Up() * radius, position + hh::Vec3::Up() * (height - radius),
                        radius, _overlaps, wallRunMask, hh::QueryTriggers::Collide);
    for (const hh::Collider* collider : _overlaps)
    {
        WallRunTrigger* wall = collider->GetComponent<WallRunTrigger>();
        if (wall != nullptr && IsAcceptable(*wall))
        {
            _wall = wall;
            return true;
        }
    }
    return false;
}

bool WallRun::IsAcceptable(const WallRunTrigger& wall) const
{
    const hh::SceneNode* contact = wall.WallContact();
    if (contact == nullptr)
    {
        return false;
    }
    const hh::Vec3 forward = Node().Forward();
    if (hh::Vec3::Dot(contact->Forward(), forward) >= AwayFromWallDot)
    {
        return false;
    }
    return hh::Vec3::Dot(wall.WallMoveDirection(), forward) > AlongRunDot;
}

void WallRun::OnStartAbility()
{
    _weight = 0.0f;
    _step = 1.0f / smoothnessTime;
    _startPos = Node().Position();
    _startRot = Node().Rotation();
    const WallRunTrigger* wall = _wall.Get();
    if (wall == nullptr || !_mover)
    {
        // Started without a marker (a scheduler that did not ask first): stand where it is, and end.
        _targetPos = _startPos;
        _targetRot = _startRot;
        _runDirection = hh::Vec3::Zero();
        return;
    }
    const hh::SceneNode& contact = *wall->WallContact();
    _targetPos = contact.Position() + contact.Forward() * offsetFromWall;
    _targetPos.y = _startPos.y;
    _runDirection = wall->WallMoveDirection();
    _targetRot = hh::Quat::LookRotation(_runDirection, hh::Vec3::Up());
    _mover->DisableGravity();
    SetAnimationState(wallRunAnimState, CrossFadeSeconds);
    if (_animator)
    {
        _animator->SetBool(mirrorBoolParameter, wall->IsRightMove());
    }
}

void WallRun::UpdateAbility()
{
    if (!_mover)
    {
        return;
    }
    // A marker that turns carries the run with it; one that loses its direction node leaves the last one.
    const WallRunTrigger* wall = _wall.Get();
    if (wall != nullptr && wall->WallMoveDirection() != hh::Vec3::Zero())
    {
        _runDirection = wall->WallMoveDirection();
    }
    _mover->Move(_runDirection * wallRunSpeed);
    if (!IsSettled())
    {
        Settle();
        return;
    }
    if (HasRunItsAnimation())
    {
        StopAbility();
    }
}

bool WallRun::IsSettled() const
{
    return hh::MathUtil::Approximately(_weight, 1.0f);
}

void WallRun::Settle()
{
    _weight = hh::MathUtil::MoveTowards(_weight, 1.0f, _step * DeltaTime());
    _mover->SetPosition(hh::Vec3::Lerp(_startPos, _targetPos, _weight));
    Node().SetRotation(hh::Quat::Lerp(_startRot, _targetRot, _weight));
}

bool WallRun::HasRunItsAnimation() const
{
    // Without an animation controller there is no pass to wait for, and a run with gravity off must end.
    if (!_animator)
    {
        return true;
    }
    return HasPlayedPass(*_animator, wallRunAnimState, RunEndsAt);
}

void WallRun::OnStopAbility()
{
    if (_mover)
    {
        _mover->EnableGravity();
    }
}

} // namespace hh
