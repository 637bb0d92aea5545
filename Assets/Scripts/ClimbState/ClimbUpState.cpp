#include "Assets/Scripts/ClimbState/ClimbUpState.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

namespace
{

constexpr float ClimbUpCrossFade = 0.1f;
/// The ability ends when the awaited climb-up state has played this far.
constexpr float FinishNormalizedTime = 0.9f;
/// Metres below the edge, beyond the probe's start height, that the landing probe still reaches.
constexpr float LandingReachBelowEdge = 1.0f;
/// Metres kept between the body test capsule's end spheres and the landing spot or the headroom limit.
constexpr float BodyTestMargin = 0.1f;
constexpr float DebugDuration = 2.0f;
constexpr hh::Rgba ProbeColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr hh::Rgba BodyColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hh::Rgba TargetColor{0.0f, 0.0f, 1.0f, 1.0f};

} // namespace

void ClimbUpState::Idle(ClimbStateContext& context)
{
    if (!_hasClimb)
    {
        context.SetState(context.Idle);
    }
}

void ClimbUpState::EnterState(ClimbStateContext& context)
{
    _hasClimb = FreeToClimb(context);
    if (!_hasClimb)
    {
        context.SetState(context.Idle);
        return;
    }
    const float hangWeight = context.animator ? context.animator->GetFloat("HangWeight") : 0.0f;
    const std::string& animation = ChooseAnimation(hangWeight);
    if (context.animator)
    {
        context.animator->CrossFadeInFixedTime(animation, ClimbUpCrossFade);
    }
    if (context.climb)
    {
        context.climb->FinishAfterAnimation(StateToWait(animation), _targetPos, context.transform->Rotation(),
                                            FinishNormalizedTime);
        context.climb->DrawSphere(_targetPos, 0.1f, TargetColor, DebugDuration);
    }
}

void ClimbUpState::ExitState(ClimbStateContext&)
{
    _hasClimb = false;
}

bool ClimbUpState::FreeToClimb(ClimbStateContext& context)
{
    if (context.transform == nullptr)
    {
        return false;
    }
    hh::PhysicsWorld& physics = hh::PhysicsWorld::Of(context.transform->Owner().GetScene());
    const hh::Vec3 up = hh::Vec3::Up();
    const hh::Vec3 start =
        context.topHit.point + context.transform->Forward() * horizontalOffset + up * minHeight;

    hh::CastHit landing;
    if (!physics.SphereCast(start, sphereRadius, hh::Vec3::Down(), landing, minHeight + LandingReachBelowEdge,
                            GroundLayers, hh::QueryTriggers::Ignore))
    {
        return false;
    }
    const hh::Vec3 landingPoint = landing.point;
    ClimbAbility* climb = context.climb.Get();
    if (climb != nullptr)
    {
        climb->DrawSphere(start, sphereRadius, ProbeColor, DebugDuration);
        climb->DrawSphere(landingPoint, sphereRadius, ProbeColor, DebugDuration);
        climb->DrawLine(start, landingPoint, ProbeColor, DebugDuration);
    }

    // The first-hit sweep does not report the ground the sphere already touches at the landing point.
    hh::CastHit ceiling;
    if (physics.SphereCast(landingPoint, sphereRadius, up, ceiling, minHeight, GroundLayers,
                           hh::QueryTriggers::Ignore))
    {
        return false;
    }
    _targetPos = landingPoint;

    const hh::Vec3 bottom = landingPoint + up * (sphereRadius + BodyTestMargin);
    const hh::Vec3 top = landingPoint + up * (minHeight - sphereRadius - BodyTestMargin);
    if (climb != nullptr)
    {
        climb->DrawSphere(bottom, sphereRadius, BodyColor, DebugDuration);
        climb->DrawSphere(top, sphereRadius, BodyColor, DebugDuration);
        climb->DrawLine(bottom, top, BodyColor, DebugDuration);
    }
    if (physics.CheckCapsule(bottom, top, sphereRadius, GroundLayers, hh::QueryTriggers::Ignore))
    {
        return false;
    }
    _targetPos = landingPoint;
    return true;
}

const std::string& ClimbUpState::ChooseAnimation(float hangWeight) const
{
    return hangWeight > HangClimbUpWeight ? hangClimbUpState : braceClimbUpState;
}

std::string ClimbUpState::StateToWait(const std::string& animation)
{
    return animation.find("Hang") != std::string::npos ? std::string(HangClimbUpEndState) : animation;
}
