#include "Assets/Scripts/Abilities/ClimbFinish.h"

#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

constexpr float MatchStartTime = 0.4f;
constexpr float MatchEndTime = 0.9f;
/// Metres a moving ledge must carry the landing spot before the matching is aimed at it anew.
constexpr float MatchTargetDrift = 0.001f;

} // namespace

void ClimbFinish::Begin(std::string animationState, const hh::Vec3& landing, const hh::Quat& landingRotation,
                        float targetNormalizedTime, hh::Collider* ledge)
{
    _awaitedState = std::move(animationState);
    _wait.Begin(_awaitedState, targetNormalizedTime);
    _waiting = true;
    _matchTargetPosition = landing;
    _matchTargetRotation = landingRotation;
    _ledge = ledge;
    if (ledge != nullptr)
    {
        _spotOnLedge = ledge->Node().InverseTransformPoint(landing);
    }
    _lastSpot = landing;
    _matchTarget = true;
    _followLedge = true;
}

void ClimbFinish::BeginLeavingTheLedge(std::string animationState, float targetNormalizedTime,
                                       hh::Collider* ledge)
{
    Begin(std::move(animationState), hh::Vec3::Zero(), hh::Quat::Identity(), targetNormalizedTime, ledge);
    _matchTarget = false;
    _followLedge = false;
}

void ClimbFinish::Cancel()
{
    _waiting = false;
    _matchTarget = false;
}

bool ClimbFinish::Update(const Body& body)
{
    hh::AnimationController& animator = body.animator;
    FollowLedge(body);
    const bool reached = _wait.IsReached(animator);
    const bool playsAwaited =
        !animator.IsInTransition(0) && animator.GetCurrentStateInfo(0).IsName(_awaitedState);
    if (_matchTarget && playsAwaited && !animator.IsMatchingTarget())
    {
        if (body.capsule != nullptr)
        {
            body.capsule->DisableCollision();
        }
        StartMatching(animator);
        _matchTarget = false;
    }
    else if (animator.IsMatchingTarget())
    {
        FollowMatchTarget(animator);
    }
    return reached;
}

void ClimbFinish::FollowLedge(const Body& body)
{
    // The climb-up's root motion moves the character over a ledge that may itself move: the ledge's motion
    // at the landing spot carries it along every frame to the last, as the hanging frames do.
    if (!_ledge || !_followLedge)
    {
        return;
    }
    const hh::Vec3 spot = _ledge->Node().TransformPoint(_spotOnLedge);
    body.mover.SetPosition(body.transform.Position() + (spot - _lastSpot));
    _lastSpot = spot;
}

void ClimbFinish::StartMatching(hh::AnimationController& animator)
{
    if (_ledge)
    {
        _matchTargetPosition = _ledge->Node().TransformPoint(_spotOnLedge);
    }
    hh::MatchTargetWeightMask mask;
    mask.positionXYZWeight = hh::Vec3::One();
    mask.rotationWeight = 0.0f;
    animator.MatchTarget(_matchTargetPosition, _matchTargetRotation, hh::AvatarTarget::RightFoot, mask,
                         MatchStartTime, MatchEndTime);
}

void ClimbFinish::FollowMatchTarget(hh::AnimationController& animator)
{
    // The landing spot rides on the ledge climbed: a ledge that moves on during the climb-up takes the
    // foot's target along, so that the climb ends on it and not where it was when the climb began.
    if (!_ledge)
    {
        return;
    }
    const hh::Vec3 target = _ledge->Node().TransformPoint(_spotOnLedge);
    if (hh::Vec3::Distance(target, _matchTargetPosition) < MatchTargetDrift)
    {
        return;
    }
    animator.InterruptMatchTarget(false);
    StartMatching(animator);
}

} // namespace hh
