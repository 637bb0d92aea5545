#pragma once

// Engine-private: the narrow phase behind every cast and overlap, shared by PhysicsWorld and the character
// controller.

#include "Engine/Physics/PhysicsInternals.h"
#include "Engine/Physics/PhysicsLayerMask.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <vector>

namespace hh
{

/// The moving (or overlapping) shape of a query, at its start pose.
struct CastShape
{
    enum class Kind
    {
        Ray,
        Sphere,
        Capsule
    };

    Kind kind = Kind::Ray;
    btVector3 center{0, 0, 0};
    /// Turns the capsule's local Y onto its axis.
    btQuaternion rotation = btQuaternion::getIdentity();
    float radius = 0.0f;
    float halfSegment = 0.0f;

    static CastShape Ray(const btVector3& origin);
    static CastShape Sphere(const btVector3& center, float radius);
    /// A capsule from the centres of its end spheres.
    static CastShape Capsule(const btVector3& point1, const btVector3& point2, float radius);
};

struct QueryFilter
{
    PhysicsLayerMask mask = PhysicsLayerMask::All();
    bool includeTriggers = true;
    /// A collider the query never sees (the controller's own capsule).
    const Collider* ignore = nullptr;
};

enum class CastMode
{
    /// The nearest hit, skipping colliders the shape overlaps at its start.
    FirstHit,
    /// One hit per collider; start overlaps as distance-0 hits.
    AllHits,
    /// The nearest contact for collide-and-slide: a collider touched or overlapped at the start counts as a
    /// hit at distance 0 when the motion goes into it, and is ignored when the motion leaves it.
    Contacts
};

struct RawHit
{
    Collider* collider = nullptr;
    float distance = 0.0f;
    btVector3 point{0, 0, 0};
    /// Face normal of the surface hit.
    btVector3 normal{0, 0, 0};
    /// Direction from the closest feature of the collider to the shape (blended on edges and corners).
    btVector3 contactNormal{0, 0, 0};
    bool startOverlap = false;
};

struct Penetration
{
    Collider* collider = nullptr;
    /// How far the shape reaches into the collider (metres, positive).
    float depth = 0.0f;
    /// The direction that frees the shape fastest.
    btVector3 normal{0, 0, 0};
};

class QueryEngine
{
public:
    using World = PhysicsInternals::World;

    /// Sweeps shape along unitDirection over distance. FirstHit and Contacts leave at most one hit in out;
    /// AllHits leaves them sorted nearest first, ties by stable id. out is cleared first.
    static void Cast(World& world, const CastShape& shape, const btVector3& unitDirection, float distance,
                     const QueryFilter& filter, CastMode mode, std::vector<RawHit>& out);
    /// Colliders the shape overlaps (penetrates). With out == nullptr it stops at the first and only answers
    /// whether there is one; otherwise out is cleared and filled in stable-id order.
    static bool Overlap(World& world, const CastShape& shape, const QueryFilter& filter,
                        std::vector<Collider*>* out);
    /// Every collider the shape penetrates, with depth and freeing direction; out is cleared first.
    static void Penetrations(World& world, const CastShape& shape, const QueryFilter& filter,
                             std::vector<Penetration>& out);
    /// Colliders of rigid bodies and character controllers that a trigger overlaps; out is cleared first.
    /// Uses the poses as they are (no sync): the world calls it right after a step.
    static void TriggerContacts(World& world, const ColliderProxy& trigger, std::vector<Collider*>& out);
};

} // namespace hh
