#include "Assets/Scripts/Abilities/LedgeSearch.h"

#include "Assets/Scripts/Components/Ledge.h"
#include "Assets/Scripts/Interfaces/ILedgeClimber.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"

#include <cmath>

namespace hh
{

namespace
{

bool IsUsable(const hh::CastHit& hit)
{
    // A distance of exactly 0 marks a shape that already touched the collider where the cast
    // began, so the hit gives no surface to work from.
    return hit.distance != 0.0f && hit.collider;
}

/// Metres: length below which a horizontal normal cannot be flattened into a direction.
constexpr float FlatEpsilon = 0.00001f;
/// A wall hit whose -(normal . forward) falls below this turns away from the character.
constexpr float FacingLimit = -0.1f;
/// A grab point whose forward . the character's forward reaches this faces too much along the character.
constexpr float GrabPointFacingLimit = 0.2f;

/// Metres: the farthest the edge may lie from the top hit; beyond it the two planes meet elsewhere than at
/// the ledge and the top hit stays.
constexpr float MaxEdgeDistance = 0.5f;

/// Where the top's plane meets the wall face's plane, reached from the top hit along the wall's outward
/// horizontal normal over the top.
hh::Vec3 EdgeOverWall(const hh::CastHit& wall, const hh::CastHit& top)
{
    const hh::Vec3 out = LedgeSearch::Flat(wall.normal);
    if (out.SqrLength() == 0.0f || top.normal.y <= 0.0f)
    {
        return top.point;
    }
    // Along the top towards the wall's outside: the top's height changes by rise for every metre out.
    const float rise = -hh::Vec3::Dot(top.normal, out) / top.normal.y;
    const hh::Vec3 along = out + hh::Vec3::Up() * rise;
    const float approach = hh::Vec3::Dot(wall.normal, along);
    if (std::fabs(approach) < 1e-4f)
    {
        return top.point;
    }
    const float distance = -hh::Vec3::Dot(wall.normal, top.point - wall.point) / approach;
    return std::fabs(distance) <= MaxEdgeDistance ? top.point + along * distance : top.point;
}

} // namespace

bool LedgeSearch::CollectWith(ILedgeClimber& climb, const WallSweep& sweep, const Rules& rules,
                              FunctionRef<bool(const hh::CastHit&)> acceptsWall,
                              FunctionRef<std::optional<float>(const hh::CastHit&, const hh::CastHit&)> score)
{
    climb.Physics().CapsuleCastAll(sweep.bottom, sweep.top, sweep.radius, sweep.direction, _walls,
                                   sweep.distance, climb.ClimbMask(), hh::QueryTriggers::Collide);
    for (const hh::CastHit& wall : _walls)
    {
        if (!IsUsable(wall) || LeansOutTooFar(wall.normal) || !acceptsWall(wall))
        {
            continue;
        }
        ProbeTops(climb, wall, rules);
        const size_t before = _candidates.size();
        for (const hh::CastHit& probed : _tops)
        {
            hh::CastHit h = wall;
            hh::CastHit v = probed;
            if (rules.grabAboveWallHit)
            {
                v.point = AboveWallHit(wall, probed);
            }
            if (rules.grabAtEdge)
            {
                v.point = EdgeOverWall(wall, probed);
            }
            SnapToGrabPoint(rules, h, v);
            if (!climb.PositionFreeToClimb(h, v) || !climb.HandsFreeAt(v))
            {
                continue;
            }
            const std::optional<float> factor = score(h, v);
            if (!factor)
            {
                continue;
            }
            _candidates.push_back(ClimbablePoint{h, v, *factor});
            if (rules.pick == Pick::First)
            {
                return true;
            }
        }
        if (rules.stopAtFirstWallWithCandidates && _candidates.size() > before)
        {
            return true;
        }
    }
    return false;
}

hh::Vec3 LedgeSearch::AboveWallHit(const hh::CastHit& wall, const hh::CastHit& top)
{
    const hh::Vec3& n = top.normal;
    const float slopeHeight =
        n.y > 0.0f ? -(n.x * (wall.point.x - top.point.x) + n.z * (wall.point.z - top.point.z)) / n.y : 0.0f;
    return hh::Vec3(wall.point.x, top.point.y + slopeHeight, wall.point.z);
}

void LedgeSearch::ProbeTops(ILedgeClimber& climb, const hh::CastHit& wall, const Rules& rules)
{
    const hh::Vec3 start(wall.point.x, rules.probeStartY, wall.point.z);
    hh::PhysicsWorld& physics = climb.Physics();
    if (rules.probeRadius > 0.0f)
    {
        physics.SphereCastAll(start, rules.probeRadius, hh::Vec3::Down(), _tops, rules.probeLength,
                              climb.ClimbMask(), hh::QueryTriggers::Collide);
    }
    else
    {
        physics.RaycastAll(start, hh::Vec3::Down(), _tops, rules.probeLength, climb.ClimbMask(),
                           hh::QueryTriggers::Collide);
    }
    // Only a top of the wall's own collider belongs to that wall hit; the probe reports one hit per
    // collider, so at most one top is left.
    std::erase_if(_tops,
                  [&](const hh::CastHit& top)
                  {
                      return !IsUsable(top) || top.collider != wall.collider ||
                             hh::Vec3::Dot(top.normal, hh::Vec3::Up()) < rules.minTopUp;
                  });
}

void LedgeSearch::SnapToGrabPoint(const Rules& rules, hh::CastHit& wall, hh::CastHit& top)
{
    if (rules.snap == Snap::None)
    {
        return;
    }
    const Ledge* ledge = top.collider->GetGameObject().GetComponent<Ledge>();
    if (ledge == nullptr)
    {
        return;
    }
    const hh::Vec3 normal = rules.snap == Snap::NearestAwayFromWall ? wall.normal : hh::Vec3::Zero();
    const hh::SceneNode* grabPoint = ledge->GetClosestPoint(top.point, normal);
    if (grabPoint == nullptr)
    {
        return;
    }
    const hh::Vec3 forward = grabPoint->Forward();
    if (rules.grabPointMayNotFace.SqrLength() > 0.0f && !AcceptsGrabPoint(forward, rules.grabPointMayNotFace))
    {
        return;
    }
    wall.normal = forward;
    top.point = grabPoint->Position();
}

bool LedgeSearch::LeansOutTooFar(const hh::Vec3& wallNormal)
{
    return wallNormal.y < -hh::PortableMath::Sin(MaxOverhangDegrees * hh::MathUtil::DegToRad);
}

bool LedgeSearch::FacesAwayFromCharacter(const hh::Vec3& wallNormal, const hh::Vec3& forward)
{
    return -hh::Vec3::Dot(wallNormal, forward) < FacingLimit;
}

bool LedgeSearch::AcceptsGrabPoint(const hh::Vec3& grabPointForward, const hh::Vec3& forward)
{
    return hh::Vec3::Dot(grabPointForward, forward) < GrabPointFacingLimit;
}

hh::Vec3 LedgeSearch::Flat(const hh::Vec3& normal)
{
    const hh::Vec3 flat(normal.x, 0.0f, normal.z);
    const float length = flat.Length();
    return length > FlatEpsilon ? flat / length : hh::Vec3::Zero();
}

// The result points into the candidate list, so it must be used or copied before the next Collect
// or Clear.
const ClimbablePoint* LedgeSearch::Best(Pick pick) const
{
    if (_candidates.empty())
    {
        return nullptr;
    }
    const ClimbablePoint* best = &_candidates.front();
    if (pick == Pick::First)
    {
        return best;
    }
    for (const ClimbablePoint& candidate : _candidates)
    {
        const bool better =
            pick == Pick::Highest ? candidate.factor > best->factor : candidate.factor < best->factor;
        if (better)
        {
            best = &candidate;
        }
    }
    return best;
}

} // namespace hh
