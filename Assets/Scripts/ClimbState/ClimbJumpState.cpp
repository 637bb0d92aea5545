/*
 * Finds a ledge to jump to from the hanging position and carries the character there, or launches
 * it off the wall. `EnterState` fixes the direction first, then the cast methods gather scored
 * candidates in `_search`, and `FoundBestLedge` copies the winner into the target fields that the
 * animation, hand and tween steps read. A hop tweens at once, while a jump back waits in a routine
 * for its animation to reach the launch moment. With no candidate, a free side hop, a jump off the
 * wall or a return to idle follows. `_hasJump`, `_startTime` and `_targetDuration` together lock
 * further moves while a jump runs.
 */
#include "Assets/Scripts/ClimbState/ClimbJumpState.h"

#include "Assets/Scripts/Abilities/ClimbBody.h"
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/ClimbState/IClimbStateHost.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

constexpr hh::Rgba FoundColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr hh::Rgba BackSearchColor{1.0f, 0.0f, 0.0f, 1.0f};

const int HangWeightHash = hh::AnimationController::StringToHash("HangWeight");
const int MirrorHash = hh::AnimationController::StringToHash("Mirror");

void SetMirror(const ClimbStateContext& context, bool mirror)
{
    if (context.animator)
    {
        context.animator->SetBool(MirrorHash, mirror);
    }
}

bool IsIgnoredTag(const IClimbStateHost& climb, const hh::Collider& collider)
{
    const auto& tags = climb.IgnoreTags();
    return std::find(tags.begin(), tags.end(), collider.GetGameObject().Tag()) != tags.end();
}

} // namespace

bool ClimbJumpState::ChoosesJumpBack(const hh::Vec3& forward, hh::Vec2 input, float hangWeight)
{
    // For a unit `forward` the dot product is just `-input.y`, so the stick must be pulled below
    // -0.85: -0.9 jumps back, -0.8 does not. The character must also be braced.
    return hh::Vec3::Dot(-forward, forward * input.y) > 0.85f && hangWeight < 0.6f;
}

bool ClimbJumpState::SearchesSideways(float inputX)
{
    return !(std::fabs(inputX) < 0.1f);
}

float ClimbJumpState::MaxHopDistance(float hangWeight) const
{
    // Hanging free halves the reach. A weight of exactly 0.6 still gets the full distance here,
    // although `ChoosesJumpBack` already refuses it.
    return hangWeight > 0.6f ? maxJumpDistance * 0.5f : maxJumpDistance;
}

bool ClimbJumpState::IsWithinReach(float distance, float heightDifference, float hangWeight,
                                   float maxDistanceAllowed) const
{
    const bool freeHang = hangWeight > 0.6f;
    // The lower limit drops ledges so close that the hop would lead back to about where the
    // character hangs. Braced it is a fixed 0.2 m; hanging free it follows `minJumpDistance`.
    const float minimum = freeHang ? minJumpDistance * 0.5f : 0.2f;
    if (distance > maxDistanceAllowed || distance < minimum)
    {
        return false;
    }
    // Only a free hang limits the height difference, upward and downward alike; braced, the
    // distance alone decides.
    return !(freeHang && std::fabs(heightDifference) > maxHangHeightJump);
}

bool ClimbJumpState::MatchesDirection(float alignment)
{
    // With a full-length input, 0.3 allows about 72 degrees between the stick and the ledge. The
    // input is not normalised, so a weaker push narrows this: at length 0.5 the cosine must be at
    // least 0.6, about 53 degrees. A centred stick gives 0 and matches nothing.
    return !(alignment < 0.3f);
}

bool ClimbJumpState::FacesAwayFromBack(const hh::Vec3& wallNormal, const hh::Vec3& forward)
{
    return hh::Vec3::Dot(wallNormal, forward) < -0.1f;
}

bool ClimbJumpState::PushesForFreeSideHop(float inputX)
{
    return std::fabs(inputX) > 0.4f;
}

