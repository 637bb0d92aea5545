#include "Assets/Scripts/ClimbState/ClimbUpState.h"

#include "Assets/Scripts/Abilities/ClimbBody.h"
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/ClimbState/IClimbStateHost.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

namespace
{

/// The ability ends when the awaited climb-up state has played this far.
constexpr float FinishNormalizedTime = 0.9f;
/// Metres below the edge, beyond the probe's start height, that the landing probe still reaches.
constexpr float LandingReachBelowEdge = 1.0f;
/// Metres kept between the body test capsule's end spheres and the landing spot or the headroom limit.
constexpr float BodyTestMargin = 0.1f;
/// Metres between the standing capsule's bottom and the landing spot, so that the ground it stands on does
/// not count as in the way.
constexpr float StandingClearance = 0.05f;
constexpr float DebugDuration = 2.0f;
constexpr hh::Rgba ProbeColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
constexpr hh::Rgba BodyColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hh::Rgba TargetColor{0.0f, 0.0f, 1.0f, 1.0f};

/// Shows a sweep (or a capsule) between two sphere centres for the debug view's seconds.
void DrawSweep(IClimbStateHost* climb, const hh::Vec3& from, const hh::Vec3& to, float radius,
               const hh::Rgba& color)
{
    if (climb == nullptr)
    {
        return;
    }
    climb->Debug().Sphere(from, radius, color, DebugDuration);
    climb->Debug().Sphere(to, radius, color, DebugDuration);
    climb->Debug().Line(from, to, color, DebugDuration);
}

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
    CrossFade(context, animation);
    if (context.climb)
    {
        context.climb->FinishAfterAnimation(StateToWait(animation), _targetPos, context.transform->Rotation(),
                                            FinishNormalizedTime);
        context.climb->Debug().Sphere(_targetPos, 0.1f, TargetColor, DebugDuration);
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
    hh::PhysicsWorld& physics = hh::PhysicsWorld::Of(SceneOf(context));
    hh::Vec3 landingPoint;
    if (!FindLanding(context, physics, landingPoint))
    {
        return false;
    }
    // The first-hit sweep does not report the ground the sphere already touches at the landing point.
    hh::CastHit ceiling;
    if (physics.SphereCast(landingPoint, sphereRadius, hh::Vec3::Up(), ceiling, minHeight, GroundLayers,
                           hh::QueryTriggers::Ignore))
    {
        return false;
    }
    _targetPos = landingPoint;
    return BodyFitsAt(context, physics, landingPoint) && StandingBodyFitsAt(context, physics, landingPoint);
}

bool ClimbUpState::FindLanding(ClimbStateContext& context, hh::PhysicsWorld& physics,
                               hh::Vec3& outLandingPoint) const
{
    const hh::Vec3 start =
        context.topHit.point + context.transform->Forward() * horizontalOffset + hh::Vec3::Up() * minHeight;
    hh::CastHit landing;
    if (!physics.SphereCast(start, sphereRadius, hh::Vec3::Down(), landing, minHeight + LandingReachBelowEdge,
                            GroundLayers, hh::QueryTriggers::Ignore))
    {
        return false;
    }
    outLandingPoint = landing.point;
    DrawSweep(context.climb, start, outLandingPoint, sphereRadius, ProbeColor);
    return true;
}

bool ClimbUpState::BodyFitsAt(ClimbStateContext& context, hh::PhysicsWorld& physics,
                              const hh::Vec3& landingPoint) const
{
    const hh::Vec3 bottom = landingPoint + hh::Vec3::Up() * (sphereRadius + BodyTestMargin);
    const hh::Vec3 top = landingPoint + hh::Vec3::Up() * (minHeight - sphereRadius - BodyTestMargin);
    DrawSweep(context.climb, bottom, top, sphereRadius, BodyColor);
    return !physics.CheckCapsule(bottom, top, sphereRadius, GroundLayers, hh::QueryTriggers::Ignore);
}

bool ClimbUpState::StandingBodyFitsAt(ClimbStateContext& context, hh::PhysicsWorld& physics,
                                      const hh::Vec3& landingPoint) const
{
    // The headroom probe looks only `minHeight` up; the character stands up to its full height there, so a
    // ceiling above that but below the head would end the climb with the head inside it.
    const float radius = context.climb ? context.climb->BodyRadius() : 0.0f;
    const float height = context.climb ? context.climb->BodyHeight() : 0.0f;
    if (radius <= 0.0f || height <= 2.0f * radius)
    {
        return true;
    }
    const hh::Vec3 bottom = landingPoint + hh::Vec3::Up() * (radius + StandingClearance);
    const hh::Vec3 top = landingPoint + hh::Vec3::Up() * (height - radius);
    DrawSweep(context.climb, bottom, top, radius, BodyColor);
    return !physics.CheckCapsule(bottom, top, radius, GroundLayers, hh::QueryTriggers::Ignore);
}

const std::string& ClimbUpState::ChooseAnimation(float hangWeight) const
{
    return hangWeight > HangClimbUpWeight ? hangClimbUpState : braceClimbUpState;
}

std::string ClimbUpState::StateToWait(const std::string& animation)
{
    return animation.find("Hang") != std::string::npos ? std::string(HangClimbUpEndState) : animation;
}

} // namespace hh
