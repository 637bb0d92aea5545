#include "Assets/Scripts/ClimbState/ClimbDropState.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace
{

const int HangWeightHash = hh::AnimationController::StringToHash("HangWeight");

} // namespace

bool ClimbDropState::IsBracedForHop(float hangWeight)
{
    return hangWeight < 0.6f;
}

bool ClimbDropState::FacesCharacter(const hh::Vec3& wallNormal, const hh::Vec3& forward)
{
    return !(hh::Vec3::Dot(-wallNormal, forward) < 0.7f);
}

void ClimbDropState::EnterState(ClimbStateContext& context)
{
    ClimbAbility& climb = *context.climb;
    const float hangWeight = context.animator ? context.animator->GetFloat(HangWeightHash) : 0.0f;
    if (IsBracedForHop(hangWeight) && FoundLedgeToDrop(context))
    {
        CrossFade(context, dropHop);
        climb.DoTween(_targetPosition, _targetRotation, dropDuration, _targetVerticalHit.collider.Get());
        SetLefttHandIK(context);
        climb.StartRoutine(ResetIK(context));
    }
    else
    {
        // The climb ability's stop pushes the character down because the awaited state is a drop.
        CrossFade(context, dropToFall);
        climb.FinishAfterAnimation(dropToFall, 0.9f);
        climb.BlockCurrentLedge();
    }
    _startTime = SceneOf(context).Clock().Time();
}

bool ClimbDropState::FoundLedgeToDrop(ClimbStateContext& context)
{
    ClimbAbility& climb = *context.climb;
    const float radius = castRadius;
    const hh::Vec3 hands = Hands(context);
    const hh::Vec3 back = context.transform->Forward() * maxCastingDistance;
    const hh::Vec3 p1 = hands + hh::Vec3::Down() * (maxHeightBelow + radius) - back;
    const hh::Vec3 p2 = hands + hh::Vec3::Down() * radius - back;
    hh::PhysicsWorld::Of(SceneOf(context))
        .CapsuleCastAll(p1, p2, radius, context.transform->Forward(), _wallHits, 2.0f * maxCastingDistance,
                        climb.ClimbMask(), hh::QueryTriggers::Collide);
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
              [](const ClimbablePoint& a, const ClimbablePoint& b) { return a.factor > b.factor; });
    const ClimbablePoint& best = _candidates.front();
    _targetPosition = climb.GetCharacterPositionOnLedge(best.horizontalHit, best.verticalHit);
    _targetRotation = climb.GetCharacterRotationOnLedge(best.horizontalHit);
    _targetHorizontalHit = best.horizontalHit;
    _targetVerticalHit = best.verticalHit;
    return true;
}

void ClimbDropState::CollectCandidates(ClimbStateContext& context, const hh::CastHit& wall)
{
    ClimbAbility& climb = *context.climb;
    const hh::Vec3 probeStart{wall.point.x, Hands(context).y, wall.point.z};
    hh::PhysicsWorld::Of(SceneOf(context))
        .SphereCastAll(probeStart, 0.2f, hh::Vec3::Down(), _topHits, maxHeightBelow, climb.ClimbMask(),
                       hh::QueryTriggers::Collide);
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
        if (!climb.PositionFreeToClimb(h, v) || !FacesCharacter(h.normal, forward))
        {
            continue;
        }
        const hh::Vec3 target = climb.GetCharacterPositionOnLedge(h, v);
        _candidates.push_back(
            ClimbablePoint{h, v, hh::Vec3::Dot((target - position).Normalized(), hh::Vec3::Down())});
    }
}

void ClimbDropState::SetLefttHandIK(ClimbStateContext& context)
{
    if (context.ik)
    {
        context.ik->SetLeftHandJumpEffector(_targetVerticalHit.point);
    }
}

hh::Routine ClimbDropState::ResetIK(ClimbStateContext& context)
{
    co_await hh::WaitSeconds{dropDuration * 0.6f};
    HandsBackToLedge(context);
}

void ClimbDropState::Idle(ClimbStateContext& context)
{
    if (SceneOf(context).Clock().Time() - _startTime < dropDuration)
    {
        return;
    }
    context.SetState(context.Idle);
}

void ClimbDropState::ExitState(ClimbStateContext&)
{
    _startTime = 0.0f;
}