ClimbJumpState::HopKind ClimbJumpState::ChooseHop(const hh::Vec3& direction, const hh::Vec3& right)
{
    // Sideways is tested first, so a diagonal target counts as a side hop: a direction 0.35 to the
    // right and 0.94 up is `Right`, not `Up`. A target with no height difference and little
    // sideways share falls to `Down`.
    const float side = hh::Vec3::Dot(direction, right);
    if (std::fabs(side) > 0.3f)
    {
        return side > 0.0f ? HopKind::Right : HopKind::Left;
    }
    return hh::Vec3::Dot(direction, hh::Vec3::Up()) > 0.0f ? HopKind::Up : HopKind::Down;
}

void ClimbJumpState::EnterState(ClimbStateContext& context)
{
    // Needed here as well as in `ExitState`, because `Jump` enters again without leaving the state
    // and old candidates would compete with the new ones.
    _search.Clear();
    // Must be set before any cast: `ScoreCandidate` scores by it and `FoundBestLedge` picks the
    // lowest or the highest score by it.
    _jumpBack = ChoosesJumpBack(context.transform->Forward(), context.input, HangWeight(context));
    if (_jumpBack)
    {
        CastLedgesBack(context);
    }
    else
    {
        // Both searches add to the same candidates, so a ledge on the wall ahead and one found
        // sideways compete by score.
        CastLedgesForward(context);
        CastLedgesHorizontal(context);
    }

    _hasJump = FoundBestLedge(context);
    if (_hasJump)
    {
        StartHopOrJump(context);
        return;
    }
    if (_jumpBack)
    {
        JumpOffTheWall(context);
        return;
    }
    if (!TryFreeSideHop(context))
    {
        // Nothing to jump to and no free hop allowed, so the request is dropped and the character
        // goes on hanging.
        context.SetState(context.Idle);
    }
}

void ClimbJumpState::StartHopOrJump(ClimbStateContext& context)
{
    // Comes first because it sets `_targetDuration`, which both the hand routine and the tween
    // use.
    SetAnimation(context);
    context.climb->StartStateRoutine(ResetIK(context));
    if (!_jumpBack)
    {
        context.climb->DoTween(_targetPos, _targetRot, _targetDuration, _chosen.verticalHit.collider.Get());
        context.climb->ResetClimbVars();
        _startTime = GameTime(context);
        return;
    }
    // No tween yet: the character is held out of the climb's transform update until the routine
    // reaches the launch moment and turns the update on again.
    context.climb->DisableTransformUpdate();
    context.climb->StartStateRoutine(WaitJumpBackAnimation(0.62f, context));
}

bool ClimbJumpState::TryFreeSideHop(ClimbStateContext& context)
{
    const hh::Collider* held = context.climb->CurrentCollider();
    if (held == nullptr)
    {
        return false;
    }
    const Ledge* ledge = held->GetGameObject().GetComponent<Ledge>();
    // The held ledge must allow it and the stick must be pushed past 0.4 to the side, so a slight
    // tilt does not throw the character off.
    if (ledge == nullptr || !ledge->CanFreelyJump() || !PushesForFreeSideHop(context.input.x))
    {
        return false;
    }

    CrossFade(context, "Climb.Hop Side");
    // One animation serves both sides; it is mirrored for a hop to the left.
    SetMirror(context, context.input.x < 0.0f);
    context.climb->FinishAfterAnimation("Climb.Hop Side", 0.4f);
    context.climb->DisableTransformUpdate();
    context.climb->BlockCurrentLedge();
    const float side = context.input.x > 0.0f ? 1.0f : -1.0f;
    context.climb->StartStateRoutine(
        LaunchSideways(context, context.transform->Right() * side * 6.0f + hh::Vec3::Up() * 4.0f));
    // Marks a jump as running although no ledge was found; without it `IsLocked` would let other
    // moves in at once.
    _hasJump = true;
    _startTime = GameTime(context);
    _targetDuration = horizontalHopDuration;
    return true;
}

