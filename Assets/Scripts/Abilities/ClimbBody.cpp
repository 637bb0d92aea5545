#include "Assets/Scripts/Abilities/ClimbBody.h"

#include "Assets/Scripts/Abilities/ClimbSettings.h"
#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <algorithm>

namespace hh
{

namespace
{

/// Metres between a ledge top and the sphere that tests the room for the hands above it.
constexpr float HandClearance = 0.02f;

} // namespace

void ClimbBody::Attach(Scene& scene, ICapsule* capsule)
{
    _scene = &scene;
    _capsule = capsule;
}

PhysicsWorld& ClimbBody::Physics()
{
    if (_physics == nullptr)
    {
        _physics = &PhysicsWorld::Of(*_scene);
    }
    return *_physics;
}

PhysicsLayerMask ClimbBody::ClimbMask() const
{
    return _settings.climbMask;
}

bool ClimbBody::PositionFreeToClimb(const CastHit& horHit, const CastHit& topHit)
{
    if (!_capsule)
    {
        return false;
    }
    const Vec3 position = HangingPosition(horHit, topHit);
    const float radius = _capsule->GetCapsuleRadius();
    const float height = _capsule->GetCapsuleHeight();
    const Vec3 up = Vec3::Up();
    return !Physics().CheckCapsule(position + up * radius, position + up * (height - radius), radius,
                                   _settings.obstacleMask, QueryTriggers::Ignore);
}

bool ClimbBody::HandsFreeAt(const CastHit& topHit)
{
    // The hands rest on the top at the grab point. Anything else there (the box stacked on a wall, the cover
    // over a ledge) makes the spot a seam or a covered top, not an edge to hold; the ledge's own collider is
    // left out because a sloped top rises into the sphere behind the edge.
    const Vec3 centre = topHit.point + Vec3::Up() * (_settings.sphereCastRadius + HandClearance);
    Physics().OverlapSphere(centre, _settings.sphereCastRadius, _overlaps,
                            _settings.climbMask | _settings.obstacleMask, QueryTriggers::Ignore);
    return std::all_of(_overlaps.begin(), _overlaps.end(),
                       [&topHit](const Collider* collider) { return collider == topHit.collider.Get(); });
}

Vec3 ClimbBody::HangingPosition(const CastHit& horHit, const CastHit& topHit) const
{
    // The wall's normal is flattened, so a sloped face never tilts the offset.
    return topHit.point + Vec3::Up() * _settings.offsetOnLedge.y +
           LedgeSearch::Flat(horHit.normal) * _settings.offsetOnLedge.x;
}

Quat ClimbBody::HangingRotation(const CastHit& horHit)
{
    const Vec3 flat = LedgeSearch::Flat(horHit.normal);
    return flat.SqrLength() > 0.0f ? Quat::LookRotation(-flat, Vec3::Up()) : Quat::Identity();
}

float ClimbBody::Radius() const
{
    return _capsule ? _capsule->GetCapsuleRadius() : 0.0f;
}

float ClimbBody::Height() const
{
    return _capsule ? _capsule->GetCapsuleHeight() : 0.0f;
}

} // namespace hh
