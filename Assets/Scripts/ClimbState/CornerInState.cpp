/*
 * Moves a hanging character onto a wall that crosses its path. Entering tests the stick, sweeps a
 * capsule sideways through the ledge search and, on a find, starts the tween, hands the new ledge
 * to the climb and stamps the start time. Both entering and the idle request check that stamp, so
 * a running turn is neither restarted nor cut short.
 */
#include "Assets/Scripts/ClimbState/CornerInState.h"

#include "Assets/Scripts/Abilities/ClimbBody.h"
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/ClimbState/IClimbStateHost.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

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
    // For unit vectors, -0.7 means the normal lies within about 45.6 degrees of pointing straight
    // back. With forward (0, 0, 1), the held wall's normal (0, 0, -1) gives -1 and counts as
    // facing; a crossing wall's (-1, 0, 0) gives 0 and does not.
    return hh::Vec3::Dot(forward, wallNormal) < -0.7f;
}

void CornerInState::EnterState(ClimbStateContext& context)
{
    // A request repeated during a turn has to end here: a new search from the half-turned pose
    // could start another tween over the running one.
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
    context.climb->HoldLedge(h, v);
    CrossFade(context, context.input.x > 0.0f ? rightCornerIn : leftCornerIn);
    _startTime = SceneOf(context).Clock().Time();
}

bool CornerInState::FoundLedge(ClimbStateContext& context)
{
    IClimbStateHost& climb = *context.climb;
    const hh::Vec3 side = context.transform->Right() * (context.input.x > 0.0f ? 1.0f : -1.0f);
    // The sweep runs at hand height along the body's axis, not from the hands: the wall hit it finds on the
    // crossing wall sets where the body hangs there, and from the hands, which lie closer to the held wall
    // than the body's radius, a right-angled corner would put the body into the held wall.
    const hh::Vec3 forward = context.transform->Forward();
    const hh::Vec3 grab = Hands(context);
    // Removes the part of the hands' offset that lies along forward and keeps their height and
    // sideways place: body at z 0, forward +z and hands at z 0.3 give z 0.
    const hh::Vec3 hands = grab - forward * hh::Vec3::Dot(grab - context.transform->Position(), forward);
    const float offset = capsuleHeight * 0.5f - castRadius;
    const hh::Vec3 p1 = hands + hh::Vec3::Down() * offset;
    const hh::Vec3 p2 = hands + hh::Vec3::Up() * offset;
    const hh::Vec3 travel = side * castSideDistance;

    climb.Debug().Capsule(p1, p2, castRadius, SweepColor, 0.0f);
    climb.Debug().Capsule(p1 + travel, p2 + travel, castRadius, SweepColor, 0.0f);
    climb.Debug().Label("Corner In Cast [Start]", hands, LabelColor, 0.0f);
    climb.Debug().Label("Corner In Cast [End]", hands + travel, LabelColor, 0.0f);

    LedgeSearch::Rules rules;
    // With the length of 1.5 below, the top probe reaches from 1 m above the hands to 0.5 m under
    // them.
    rules.probeStartY = hands.y + 1.0f;
    rules.probeRadius = castRadius;
    rules.probeLength = 1.5f;
    rules.minTopUp = 0.4f;
    rules.pick = LedgeSearch::Pick::First;
    const auto acrossThePath = [&](const hh::CastHit& wall)
    {
        climb.Debug().Label("Corner In Cast Hit found", wall.point, LabelColor, 0.0f);
        return !FacesCharacter(forward, wall.normal);
    };
    // The score is 0 for each candidate, so only the order of finding can decide between them.
    const auto firstFound = [&climb](const hh::CastHit&, const hh::CastHit& v) -> std::optional<float>
    {
        climb.Debug().Sphere(v.point, 0.1f, TopColor, 0.0f);
        return 0.0f;
    };
    _search.Clear();
    _search.Collect(climb.Body(), {p1, p2, castRadius, side, castSideDistance}, rules, acrossThePath,
                    firstFound);
    const ClimbablePoint* found = _search.Best(LedgeSearch::Pick::First);
    if (found == nullptr)
    {
        return false;
    }
    // Written only on success, so a failed search leaves the previous target in place.
    _targetPoint = *found;
    return true;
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

} // namespace hh