void ClimbJumpState::JumpOffTheWall(ClimbStateContext& context)
{
    CrossFade(context, jumpBackState);
    context.climb->FinishAfterAnimation(jumpBackState, 0.9f);
    _hasJump = true;
    context.climb->DisableTransformUpdate();
    // Kept now, so that the launch goes away from the wall as it was faced at the start, however
    // the character is turned when the routine gets there.
    _jumpBackDirection = -context.transform->Forward();
    // The duration is left as the last jump set it; the routine sets it at the launch.
    context.climb->StartStateRoutine(WaitJumpBackAnimation(0.6f, context));
}

void ClimbJumpState::CastLedgesOnDirection(ClimbStateContext& context, hh::Vec3 center,
                                           hh::Vec3 castDirection, float maxdistance, hh::Vec3 inputDirection,
                                           float maxDistanceAllowed)
{
    IClimbStateHost& climb = *context.climb;
    const float radius = capsuleCastRadius;
    // The end centres are pulled in by the radius, so the capsule with its caps spans exactly
    // `minHeight` to `maxHeight` around `center`.
    const LedgeSearch::WallSweep sweep{center + hh::Vec3::Up() * (minHeight + radius),
                                       center + hh::Vec3::Up() * (maxHeight - radius), radius, castDirection,
                                       maxdistance};
    climb.Debug().Capsule(sweep.bottom, sweep.top, radius, debugColor, 2.0f);

    LedgeSearch::Rules rules;
    rules.probeStartY = sweep.top.y;
    rules.probeRadius = climb.SphereCastRadius();
    // For a negative `minHeight` this is the full height of the swept band, so a probe from the
    // upper centre gets past its lower edge.
    rules.probeLength = maxHeight + std::fabs(minHeight);
    rules.minTopUp = 0.4f;
    rules.snap = LedgeSearch::Snap::NearestAwayFromWall;
    const auto drawWall = [&climb, this](const hh::CastHit& wall)
    {
        climb.Debug().Sphere(wall.point, 0.1f, debugColor, 2.0f);
        return true;
    };
    const auto score = [&](const hh::CastHit& h, const hh::CastHit& v)
    { return ScoreCandidate(context, h, v, inputDirection, maxDistanceAllowed); };
    _search.Collect(climb.Body(), sweep, rules, drawWall, score);
}

std::optional<float> ClimbJumpState::ScoreCandidate(ClimbStateContext& context, const hh::CastHit& h,
                                                    const hh::CastHit& v, const hh::Vec3& inputDirection,
                                                    float maxDistanceAllowed)
{
    IClimbStateHost& climb = *context.climb;
    const hh::Vec3 position = context.transform->Position();
    const hh::Vec3 target = climb.GetCharacterPositionOnLedge(h, v);
    const float distance = (target - position).Length();
    // The plain distance test comes before the direction and tag tests, and the physics cast for
    // the path runs last, only for candidates that passed the rest.
    if (!IsWithinReach(distance, target.y - position.y, HangWeight(context), maxDistanceAllowed))
    {
        return std::nullopt;
    }
    const hh::Vec3 direction = (target - position).Normalized();
    const float alignment = hh::Vec3::Dot(direction, inputDirection);
    if (!MatchesDirection(alignment) || IsIgnoredTag(climb, *v.collider) ||
        IsPathBlocked(context, position, direction, distance))
    {
        return std::nullopt;
    }
    climb.Debug().Sphere(v.point, 0.1f, FoundColor, 1.0f);
    // Among well-aligned ledges the farther one scores more: 0.9 at 2 m gives 2.7, while 1.0 at 1
    // m gives 2.0. For a jump back the lowest score wins, which turns this round and favours the
    // nearer ledge.
    const float score = alignment * (1.0f + distance);
    if (!_jumpBack)
    {
        return score;
    }
    // Behind the character only faces that look back at it count, and the height to climb or fall adds to the
    // score, of which the smallest wins.
    if (FacesAwayFromBack(h.normal, context.transform->Forward()))
    {
        return std::nullopt;
    }
    return score + std::fabs(Hands(context).y - v.point.y);
}

