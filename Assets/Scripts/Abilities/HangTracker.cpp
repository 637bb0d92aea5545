/*
 * Finds the held collider again in two stages: a capsule sweep gives hits on its face, then a fan
 * of downward rays looks for a top on that same collider. Each face hit is tried in the order the
 * sweep reports it, and the first face and top pair that passes both the slope and the body-room
 * test is returned at once. With no such pair the result is empty.
 */
#include "Assets/Scripts/Abilities/HangTracker.h"

#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/Interfaces/ILedgeClimber.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace hh
{

namespace
{

constexpr int TrackingRayCount = 20;
/// Metres between two tracking rays along the character's facing.
constexpr float TrackingRayStep = 0.05f;
/// Metres the tracking rays reach down.
constexpr float TopProbeLength = 3.0f;
constexpr hh::Rgba TrackColor{1.0f, 0.0f, 0.0f, 1.0f};

bool IsUsable(const hh::CastHit& hit)
{
    // A hit at distance exactly 0 is dropped, so its point and normal are never used.
    return hit.distance != 0.0f;
}

} // namespace

bool HangTracker::IsLedgeTop(const hh::Vec3& topNormal)
{
    // With unit normals a top tilted 45 degrees gives about 0.71 and passes; one tilted 70 degrees
    // gives about 0.34 and fails.
    return hh::Vec3::Dot(topNormal, hh::Vec3::Up()) >= LedgeTopMinUp;
}

std::optional<HangTracker::Found> HangTracker::Track(ILedgeClimber& climber,
                                                     const LedgeSearch::WallSweep& sweep,
                                                     const hh::Collider& held, const Hands& hands,
                                                     ClimbDebugDraw& draw)
{
    climber.Physics().CapsuleCastAll(sweep.bottom, sweep.top, sweep.radius, sweep.direction, _wallHits,
                                     sweep.distance, climber.ClimbMask(), hh::QueryTriggers::Collide);
    for (const hh::CastHit& wall : _wallHits)
    {
        // Matching by identity keeps a neighbouring ledge on the same layers from taking over the
        // hold.
        if (!IsUsable(wall) || wall.collider.Get() != &held)
        {
            continue;
        }
        draw.Sphere(wall.point, hands.wallMarkRadius, TrackColor, 0.0f);
        if (std::optional<Found> found = TrackTopAbove(climber, wall, hands, draw))
        {
            return found;
        }
    }
    return std::nullopt;
}

std::optional<HangTracker::Found> HangTracker::TrackTopAbove(ILedgeClimber& climber, const hh::CastHit& wall,
                                                             const Hands& hands, ClimbDebugDraw& draw)
{
    const hh::Collider* collider = wall.collider.Get();
    // The rays cover 0 to 0.95 m in front of the hands; the first one that lands on a qualifying top wins.
    for (int ray = 0; ray < TrackingRayCount; ++ray)
    {
        // Starting 1 m above the grab point, a 3 m ray covers heights from 1 m above the hands to
        // 2 m below.
        const hh::Vec3 origin =
            hands.grab + hh::Vec3::Up() + hands.forward * (TrackingRayStep * static_cast<float>(ray));
        // The tops need their own buffer: `wall` still refers into `_wallHits`, which the caller
        // is iterating.
        climber.Physics().RaycastAll(origin, hh::Vec3::Down(), _topHits, TopProbeLength, climber.ClimbMask(),
                                     hh::QueryTriggers::Collide);
        draw.Line(origin, origin + hh::Vec3::Down() * hands.probeMarkLength, TrackColor, 0.0f);
        for (const hh::CastHit& top : _topHits)
        {
            if (!IsUsable(top) || top.collider.Get() != collider)
            {
                continue;
            }
            if (IsLedgeTop(top.normal) && climber.PositionFreeToClimb(wall, top))
            {
                return Found{wall, top};
            }
        }
    }
    return std::nullopt;
}

} // namespace hh
