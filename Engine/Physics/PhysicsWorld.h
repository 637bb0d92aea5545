#pragma once

#include "Engine/Core/MathUtil.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Physics/QueryTriggers.h"
#include "Engine/Scene/SceneSystem.h"

#include <memory>
#include <vector>

namespace hh
{

class Collider;
class PhysicsInternals;
class Scene;

/// The scene's physics world (a `SceneSystem`): the colliders, rigid bodies and joints of one scene, its
/// queries and its simulation. Each physics step (frame step 2) it brings node-driven colliders and
/// kinematic bodies to their nodes' poses, advances the simulation by the fixed step, writes dynamic bodies'
/// poses to their nodes and sends trigger enter/exit notices.
///
/// Queries
/// - All queries see only enabled colliders on active objects whose layer is in the mask; trigger colliders
///   only with `QueryTriggers::Collide`. Before answering, the world brings every collider to its node's
///   current pose, so a query right after moving a node sees the move.
/// - `direction` need not be unit length; a zero direction meets nothing (except start overlaps, below).
///   `maxDistance` is in metres along the direction (infinite by default; a negative one counts as 0).
/// - First-hit casts (`Raycast`, `SphereCast`, `CapsuleCast`) answer the nearest collider the ray or shape
///   meets along its path. A collider the shape already overlaps at its start is never reported: the cast
///   goes on to the next one it meets. They answer false and leave `outHit` untouched on no hit.
/// - All-hits casts (`...CastAll`) clear `outHits` and fill it with one hit per collider met, nearest first;
///   hits at equal distance come in order of `Collider::StableId`. Colliders the shape overlaps at its
///   start come first, each with distance exactly 0 (see `CastHit`). They answer the number of hits. The
///   vector's capacity is reused, so a caller that keeps its vector does not allocate once it has grown.
/// - A ray starts inside a box, sphere or capsule when its origin is inside; it never starts inside a mesh.
/// - Overlaps fill `outColliders` (cleared first) in order of `Collider::StableId`; touching without
///   penetrating is no overlap.
/// - Capsules are given by the centres of their two end spheres (`point1`, `point2`) and their radius.
class PhysicsWorld final : public SceneSystem
{
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's physics world, added to the scene if it has none yet.
    static PhysicsWorld& Of(Scene& scene);

    Scene& GetScene() const;

    /// Gravity in m/s²; default (0, -9.81, 0).
    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    bool Raycast(const Vec3& origin, const Vec3& direction, CastHit& outHit,
                 float maxDistance = MathUtil::Infinity, PhysicsLayerMask mask = PhysicsLayerMask::All(),
                 QueryTriggers triggers = QueryTriggers::Collide);
    int RaycastAll(const Vec3& origin, const Vec3& direction, std::vector<CastHit>& outHits,
                   float maxDistance = MathUtil::Infinity, PhysicsLayerMask mask = PhysicsLayerMask::All(),
                   QueryTriggers triggers = QueryTriggers::Collide);

    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, CastHit& outHit,
                    float maxDistance = MathUtil::Infinity, PhysicsLayerMask mask = PhysicsLayerMask::All(),
                    QueryTriggers triggers = QueryTriggers::Collide);
    int SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, std::vector<CastHit>& outHits,
                      float maxDistance = MathUtil::Infinity, PhysicsLayerMask mask = PhysicsLayerMask::All(),
                      QueryTriggers triggers = QueryTriggers::Collide);

    bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                     CastHit& outHit, float maxDistance = MathUtil::Infinity,
                     PhysicsLayerMask mask = PhysicsLayerMask::All(),
                     QueryTriggers triggers = QueryTriggers::Collide);
    int CapsuleCastAll(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                       std::vector<CastHit>& outHits, float maxDistance = MathUtil::Infinity,
                       PhysicsLayerMask mask = PhysicsLayerMask::All(),
                       QueryTriggers triggers = QueryTriggers::Collide);

    int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& outColliders,
                      PhysicsLayerMask mask = PhysicsLayerMask::All(),
                      QueryTriggers triggers = QueryTriggers::Collide);
    int OverlapCapsule(const Vec3& point1, const Vec3& point2, float radius,
                       std::vector<Collider*>& outColliders, PhysicsLayerMask mask = PhysicsLayerMask::All(),
                       QueryTriggers triggers = QueryTriggers::Collide);
    /// Whether any collider overlaps the sphere.
    bool CheckSphere(const Vec3& center, float radius, PhysicsLayerMask mask = PhysicsLayerMask::All(),
                     QueryTriggers triggers = QueryTriggers::Collide);
    /// Whether any collider overlaps the capsule.
    bool CheckCapsule(const Vec3& point1, const Vec3& point2, float radius,
                      PhysicsLayerMask mask = PhysicsLayerMask::All(),
                      QueryTriggers triggers = QueryTriggers::Collide);

    /// Brings colliders and kinematic bodies to their nodes' poses now (queries and steps do it themselves).
    void SyncTransforms();

    /// Frame step 2: one fixed step of the simulation, then the trigger notices.
    void OnPhysicsStep(Scene& scene, float fixedDeltaTime) override;

private:
    friend class PhysicsInternals;

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace hh
