/*
 * Carries a hanging character around the end of its edge onto the side face. Entering runs the
 * search at once; a find fills the target pose, collider and hits together, and these feed the
 * tween and the held ledge before the lock window opens. Without a find the request becomes an
 * idle request. The requested side must be set before entering, because it picks both the sweep
 * and the animation.
 */
#include "Assets/Scripts/ClimbState/CornerOutState.h"

#include "Assets/Scripts/Abilities/ClimbBody.h"
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/ClimbState/IClimbStateHost.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Scene/Scene.h"

#include <optional>

namespace hh
{

namespace
{

constexpr hh::Rgba DebugColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};

} // namespace

bool CornerOutState::LooksBackAtCharacter(const hh::Vec3& forward, const hh::Vec3& wallNormal)
{
    // For unit vectors this refuses normals within 60 degrees of pointing straight back: 45
    // degrees off gives about 0.71 and is refused, a square side face gives 0 and passes.
    return -hh::Vec3::Dot(forward, wallNormal) > 0.5f;
}

void CornerOutState::EnterState(ClimbStateContext& context)
{
    if (!CanCornerOut(context))
    {
        // Goes through Idle instead of switching directly, so the lock window of an earlier turn
        // still holds.
        Idle(context);
        return;
    }
    context.climb->DoTween(_targetPosition, _targetRotation, cornerDuration, _targetCollider.Get());
    context.climb->HoldLedge(_targetPoint.horizontalHit, _targetPoint.verticalHit);
    _startTime = SceneOf(context).Clock().Time();
    CrossFade(context, cornerSide == CornerSide::Left ? leftCornerOut : rightCornerOut);
}

bool CornerOutState::CanCornerOut(ClimbStateContext& context)
{
    IClimbStateHost& climb = *context.climb;
    const float sign = cornerSide == CornerSide::Right ? 1.0f : -1.0f;
    const hh::Vec3 right = context.transform->Right();
    // For a right turn with the hands at the origin, right +x and forward +z, the sweep starts at
    // (1.2, 0, 1) and runs 1.2 m along -x, ending 1 m straight ahead of the hands.
    const hh::Vec3 start = Hands(context) + right * sign * castSideDistance + context.transform->Forward();
    // The defaults give 0.5 * 0.5 - 0.2 = 0.05, so the sphere centres lie 0.1 m apart and the
    // capsule is 0.5 m high overall.
    const float offset = castHeight * 0.5f - castRadius;
    const hh::Vec3 p1 = start + hh::Vec3::Down() * offset;
    const hh::Vec3 p2 = start + hh::Vec3::Up() * offset;
    const hh::Vec3 direction = -right * sign;
    climb.Debug().Capsule(p1, p2, castRadius, DebugColor, 0.0f);
    climb.Debug().Capsule(p1 + direction, p2 + direction, castRadius, DebugColor, 0.0f);

    LedgeSearch::Rules rules;
    rules.probeStartY = Hands(context).y + climb.SphereCastHeight();
    rules.probeRadius = climb.SphereCastRadius();
    // The extra metre lets the probe reach 1 m below the hands, whatever the configured start
    // height.
    rules.probeLength = climb.SphereCastHeight() + 1.0f;
    rules.pick = LedgeSearch::Pick::Lowest;
    const hh::Vec3 position = context.transform->Position();
    const hh::Vec3 forward = context.transform->Forward();
    // The nearest hanging pose on a face that does not look back at the character like the held one.
    const auto nearest = [&](const hh::CastHit& h, const hh::CastHit& v) -> std::optional<float>
    {
        if (LooksBackAtCharacter(forward, h.normal))
        {
            return std::nullopt;
        }
        climb.Debug().Sphere(v.point, 0.1f, DebugColor, 0.0f);
        return (climb.GetCharacterPositionOnLedge(h, v) - position).Length();
    };
    _search.Clear();
    // The wall filter accepts everything here; faces that look back are refused by the scoring
    // function, which returns no score for them.
    _search.Collect(
        climb.Body(), {p1, p2, castRadius, direction, castSideDistance}, rules,
        [](const hh::CastHit&) { return true; }, nearest);
    const ClimbablePoint* best = _search.Best(LedgeSearch::Pick::Lowest);
    if (best == nullptr)
    {
        return false;
    }
    _targetPosition = climb.GetCharacterPositionOnLedge(best->horizontalHit, best->verticalHit);
    _targetRotation = climb.GetCharacterRotationOnLedge(best->horizontalHit);
    _targetCollider = best->verticalHit.collider;
    _targetPoint = *best;
    return true;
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

} // namespace hh
