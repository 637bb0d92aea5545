#include "Assets/Scripts/ClimbState/CornerInState.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace
{

constexpr hh::Rgba SweepColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr hh::Rgba LabelColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr hh::Rgba TopColor{1.0f, 0.0f, 1.0f, 1.0f};

} // namespace

bool CornerInState::PushesIntoCorner(float inputX)
{
    return std::fabs(inputX) > 0.5f;
}

bool CornerInState::FacesCharacter(const hh::Vec3& forward, const hh::Vec3& wallNormal)
{
    return hh::Vec3::Dot(forward, wallNormal) < -0.7f;
}

bool CornerInState::IsFlatEnough(const hh::Vec3& topNormal)
{
    return !(topNormal.y < 0.4f);
}

void CornerInState::EnterState(ClimbStateContext& context)
{
    if (IsTurning(context))
    {
        return;
    }
    if (!PushesIntoCorner(context.input.x) || !FoundLedge(context))
    {
        context.SetState(context.Idle);
        return;
    }

    const hh::CastHit& h = _targetPoint->horizontalHit;
    const hh::CastHit& v = _targetPoint->verticalHit;
    context.climb->DoTween(context.climb->GetCharacterPositionOnLedge(h, v),
                           context.climb->GetCharacterRotationOnLedge(h), cornerDuration, h.collider.Get());
    CrossFade(context, context.input.x > 0.0f ? rightCornerIn : leftCornerIn);
    _startTime = SceneOf(context).Clock().Time();
}

bool CornerInState::FoundLedge(ClimbStateContext& context)
{
    ClimbAbility& climb = *context.climb;
    const hh::Vec3 side = context.transform->Right() * (context.input.x > 0.0f ? 1.0f : -1.0f);
    const hh::Vec3 hands = Hands(context);
    const float offset = capsuleHeight * 0.5f - castRadius;
    const hh::Vec3 p1 = hands + hh::Vec3::Down() * offset;
    const hh::Vec3 p2 = hands + hh::Vec3::Up() * offset;
    const hh::Vec3 travel = side * castSideDistance;

    climb.DrawCapsule(p1, p2, castRadius, SweepColor, 0.0f);
    climb.DrawCapsule(p1 + travel, p2 + travel, castRadius, SweepColor, 0.0f);
    climb.DrawLabel("Corner In Cast [Start]", hands, LabelColor, 0.0f);
    climb.DrawLabel("Corner In Cast [End]", hands + travel, LabelColor, 0.0f);

    hh::PhysicsWorld::Of(SceneOf(context))
        .CapsuleCastAll(p1, p2, castRadius, side, _wallHits, castSideDistance, climb.ClimbMask(),
                        hh::QueryTriggers::Collide);
    for (const hh::CastHit& wall : _wallHits)
    {
        if (wall.distance == 0.0f || !wall.collider)
        {
            continue;
        }
        climb.DrawLabel("Corner In Cast Hit found", wall.point, LabelColor, 0.0f);
        if (FacesCharacter(context.transform->Forward(), wall.normal))
        {
            continue;
        }
        if (TestWallHit(context, wall))
        {
            return true;
        }
    }
    return false;
}

bool CornerInState::TestWallHit(ClimbStateContext& context, const hh::CastHit& wall)
{
    ClimbAbility& climb = *context.climb;
    const hh::Vec3 probeStart{wall.point.x, Hands(context).y + 1.0f, wall.point.z};
    hh::PhysicsWorld::Of(SceneOf(context))
        .SphereCastAll(probeStart, castRadius, hh::Vec3::Down(), _topHits, 1.5f, climb.ClimbMask(),
                       hh::QueryTriggers::Collide);
    for (const hh::CastHit& top : _topHits)
    {
        if (top.distance == 0.0f || top.collider != wall.collider)
        {
            continue;
        }
        climb.DrawSphere(top.point, 0.1f, TopColor, 0.0f);
        if (!IsFlatEnough(top.normal))
        {
            continue;
        }
        hh::CastHit h = wall;
        hh::CastHit v = top;
        SnapToGrabPoint(h, v);
        if (climb.PositionFreeToClimb(h, v))
        {
            _targetPoint = ClimbablePoint{h, v, 0.0f};
            return true;
        }
    }
    return false;
}

void CornerInState::Idle(ClimbStateContext& context)
{
    if (IsTurning(context))
    {
        return;
    }
    context.SetState(context.Idle);
}

void CornerInState::ExitState(ClimbStateContext&) {}

bool CornerInState::IsTurning(const ClimbStateContext& context) const
{
    return SceneOf(context).Clock().Time() - _startTime < cornerDuration;
}
