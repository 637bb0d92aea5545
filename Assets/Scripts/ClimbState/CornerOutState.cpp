#include "Assets/Scripts/ClimbState/CornerOutState.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace
{

constexpr hh::Rgba DebugColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};

} // namespace

bool CornerOutState::LooksBackAtCharacter(const hh::Vec3& forward, const hh::Vec3& wallNormal)
{
    return -hh::Vec3::Dot(forward, wallNormal) > 0.5f;
}

void CornerOutState::EnterState(ClimbStateContext& context)
{
    if (!CanCornerOut(context))
    {
        Idle(context);
        return;
    }
    context.climb->DoTween(_targetPosition, _targetRotation, cornerDuration, _targetCollider.Get());
    _startTime = SceneOf(context).Clock().Time();
    CrossFade(context, cornerSide == CornerSide::Left ? leftCornerOut : rightCornerOut);
}

bool CornerOutState::CanCornerOut(ClimbStateContext& context)
{
    ClimbAbility& climb = *context.climb;
    const float sign = cornerSide == CornerSide::Right ? 1.0f : -1.0f;
    const hh::Vec3 right = context.transform->Right();
    const hh::Vec3 start = Hands(context) + right * sign * castSideDistance + context.transform->Forward();
    const float offset = castHeight * 0.5f - castRadius;
    const hh::Vec3 p1 = start + hh::Vec3::Down() * offset;
    const hh::Vec3 p2 = start + hh::Vec3::Up() * offset;
    const hh::Vec3 direction = -right * sign;
    climb.DrawCapsule(p1, p2, castRadius, DebugColor, 0.0f);
    climb.DrawCapsule(p1 + direction, p2 + direction, castRadius, DebugColor, 0.0f);

    hh::PhysicsWorld::Of(SceneOf(context))
        .CapsuleCastAll(p1, p2, castRadius, direction, _wallHits, castSideDistance, climb.ClimbMask(),
                        hh::QueryTriggers::Collide);
    _candidates.clear();
    for (const hh::CastHit& wall : _wallHits)
    {
        if (wall.distance != 0.0f && wall.collider)
        {
            CollectCandidates(context, wall);
        }
    }
    if (_candidates.empty())
    {
        return false;
    }

    std::sort(_candidates.begin(), _candidates.end(),
              [](const ClimbablePoint& a, const ClimbablePoint& b) { return a.factor < b.factor; });
    const ClimbablePoint& best = _candidates.front();
    _targetPosition = climb.GetCharacterPositionOnLedge(best.horizontalHit, best.verticalHit);
    _targetRotation = climb.GetCharacterRotationOnLedge(best.horizontalHit);
    _targetCollider = best.verticalHit.collider;
    return true;
}

void CornerOutState::CollectCandidates(ClimbStateContext& context, const hh::CastHit& wall)
{
    ClimbAbility& climb = *context.climb;
    const hh::Vec3 probeStart{wall.point.x, Hands(context).y + climb.SphereCastHeight(), wall.point.z};
    hh::PhysicsWorld::Of(SceneOf(context))
        .SphereCastAll(probeStart, climb.SphereCastRadius(), hh::Vec3::Down(), _topHits,
                       climb.SphereCastHeight() + 1.0f, climb.ClimbMask(), hh::QueryTriggers::Collide);
    const hh::Vec3 position = context.transform->Position();
    const hh::Vec3 forward = context.transform->Forward();
    for (const hh::CastHit& top : _topHits)
    {
        if (top.distance == 0.0f || top.collider != wall.collider)
        {
            continue;
        }
        hh::CastHit h = wall;
        hh::CastHit v = top;
        SnapToGrabPoint(h, v);
        if (LooksBackAtCharacter(forward, h.normal) || !climb.PositionFreeToClimb(h, v))
        {
            continue;
        }
        const float distance = (climb.GetCharacterPositionOnLedge(h, v) - position).Length();
        _candidates.push_back(ClimbablePoint{h, v, distance});
        climb.DrawSphere(v.point, 0.1f, DebugColor, 0.0f);
    }
}

void CornerOutState::Idle(ClimbStateContext& context)
{
    if (IsTurning(context))
    {
        return;
    }
    context.SetState(context.Idle);
}

void CornerOutState::ExitState(ClimbStateContext&) {}

bool CornerOutState::IsTurning(const ClimbStateContext& context) const
{
    return SceneOf(context).Clock().Time() - _startTime < cornerDuration;
}