bool ClimbJumpState::IsPathBlocked(ClimbStateContext& context, const hh::Vec3& from,
                                   const hh::Vec3& direction, float distance) const
{
    hh::CastHit obstacle;
    // The capsule covers 0 to 1.8 m above the position, roughly a standing body, and is swept only
    // as far as the target, so obstacles beyond it do not count.
    return hh::PhysicsWorld::Of(SceneOf(context))
        .CapsuleCast(from + hh::Vec3::Up() * 0.2f, from + hh::Vec3::Up() * 1.6f, 0.2f, direction, obstacle,
                     distance, jumpObstacleMask, hh::QueryTriggers::Ignore);
}

void ClimbJumpState::CastLedgesForward(ClimbStateContext& context)
{
    if (iterations <= 0)
    {
        return;
    }
    // The columns start `maxJumpDistance` to the left and stop one step short of the same distance
    // to the right: with 3 m and 10 iterations the step is 0.6 m and they run from -3 to +2.4 m.
    const float step = 2.0f * maxJumpDistance / static_cast<float>(iterations);
    const hh::Vec3 right = context.transform->Right();
    const hh::Vec3 forward = context.transform->Forward();
    const hh::Vec3 requested = right * context.input.x + hh::Vec3::Up() * context.input.y;
    const float longest = MaxHopDistance(HangWeight(context));
    const hh::Vec3 hands = Hands(context);
    for (int i = 0; i < iterations; ++i)
    {
        // Starting behind the hands lets the sweep meet walls that stand nearer than the held one
        // as well as those set deeper, `maxForwardDistance` either way.
        const hh::Vec3 center = hands - right * maxJumpDistance - forward * maxForwardDistance +
                                right * (step * static_cast<float>(i));
        CastLedgesOnDirection(context, center, forward, 2.0f * maxForwardDistance, requested, longest);
    }
}

void ClimbJumpState::CastLedgesHorizontal(ClimbStateContext& context)
{
    if (!SearchesSideways(context.input.x))
    {
        return;
    }
    const hh::Vec3 right = context.transform->Right();
    const hh::Vec3 direction = (right * context.input.x).Normalized();
    // Starts one radius back against the sweep, so the capsule's leading side begins level with
    // the hands and a wall close beside them is not already inside it.
    const hh::Vec3 center = Hands(context) - direction * capsuleCastRadius;
    const float longest = MaxHopDistance(HangWeight(context));
    const hh::Vec3 requested = right * context.input.x + hh::Vec3::Up() * context.input.y;
    CastLedgesOnDirection(context, center, direction, maxJumpDistance, requested, longest);
    context.climb->Debug().Label("Side Jump [START]", center, FoundColor, 1.0f);
    context.climb->Debug().Label("Side Jump [END]", center + direction * longest, FoundColor, 1.0f);
}

void ClimbJumpState::CastLedgesBack(ClimbStateContext& context)
{
    if (iterations <= 0)
    {
        return;
    }
    const float step = 2.0f * maxJumpDistance / static_cast<float>(iterations);
    const hh::Vec3 right = context.transform->Right();
    const hh::Vec3 forward = context.transform->Forward();
    const hh::Vec3 hands = Hands(context);
    hh::DebugDraw& debug = SceneOf(context).Debug();
    for (int i = 0; i < iterations; ++i)
    {
        // Starts slightly in front of the hands and sweeps backwards through them. The sweep is
        // twice `maxJumpBackDistance` long, but `IsWithinReach` still refuses targets farther than
        // that distance.
        const hh::Vec3 center = hands - right * maxJumpDistance + forward * capsuleCastRadius +
                                right * (step * static_cast<float>(i));
        const hh::Vec3 end = center - forward * (2.0f * maxJumpBackDistance);
        context.climb->Debug().Sphere(center, capsuleCastRadius, BackSearchColor, 2.0f);
        context.climb->Debug().Sphere(end, capsuleCastRadius, BackSearchColor, 2.0f);
        debug.Line(center, end, BackSearchColor, 2.0f);
        // The requested direction is straight back rather than the stick's, so alignment measures
        // how directly behind the character a ledge lies.
        CastLedgesOnDirection(context, center, -forward, 2.0f * maxJumpBackDistance, -forward,
                              maxJumpBackDistance);
    }
}

