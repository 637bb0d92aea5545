/*
 * Chooses on entry between hopping to a ledge below and letting go of the wall. `EnterState` reads
 * the hang weight and, when braced, has `FoundLedgeToDrop` sweep the wall under the hands and
 * store the best ledge in the target fields. The tween and the left hand's target are taken from
 * those fields, so they may be used only after a successful search. Both outcomes stamp
 * `_startTime`, and `Idle` refuses to leave the state until `dropDuration` has passed on the game
 * clock since then.
 */
#include "Assets/Scripts/ClimbState/ClimbDropState.h"

#include "Assets/Scripts/Abilities/ClimbBody.h"
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/ClimbState/IClimbStateHost.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <optional>

namespace hh
{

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
    // Written as a negated less-than so that exactly 0.7 passes; for unit vectors the wall may be
    // turned up to about 45 degrees away from squarely facing the character.
    return !(hh::Vec3::Dot(-wallNormal, forward) < 0.7f);
}

void ClimbDropState::EnterState(ClimbStateContext& context)
{
    IClimbStateHost& climb = *context.climb;
    const float hangWeight = context.animator ? context.animator->GetFloat(HangWeightHash) : 0.0f;
    // The search runs only when braced, because the second operand is skipped otherwise. Without
    // an animator the weight is 0, which counts as braced.
    if (IsBracedForHop(hangWeight) && FoundLedgeToDrop(context))
    {
        CrossFade(context, dropHop);
        climb.DoTween(_targetPosition, _targetRotation, dropDuration, _targetVerticalHit.collider.Get());
        SetLefttHandIK(context);
        climb.StartStateRoutine(ResetIK(context));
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
    IClimbStateHost& climb = *context.climb;
    const float radius = castRadius;
    const hh::Vec3 hands = Hands(context);
    const hh::Vec3 forward = context.transform->Forward();
    const hh::Vec3 back = forward * maxCastingDistance;
    // With the default values the capsule's end centres lie 2.25 m and 0.75 m below the hands, so
    // its upper cap just touches hand level. It starts 1.5 m behind the hands and ends 1.5 m
    // beyond them.
    const LedgeSearch::WallSweep sweep{hands + hh::Vec3::Down() * (maxHeightBelow + radius) - back,
                                       hands + hh::Vec3::Down() * radius - back, radius, forward,
                                       2.0f * maxCastingDistance};
    LedgeSearch::Rules rules;
    rules.probeStartY = hands.y;
    rules.probeRadius = 0.2f;
    rules.probeLength = maxHeightBelow;
    const hh::Vec3 position = context.transform->Position();
    // The ledge most nearly straight below the hanging character wins; the wall below must face it.
    const auto straightBelow = [&](const hh::CastHit& h, const hh::CastHit& v) -> std::optional<float>
    {
        if (!FacesCharacter(h.normal, forward))
        {
            return std::nullopt;
        }
        const hh::Vec3 target = climb.GetCharacterPositionOnLedge(h, v);
        return hh::Vec3::Dot((target - position).Normalized(), hh::Vec3::Down());
    };
    _search.Clear();
    _search.Collect(
        climb.Body(), sweep, rules, [](const hh::CastHit&) { return true; }, straightBelow);
    // The score is the cosine between the way to the target and straight down, 1 being exactly
    // below, so the highest wins.
    const ClimbablePoint* best = _search.Best(LedgeSearch::Pick::Highest);
    if (best == nullptr)
    {
        return false;
    }
    _targetPosition = climb.GetCharacterPositionOnLedge(best->horizontalHit, best->verticalHit);
    _targetRotation = climb.GetCharacterRotationOnLedge(best->horizontalHit);
    _targetHorizontalHit = best->horizontalHit;
    _targetVerticalHit = best->verticalHit;
    return true;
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
    // With the default 0.3 s this waits 0.18 s, so the hands start back before the hop's time is
    // over.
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

} // namespace hh