bool ClimbJumpState::FoundBestLedge(ClimbStateContext& context)
{
    const ClimbablePoint* best =
        _search.Best(_jumpBack ? LedgeSearch::Pick::Lowest : LedgeSearch::Pick::Highest);
    if (best == nullptr)
    {
        return false;
    }
    // Copied, so that the hand targets and the tween do not depend on the search's own list.
    _chosen = *best;
    _targetPos = context.climb->GetCharacterPositionOnLedge(_chosen.horizontalHit, _chosen.verticalHit);
    _targetRot = context.climb->GetCharacterRotationOnLedge(_chosen.horizontalHit);
    return true;
}

void ClimbJumpState::SetAnimation(ClimbStateContext& context)
{
    const hh::Vec3 direction = (_targetPos - context.transform->Position()).Normalized();
    const hh::Vec3 right = context.transform->Right();
    if (_jumpBack)
    {
        CrossFade(context, jumpBackState);
        // A provisional long duration that keeps the state locked; `WaitJumpBackAnimation`
        // replaces it with the real one at the launch.
        _targetDuration = 10.0f;
        SetMirror(context, hh::Vec3::Dot(direction, right) < 0.0f);
        return;
    }
    switch (ChooseHop(direction, right))
    {
    case HopKind::Right:
        CrossFade(context, hopRightState);
        SetRightHandIK(context);
        _targetDuration = horizontalHopDuration;
        break;
    case HopKind::Left:
        CrossFade(context, hopLeftState);
        SetLefttHandIK(context);
        _targetDuration = horizontalHopDuration;
        break;
    case HopKind::Up:
        CrossFade(context, hopUpState);
        _targetDuration = HopUpDuration;
        break;
    case HopKind::Down:
        CrossFade(context, hopDropState);
        _targetDuration = HopDropDuration;
        SetLefttHandIK(context);
        break;
    }
}

void ClimbJumpState::SetRightHandIK(ClimbStateContext& context)
{
    if (context.ik)
    {
        // The hand aims at the ledge top, moved along the wall's normal by `handZOffset`, so the
        // offset follows the wall however it is turned.
        context.ik->SetRightHandJumpEffector(_chosen.verticalHit.point +
                                             _chosen.horizontalHit.normal * handZOffset);
    }
}

void ClimbJumpState::SetLefttHandIK(ClimbStateContext& context)
{
    if (context.ik)
    {
        context.ik->SetLeftHandJumpEffector(_chosen.verticalHit.point +
                                            _chosen.horizontalHit.normal * handZOffset);
    }
}

hh::Routine ClimbJumpState::ResetIK(ClimbStateContext& context)
{
    co_await hh::WaitSeconds{_targetDuration * 0.6f};
    HandsBackToLedge(context);
}

hh::Routine ClimbJumpState::LaunchSideways(ClimbStateContext& context, hh::Vec3 velocity)
{
    context.climb->SetVelocity(velocity, false);
    // The climb ability's hanging step that follows this request in the same frame switches the motor back
    // to root motion, which would hold the character in place until the climb ends: launch again once that
    // frame is over, when only the finishing wait runs.
    co_await hh::WaitFrame{};
    // If the finishing wait has ended within that frame, the climb is no longer letting go and a
    // second launch would disturb what follows.
    if (context.climb && context.climb->IsWaitingAnimation())
    {
        context.climb->SetVelocity(velocity, false);
    }
}

hh::Routine ClimbJumpState::WaitJumpBackAnimation(float targetNormalizedtime, ClimbStateContext& context)
{
    float normalizedTime = 0.0f;
    // The whole part is cut off, so 1.3 counts as 0.3 and a looping state is measured within its
    // current pass. While the cross-fade still reports another state the time stays at 0 and the
    // wait goes on.
    while (hh::MathUtil::Clamp01(normalizedTime - std::floor(normalizedTime)) < targetNormalizedtime)
    {
        // Without an animation controller the jump never reaches its moment, as with a missing state.
        const hh::AnimatorStateInfo state =
            context.animator ? context.animator->GetCurrentStateInfo(0) : hh::AnimatorStateInfo{};
        if (state.valid && state.IsName(jumpBackState))
        {
            normalizedTime = state.normalizedTime;
        }
        // Restamped every waiting frame, so the lock windows count from the launch and not from
        // the button press.
        _startTime = GameTime(context);
        co_await hh::WaitFrame{};
    }

    IClimbStateHost& climb = *context.climb;
    // An empty list means the jump came from `JumpOffTheWall`, which has no target: the character
    // turns its back to the wall and flies off with a velocity. Otherwise it is tweened to the
    // chosen ledge.
    if (_search.Candidates().empty())
    {
        _targetDuration = 2.0f;
        context.transform->SetRotation(hh::Quat::LookRotation(_jumpBackDirection, hh::Vec3::Up()));
        climb.SetVelocity(_jumpBackDirection * jumpBackSpeed + hh::Vec3::Up() * 3.0f, true);
    }
    else
    {
        // Makes the flight speed even whatever the distance: 3 m at a speed of 6 takes 0.5 s.
        _targetDuration = (context.transform->Position() - _targetPos).Length() / jumpBackSpeed;
        climb.DoTween(_targetPos, _targetRot, _targetDuration, moveCurve, _chosen.verticalHit.collider.Get());
        climb.ResetClimbVars();
        climb.EnableTransformUpdate();
    }
    _startTime = GameTime(context);
}

void ClimbJumpState::Idle(ClimbStateContext& context)
{
    if (IsLocked(context, _targetDuration))
    {
        return;
    }
    context.SetState(context.Idle);
}

void ClimbJumpState::ClimbUp(ClimbStateContext& context)
{
    // Climbing up stays locked for a sideways hop's time whatever the jump's own duration.
    if (IsLocked(context, horizontalHopDuration))
    {
        return;
    }
    context.SetState(context.ClimbUp);
}

void ClimbJumpState::Jump(ClimbStateContext& context)
{
    // Stays locked 0.1 s longer than `Idle`, so an idle request in that gap ends the state before
    // another jump can start from it.
    if (IsLocked(context, _targetDuration + 0.1f))
    {
        return;
    }
    // A new search from wherever the character hangs now, without leaving the state.
    EnterState(context);
}

// Deliberately empty: a drop request leaves the running jump, its targets and its lock untouched.
void ClimbJumpState::Drop(ClimbStateContext&) {}

void ClimbJumpState::ExitState(ClimbStateContext& context)
{
    _jumpBack = false;
    _hasJump = false;
    _search.Clear();
    // Covers leaving before the hand routine's wait is over, when the hands would still reach for
    // the jump's target.
    HandsBackToLedge(context);
}

bool ClimbJumpState::IsLocked(const ClimbStateContext& context, float window) const
{
    // Without a jump nothing is locked, so a stale `_startTime` or duration from an earlier one
    // has no effect.
    return _hasJump && GameTime(context) - _startTime < window;
}

float ClimbJumpState::GameTime(const ClimbStateContext& context) const
{
    return SceneOf(context).Clock().Time();
}

float ClimbJumpState::HangWeight(const ClimbStateContext& context) const
{
    // Without an animator the weight is 0, so the braced limits apply and a jump back stays
    // possible.
    return context.animator ? context.animator->GetFloat(HangWeightHash) : 0.0f;
}

} // namespace hh
