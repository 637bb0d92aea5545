#include "Engine/Physics/Queries.h"

#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/CoreDistance.h"
#include "Engine/Physics/ExactBoxSweep.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/WorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace hh
{
namespace
{

/// First hits on a mesh closer than this along the path are checked for being a start overlap (Bullet's
/// sweeps stop up to a millimetre short of the contact); solids are checked before they are swept.
constexpr float StartCheckDistance = 0.002f;
/// Hits on one collider this close along the path are the same contact (a mesh seam, a box edge).
constexpr float TieDistance = 1e-5f;
/// A hit point this close to a box face lies on it.
constexpr float FaceTolerance = 1e-3f;
/// In Contacts mode, a collider this close at the start is touched.
constexpr float ContactDistance = 1e-4f;
/// In Contacts mode, a motion that goes into a touched surface by less than this cosine (about 0.06 degrees)
/// runs along it.
constexpr float SlideAlongCosine = 1e-3f;
/// Far more than GJK's error on the distance between convex shapes (well under a micrometre), so that an
/// exact distance beyond the one asked for by this much gets the same answer as GJK would.
constexpr float GjkSlack = 5e-4f;
/// More than the millimetre by which Bullet's sweeps may stop short of a contact, plus GJK's error.
constexpr float SweepSlack = 2e-3f;
/// Bullet hands cores closer than a millimetre on to EPA, whose answers are left to it.
constexpr float GjkEpaZone = 2e-3f;

/// The query shape as Bullet sees it.
struct ShapeContext
{
    explicit ShapeContext(const CastShape& inShape)
        : shape(inShape), sphere(inShape.radius), capsule(inShape.radius, inShape.halfSegment * 2.0f),
          start(inShape.rotation, inShape.center)
    {
        Aabb(start, startLow, startHigh);
    }

    const btConvexShape* Convex() const
    {
        if (shape.kind == CastShape::Kind::Capsule)
        {
            return &capsule;
        }
        return &sphere;
    }
    bool IsRay() const { return shape.kind == CastShape::Kind::Ray; }
    void Aabb(const btTransform& pose, btVector3& outMin, btVector3& outMax) const
    {
        if (IsRay())
        {
            outMin = outMax = pose.getOrigin();
            return;
        }
        Convex()->getAabb(pose, outMin, outMax);
    }

    const CastShape& shape;
    btSphereShape sphere;
    btCapsuleShape capsule;
    btTransform start;
    /// The shape's bounds at its start, which every candidate's start-overlap test compares with.
    btVector3 startLow;
    btVector3 startHigh;
};

struct Closest
{
    float distance = std::numeric_limits<float>::max();
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    bool found = false;
};

/// GJK distance between two convex shapes; negative when they penetrate (EPA depth).
Closest ConvexClosest(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                      const btTransform& tb)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    Closest closest;
    if (result.m_hasResult)
    {
        closest.found = true;
        closest.distance = result.m_distance;
        closest.normal = result.m_normalOnBInWorld;
        closest.point = result.m_pointInWorld;
        return closest;
    }
    // GJK and EPA only give up when the cores intersect deeply; count it as a penetration.
    closest.found = true;
    closest.distance = -std::numeric_limits<float>::epsilon();
    closest.normal = (ta.getOrigin() - tb.getOrigin()).fuzzyZero()
                         ? btVector3(0, 1, 0)
                         : (ta.getOrigin() - tb.getOrigin()).normalized();
    closest.point = tb.getOrigin();
    return closest;
}

/// The nearest triangle of a mesh to a convex shape, among the triangles near it.
class NearestTriangle : public btTriangleCallback
{
public:
    NearestTriangle(const btConvexShape& shape, const btTransform& pose, const btTransform& meshPose)
        : _shape(shape), _pose(pose), _meshPose(meshPose)
    {
    }

    void processTriangle(btVector3* triangle, int, int) override
    {
        btTriangleShape face(triangle[0], triangle[1], triangle[2]);
        face.setMargin(0.0f);
        const Closest candidate = ConvexClosest(_shape, _pose, face, _meshPose);
        if (candidate.found && candidate.distance < best.distance)
        {
            best = candidate;
        }
    }

    Closest best;

private:
    const btConvexShape& _shape;
    const btTransform& _pose;
    const btTransform& _meshPose;
};

/// Closest distance between the query shape (at pose) and a collider, searching a mesh within margin.
Closest ClosestTo(const ShapeContext& context, const btTransform& pose, const ColliderProxy& proxy,
                  float margin)
{
    if (proxy.kind != ColliderProxy::ShapeKind::Mesh)
    {
        return ConvexClosest(*context.Convex(), pose, *static_cast<const btConvexShape*>(proxy.shape.get()),
                             proxy.worldTransform);
    }
    const btTransform local = proxy.worldTransform.inverse() * pose;
    btVector3 low;
    btVector3 high;
    context.Convex()->getAabb(local, low, high);
    const btVector3 grow(margin, margin, margin);
    NearestTriangle nearest(*context.Convex(), pose, proxy.worldTransform);
    static_cast<const btConcaveShape*>(proxy.shape.get())
        ->processAllTriangles(&nearest, low - grow, high + grow);
    return nearest.best;
}

/// Whether a ray origin lies inside a solid collider (meshes are surfaces and have no inside).
bool ContainsPoint(const ColliderProxy& proxy, const btVector3& point)
{
    const btVector3 local = proxy.worldTransform.invXform(point);
    switch (proxy.kind)
    {
    case ColliderProxy::ShapeKind::Box:
        return std::fabs(local.x()) < proxy.halfExtents.x() && std::fabs(local.y()) < proxy.halfExtents.y() &&
               std::fabs(local.z()) < proxy.halfExtents.z();
    case ColliderProxy::ShapeKind::Sphere:
        return local.length2() < proxy.radius * proxy.radius;
    case ColliderProxy::ShapeKind::Capsule:
    {
        const float y = std::clamp(local.y(), -proxy.halfSegment, proxy.halfSegment);
        return (local - btVector3(0, y, 0)).length2() < proxy.radius * proxy.radius;
    }
    case ColliderProxy::ShapeKind::Mesh:
        break;
    }
    return false;
}

btVector3 TriangleVertex(const MeshCollider& mesh, int triangle, int corner)
{
    const Vec3& v =
        mesh.Vertices()[static_cast<size_t>(mesh.Indices()[static_cast<size_t>(triangle * 3 + corner)])];
    return {v.x, v.y, v.z};
}

/// Front-face normal of a mesh triangle, in the world.
btVector3 TriangleNormal(const ColliderProxy& proxy, int triangle, btVector3* outCorner = nullptr)
{
    const btVector3 a = TriangleVertex(*proxy.mesh, triangle, 0);
    const btVector3 b = TriangleVertex(*proxy.mesh, triangle, 1);
    const btVector3 c = TriangleVertex(*proxy.mesh, triangle, 2);
    if (outCorner != nullptr)
    {
        *outCorner = proxy.worldTransform(a);
    }
    const btVector3 normal = (b - a).cross(c - a);
    return normal.fuzzyZero() ? btVector3(0, 0, 0) : proxy.worldTransform.getBasis() * normal.normalized();
}

/// The box face (local) whose normal is nearest the given local direction.
btVector3 LocalFaceTowards(const btVector3& local)
{
    const int axis = local.absolute().maxAxis();
    btVector3 face(0, 0, 0);
    face[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
    return face;
}

/// The face of a box the point lies on, choosing at an edge or corner the face that the cast runs into most
/// directly, then the one the contact direction favours.
btVector3 BoxFaceNormal(const ColliderProxy& proxy, const btVector3& point, const btVector3& contactNormal,
                        const btVector3& direction)
{
    const btMatrix3x3& basis = proxy.worldTransform.getBasis();
    const btVector3 local = proxy.worldTransform.invXform(point);
    const btVector3 localContact = basis.transpose() * contactNormal;
    const btVector3 localDirection = basis.transpose() * direction;
    btVector3 best(0, 0, 0);
    float bestScore = -2.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        for (const float sign : {1.0f, -1.0f})
        {
            if (std::fabs(local[axis] - sign * proxy.halfExtents[axis]) > FaceTolerance)
            {
                continue;
            }
            btVector3 face(0, 0, 0);
            face[axis] = sign;
            // The face the cast runs into most directly; at equal terms the one the contact leans to.
            const float score = -face.dot(localDirection);
            const bool tie = std::fabs(score - bestScore) <= FaceTolerance;
            if ((!tie && score > bestScore) || (tie && face.dot(localContact) > best.dot(localContact)))
            {
                best = face;
                bestScore = std::max(score, bestScore);
            }
        }
    }
    if (best.fuzzyZero())
    {
        // The point is off every face (numerical slack): take the face the contact points out of.
        best = LocalFaceTowards(localContact.fuzzyZero() ? -localDirection : localContact);
    }
    return basis * best;
}

btVector3 FaceNormal(const ColliderProxy& proxy, const btVector3& point, const btVector3& contactNormal,
                     const btVector3& direction, int triangle)
{
    switch (proxy.kind)
    {
    case ColliderProxy::ShapeKind::Box:
        return BoxFaceNormal(proxy, point, contactNormal, direction);
    case ColliderProxy::ShapeKind::Sphere:
    case ColliderProxy::ShapeKind::Capsule:
    {
        const btVector3 local = proxy.worldTransform.invXform(point);
        const float y = std::clamp(local.y(), -proxy.halfSegment, proxy.halfSegment);
        const btVector3 out = local - btVector3(0, y, 0);
        return out.fuzzyZero() ? contactNormal : proxy.worldTransform.getBasis() * out.normalized();
    }
    case ColliderProxy::ShapeKind::Mesh:
        if (triangle >= 0)
        {
            const btVector3 normal = TriangleNormal(proxy, triangle);
            if (!normal.fuzzyZero())
            {
                return normal;
            }
        }
        break;
    }
    return contactNormal;
}

/// The best contact of one collider along a sweep or ray: nearest first; at equal distance (a mesh seam,
/// a crease) the triangle the motion runs into most directly.
struct ContactChoice
{
    bool has = false;
    float fraction = 1.0f;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;
    float faceDot = 2.0f;

    /// Answers the fraction to pass back to Bullet, which then keeps reporting hits up to a tie with the
    /// best.
    float Offer(float candidateFraction, const btVector3& candidateNormal, const btVector3& candidatePoint,
                int candidateTriangle, float candidateFaceDot, float tieFraction)
    {
        const bool better = !has || candidateFraction < fraction - tieFraction ||
                            (candidateFraction <= fraction + tieFraction && candidateFaceDot < faceDot);
        if (better)
        {
            fraction = has ? std::min(fraction, candidateFraction) : candidateFraction;
            has = true;
            normal = candidateNormal;
            point = candidatePoint;
            triangle = candidateTriangle;
            faceDot = candidateFaceDot;
        }
        return std::min(1.0f, fraction + tieFraction);
    }
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback
{
public:
    SweepCollector(const ColliderProxy& proxy, const btVector3& from, const btVector3& to,
                   const btVector3& direction, float tieFraction)
        : _proxy(proxy), _from(from), _to(to), _direction(direction), _tieFraction(tieFraction)
    {
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : _proxy.worldTransform.getBasis() * result.m_hitNormalLocal;
        const int triangle =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        float faceDot = normal.dot(_direction);
        if (_proxy.kind == ColliderProxy::ShapeKind::Mesh && triangle >= 0)
        {
            // One-sided triangles: a shape whose centre is behind the face at the contact passes through.
            btVector3 corner;
            const btVector3 face = TriangleNormal(_proxy, triangle, &corner);
            const btVector3 center = _from.lerp(_to, result.m_hitFraction);
            if (face.dot(center - corner) <= 0.0f)
            {
                return m_closestHitFraction;
            }
            faceDot = face.dot(_direction);
        }
        m_closestHitFraction = choice.Offer(result.m_hitFraction, normal, result.m_hitPointLocal, triangle,
                                            faceDot, _tieFraction);
        return m_closestHitFraction;
    }

    ContactChoice choice;

private:
    const ColliderProxy& _proxy;
    btVector3 _from;
    btVector3 _to;
    btVector3 _direction;
    float _tieFraction;
};

class RayCollector : public btCollisionWorld::RayResultCallback
{
public:
    RayCollector(const ColliderProxy& proxy, const btVector3& from, const btVector3& to,
                 const btVector3& direction, float tieFraction)
        : _proxy(proxy), _from(from), _to(to), _direction(direction), _tieFraction(tieFraction)
    {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : _proxy.worldTransform.getBasis() * result.m_hitNormalLocal;
        const int triangle =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 point = _from.lerp(_to, result.m_hitFraction);
        m_closestHitFraction = choice.Offer(result.m_hitFraction, normal.normalized(), point, triangle,
                                            normal.dot(_direction), _tieFraction);
        return m_closestHitFraction;
    }

    ContactChoice choice;

private:
    const ColliderProxy& _proxy;
    btVector3 _from;
    btVector3 _to;
    btVector3 _direction;
    float _tieFraction;
};

class CandidateCollector : public btBroadphaseRayCallback
{
public:
    explicit CandidateCollector(std::vector<btCollisionObject*>& out) : _out(out) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        _out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    void SetRay(const btVector3& from, const btVector3& to)
    {
        btVector3 direction = to - from;
        direction.normalize();
        for (int i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = direction.dot(to - from);
    }

private:
    std::vector<btCollisionObject*>& _out;
};

bool Accepts(const QueryFilter& filter, const Collider& collider)
{
    if (&collider == filter.ignore || (collider.IsTrigger() && !filter.includeTriggers))
    {
        return false;
    }
    return filter.mask.Contains(collider.GetGameObject().Layer());
}

/// Calls visit(ColliderProxy&) for every collider of the candidate objects that the filter accepts.
template <class Visit>
void ForEachCandidate(const std::vector<btCollisionObject*>& objects, const QueryFilter& filter,
                      const Visit& visit)
{
    for (btCollisionObject* object : objects)
    {
        if (object->getUserIndex() == static_cast<int>(ProxyKind::Collider))
        {
            auto& proxy = *static_cast<ColliderProxy*>(object->getUserPointer());
            if (Accepts(filter, *proxy.owner))
            {
                visit(proxy, object);
            }
            continue;
        }
        auto& body = *static_cast<BodyProxy*>(object->getUserPointer());
        for (Collider* child : body.children)
        {
            if (Accepts(filter, *child))
            {
                visit(PhysicsInternals::Proxy(*child), object);
            }
        }
    }
}

void GatherSwept(QueryEngine::World& world, const ShapeContext& context, const btVector3& direction,
                 float distance, std::vector<btCollisionObject*>& out)
{
    out.clear();
    CandidateCollector collector(out);
    if (distance <= 1e-6f)
    {
        world.broadphase.aabbTest(context.startLow, context.startHigh, collector);
        return;
    }
    btVector3 low;
    btVector3 high;
    const btVector3 from = context.start.getOrigin();
    const btVector3 to = from + direction * distance;
    context.Aabb(btTransform(context.start.getRotation(), btVector3(0, 0, 0)), low, high);
    collector.SetRay(from, to);
    world.broadphase.rayTest(from, to, collector, low, high);
}

bool AabbsOverlap(const ShapeContext& context, const ColliderProxy& proxy)
{
    btVector3 otherLow;
    btVector3 otherHigh;
    proxy.shape->getAabb(proxy.worldTransform, otherLow, otherHigh);
    return TestAabbAgainstAabb2(context.startLow, context.startHigh, otherLow, otherHigh);
}

/// The exact distance between the cores of a round query shape (a point or a segment) and of a box, sphere
/// or capsule collider, and how far the two shapes reach beyond their cores.
struct CoreGap
{
    float distance2 = 0.0f;
    float reach = 0.0f;
};

/// nullopt for a mesh, whose triangles are measured one by one.
std::optional<CoreGap> MeasureCores(const CastShape& shape, const ColliderProxy& proxy)
{
    const btTransform start(shape.rotation, shape.center);
    const btVector3 low = start(btVector3(0, -shape.halfSegment, 0));
    const btVector3 high = start(btVector3(0, shape.halfSegment, 0));
    CoreGap gap;
    gap.reach = shape.radius;
    switch (proxy.kind)
    {
    case ColliderProxy::ShapeKind::Box:
        gap.distance2 = CoreDistance::SegmentBox2(proxy.worldTransform.invXform(low),
                                                  proxy.worldTransform.invXform(high), proxy.halfExtents);
        return gap;
    case ColliderProxy::ShapeKind::Sphere:
    case ColliderProxy::ShapeKind::Capsule:
        gap.reach += proxy.radius;
        gap.distance2 = CoreDistance::SegmentSegment2(
            low, high, proxy.worldTransform(btVector3(0, -proxy.halfSegment, 0)),
            proxy.worldTransform(btVector3(0, proxy.halfSegment, 0)));
        return gap;
    case ColliderProxy::ShapeKind::Mesh:
        break;
    }
    return std::nullopt;
}

/// Whether a sphere or capsule penetrates a box, sphere or capsule collider, decided exactly from the
/// distance between the two cores; nullopt where that cannot decide it (a mesh, or no radius on either side,
/// where a core touching the other shape is not yet inside it). GJK answers the same, but a core that lies
/// inside the other shape (a ground probe started inside the character's own capsule) sends it on into
/// EPA, which costs tens of microseconds per collider.
std::optional<bool> CorePenetration(const CastShape& shape, const ColliderProxy& proxy)
{
    const std::optional<CoreGap> gap = MeasureCores(shape, proxy);
    if (!gap || !(gap->reach > 0.0f))
    {
        return std::nullopt;
    }
    return gap->distance2 < gap->reach * gap->reach;
}

/// Whether the shapes are certainly more than distance apart, so that GJK need not be asked for their
/// closest points: a collider resting in the controller's contact offset is passed over this way.
bool ClearlyApart(const CastShape& shape, const ColliderProxy& proxy, float distance)
{
    const std::optional<CoreGap> gap = MeasureCores(shape, proxy);
    if (!gap)
    {
        return false;
    }
    const float beyond = std::max(gap->reach + distance + GjkSlack, GjkEpaZone);
    return gap->distance2 > beyond * beyond;
}

/// Whether the collider is certainly farther from the shape than distance, so that a sweep over that distance
/// cannot meet it: the shapes' gap shrinks no faster than the shape travels, and Bullet's sweeps stop at most
/// a millimetre short of a contact.
bool OutOfReach(const CastShape& shape, const ColliderProxy& proxy, float distance)
{
    const std::optional<CoreGap> gap = MeasureCores(shape, proxy);
    if (!gap)
    {
        return false;
    }
    const float beyond = gap->reach + distance + SweepSlack;
    return gap->distance2 > beyond * beyond;
}

/// Whether the query shape at its start penetrates the collider (touching is not penetrating).
bool StartsInside(const ShapeContext& context, const ColliderProxy& proxy)
{
    if (context.IsRay())
    {
        return ContainsPoint(proxy, context.start.getOrigin());
    }
    if (!AabbsOverlap(context, proxy))
    {
        return false;
    }
    if (const std::optional<bool> inside = CorePenetration(context.shape, proxy))
    {
        return *inside;
    }
    const Closest closest = ClosestTo(context, context.start, proxy, 0.0f);
    return closest.found && closest.distance < 0.0f;
}

bool IsBox(const ColliderProxy& proxy)
{
    return proxy.kind == ColliderProxy::ShapeKind::Box;
}

/// The hit an exact test against a box found, if it lies closer than the nearest hit so far.
std::optional<RawHit> BoxHit(const ColliderProxy& proxy, const std::optional<ExactBoxSweep::Contact>& contact,
                             const btVector3& direction, float distance, float closestFraction)
{
    if (!contact || contact->distance >= closestFraction * distance)
    {
        return std::nullopt;
    }
    RawHit hit;
    hit.collider = proxy.owner;
    hit.distance = contact->distance;
    hit.point = contact->point;
    hit.contactNormal = contact->contactNormal;
    hit.normal = BoxFaceNormal(proxy, hit.point, hit.contactNormal, direction);
    return hit;
}

std::optional<RawHit> SweepOntoBox(const ShapeContext& context, const ColliderProxy& proxy,
                                   const btVector3& direction, float distance, float closestFraction)
{
    const btVector3 half(0, context.shape.halfSegment, 0);
    return BoxHit(proxy,
                  ExactBoxSweep::Sweep(context.start(-half), context.start(half), context.shape.radius,
                                       direction, distance, proxy.worldTransform, proxy.halfExtents),
                  direction, distance, closestFraction);
}

std::optional<RawHit> RayOntoBox(const ShapeContext& context, const ColliderProxy& proxy,
                                 const btVector3& direction, float distance, float closestFraction)
{
    return BoxHit(proxy,
                  ExactBoxSweep::RayEntry(context.start.getOrigin(), direction, distance,
                                          proxy.worldTransform, proxy.halfExtents),
                  direction, distance, closestFraction);
}

std::optional<RawHit> SweepOne(const ShapeContext& context, const ColliderProxy& proxy,
                               btCollisionObject* object, const btVector3& direction, float distance,
                               float closestFraction)
{
    if (context.IsRay() && IsBox(proxy))
    {
        return RayOntoBox(context, proxy, direction, distance, closestFraction);
    }
    if (!context.IsRay() && IsBox(proxy))
    {
        return SweepOntoBox(context, proxy, direction, distance, closestFraction);
    }
    const btVector3 from = context.start.getOrigin();
    const btVector3 to = from + direction * distance;
    const float tieFraction = distance > 0.0f ? TieDistance / distance : 0.0f;
    ContactChoice choice;
    if (context.IsRay())
    {
        RayCollector collector(proxy, from, to, direction, tieFraction);
        collector.m_closestHitFraction = closestFraction;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to), object,
                                        proxy.shape.get(), proxy.worldTransform, collector);
        choice = collector.choice;
    }
    else
    {
        SweepCollector collector(proxy, from, to, direction, tieFraction);
        collector.m_closestHitFraction = closestFraction;
        const btTransform target(context.start.getRotation(), to);
        btCollisionWorld::objectQuerySingle(context.Convex(), context.start, target, object,
                                            proxy.shape.get(), proxy.worldTransform, collector, 0.0f);
        choice = collector.choice;
    }
    if (!choice.has)
    {
        return std::nullopt;
    }
    RawHit hit;
    hit.collider = proxy.owner;
    hit.distance = std::max(0.0f, choice.fraction) * distance;
    hit.point = choice.point;
    hit.contactNormal = choice.normal.fuzzyZero() ? -direction : choice.normal.normalized();
    hit.normal = FaceNormal(proxy, hit.point, hit.contactNormal, direction, choice.triangle);
    return hit;
}

RawHit StartOverlapHit(const ShapeContext& context, Collider& collider, const btVector3& direction)
{
    RawHit hit;
    hit.collider = &collider;
    hit.distance = 0.0f;
    hit.point = context.start.getOrigin();
    hit.normal = hit.contactNormal = direction.fuzzyZero() ? btVector3(0, 1, 0) : -direction;
    hit.startOverlap = true;
    return hit;
}

bool Before(const RawHit& a, const RawHit& b)
{
    if (a.distance != b.distance)
    {
        return a.distance < b.distance;
    }
    return a.collider->StableId() < b.collider->StableId();
}

/// The nearest points of the shape and a collider at the start. GJK places them on the mid-plane of a thin
/// box, whose face normal would then come out wrong, so boxes are measured exactly unless the core reaches
/// inside.
Closest NearestForContact(const ShapeContext& context, const ColliderProxy& proxy)
{
    if (IsBox(proxy))
    {
        const btVector3 half(0, context.shape.halfSegment, 0);
        const ExactBoxSweep::Contact nearest =
            ExactBoxSweep::Nearest(context.start(-half), context.start(half), context.shape.radius,
                                   proxy.worldTransform, proxy.halfExtents);
        if (!nearest.contactNormal.fuzzyZero())
        {
            Closest closest;
            closest.found = true;
            closest.distance = nearest.distance;
            closest.point = nearest.point;
            closest.normal = nearest.contactNormal;
            return closest;
        }
    }
    return ClosestTo(context, context.start, proxy, ContactDistance);
}

/// Contacts mode: a collider touched at the start stops a motion that goes into it, at distance 0.
std::optional<RawHit> StartContact(const ShapeContext& context, const ColliderProxy& proxy,
                                   const btVector3& direction, bool& outLeaving)
{
    outLeaving = false;
    if (ClearlyApart(context.shape, proxy, ContactDistance))
    {
        return std::nullopt;
    }
    const Closest closest = NearestForContact(context, proxy);
    if (!closest.found || closest.distance > ContactDistance)
    {
        return std::nullopt;
    }
    // A motion along the surface it touches is a slide, not a blocking hit: a convex collider cannot stand in
    // the way of a motion in its tangent plane, so the sweep passes it over. A mesh can (a crease further
    // on).
    const float into = -closest.normal.dot(direction);
    const bool alongConvex = into < SlideAlongCosine && proxy.kind != ColliderProxy::ShapeKind::Mesh;
    if (into <= 0.0f || alongConvex)
    {
        outLeaving = closest.distance < 0.0f || alongConvex;
        return std::nullopt;
    }
    RawHit hit;
    hit.collider = proxy.owner;
    hit.distance = 0.0f;
    hit.point = closest.point;
    hit.contactNormal = closest.normal;
    hit.normal = FaceNormal(proxy, closest.point, closest.normal, direction, -1);
    return hit;
}

/// The motion of one cast, shared by the paths of its modes.
struct CastPath
{
    const ShapeContext& context;
    btVector3 direction;
    /// Metres along direction; 0 for a shape that does not move.
    float travel;
    bool moving;
};

/// Sweeps one candidate. With a best hit so far, Bullet may stop early beyond it and a candidate that cannot
/// come nearer is not swept at all; a ray's candidates come from the broadphase's own ray test, so only a
/// best hit can rule one out.
std::optional<RawHit> SweepCandidate(const CastPath& path, const ColliderProxy& proxy,
                                     btCollisionObject* object, const std::optional<RawHit>& best)
{
    if (!path.moving)
    {
        return std::nullopt;
    }
    if ((best || !path.context.IsRay()) &&
        OutOfReach(path.context.shape, proxy, best ? best->distance : path.travel))
    {
        return std::nullopt;
    }
    const float limit = best ? std::min(1.0f, best->distance / path.travel + 1e-4f) : 1.0f;
    return SweepOne(path.context, proxy, object, path.direction, path.travel, limit);
}

void KeepNearest(std::optional<RawHit>& best, const RawHit& hit)
{
    if (!best || Before(hit, *best))
    {
        best = hit;
    }
}

/// One hit per collider, nearest first; colliders the shape starts inside at distance 0.
void CastAllHits(QueryEngine::World& world, const CastPath& path, const QueryFilter& filter,
                 std::vector<RawHit>& out)
{
    ForEachCandidate(world.candidates, filter,
                     [&](const ColliderProxy& proxy, btCollisionObject* object)
                     {
                         if (StartsInside(path.context, proxy))
                         {
                             out.push_back(StartOverlapHit(path.context, *proxy.owner, path.direction));
                             return;
                         }
                         if (std::optional<RawHit> hit = SweepCandidate(path, proxy, object, std::nullopt))
                         {
                             out.push_back(*hit);
                         }
                     });
    std::sort(out.begin(), out.end(), Before);
}

/// The nearest hit, passing over colliders the shape starts inside.
std::optional<RawHit> CastFirstHit(QueryEngine::World& world, const CastPath& path, const QueryFilter& filter)
{
    std::optional<RawHit> best;
    ForEachCandidate(
        world.candidates, filter,
        [&](const ColliderProxy& proxy, btCollisionObject* object)
        {
            // A solid the shape starts inside can only give a sweep hit at the start, so it is
            // left out before the sweep; a mesh can be met again further on.
            const bool solid = proxy.kind != ColliderProxy::ShapeKind::Mesh;
            if (solid && StartsInside(path.context, proxy))
            {
                return;
            }
            const std::optional<RawHit> hit = SweepCandidate(path, proxy, object, best);
            if (!hit || (!solid && hit->distance < StartCheckDistance && StartsInside(path.context, proxy)))
            {
                return;
            }
            KeepNearest(best, *hit);
        });
    return best;
}

/// The nearest contact for collide-and-slide: what the shape touches and moves into stops it at once.
std::optional<RawHit> CastContacts(QueryEngine::World& world, const CastPath& path, const QueryFilter& filter)
{
    std::optional<RawHit> best;
    ForEachCandidate(world.candidates, filter,
                     [&](const ColliderProxy& proxy, btCollisionObject* object)
                     {
                         bool leaving = false;
                         if (const std::optional<RawHit> contact =
                                 StartContact(path.context, proxy, path.direction, leaving))
                         {
                             KeepNearest(best, *contact);
                             return;
                         }
                         if (leaving)
                         {
                             return;
                         }
                         if (const std::optional<RawHit> hit = SweepCandidate(path, proxy, object, best))
                         {
                             KeepNearest(best, *hit);
                         }
                     });
    return best;
}

} // namespace

CastShape CastShape::Ray(const btVector3& origin)
{
    CastShape shape;
    shape.center = origin;
    return shape;
}

CastShape CastShape::Sphere(const btVector3& center, float radius)
{
    CastShape shape;
    shape.kind = Kind::Sphere;
    shape.center = center;
    shape.radius = std::fabs(radius);
    return shape;
}

CastShape CastShape::Capsule(const btVector3& point1, const btVector3& point2, float radius)
{
    CastShape shape;
    shape.kind = Kind::Capsule;
    shape.center = (point1 + point2) * 0.5f;
    shape.radius = std::fabs(radius);
    const btVector3 axis = point2 - point1;
    shape.halfSegment = axis.length() * 0.5f;
    if (shape.halfSegment > 1e-6f)
    {
        shape.rotation = shortestArcQuat(btVector3(0, 1, 0), axis / (shape.halfSegment * 2.0f));
        if (!(shape.rotation.length2() > 0.5f))
        {
            shape.rotation = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
        }
    }
    return shape;
}

void QueryEngine::Cast(World& world, const CastShape& shape, const btVector3& unitDirection, float distance,
                       const QueryFilter& filter, CastMode mode, std::vector<RawHit>& out)
{
    out.clear();
    world.Prepare();
    const ShapeContext context(shape);
    const bool moving = distance > 1e-6f && !unitDirection.fuzzyZero();
    const CastPath path{context, unitDirection, moving ? distance : 0.0f, moving};
    GatherSwept(world, context, unitDirection, path.travel, world.candidates);
    std::optional<RawHit> best;
    switch (mode)
    {
    case CastMode::AllHits:
        CastAllHits(world, path, filter, out);
        return;
    case CastMode::FirstHit:
        best = CastFirstHit(world, path, filter);
        break;
    case CastMode::Contacts:
        best = CastContacts(world, path, filter);
        break;
    }
    if (best)
    {
        out.push_back(*best);
    }
}

bool QueryEngine::Overlap(World& world, const CastShape& shape, const QueryFilter& filter,
                          std::vector<Collider*>* out)
{
    if (out != nullptr)
    {
        out->clear();
    }
    world.Prepare();
    const ShapeContext context(shape);
    GatherSwept(world, context, btVector3(0, 0, 0), 0.0f, world.candidates);
    bool any = false;
    ForEachCandidate(world.candidates, filter,
                     [&](const ColliderProxy& proxy, btCollisionObject*)
                     {
                         if ((any && out == nullptr) || !StartsInside(context, proxy))
                         {
                             return;
                         }
                         any = true;
                         if (out != nullptr)
                         {
                             out->push_back(proxy.owner);
                         }
                     });
    if (out != nullptr)
    {
        std::sort(out->begin(), out->end(),
                  [](const Collider* a, const Collider* b) { return a->StableId() < b->StableId(); });
    }
    return any;
}

void QueryEngine::Penetrations(World& world, const CastShape& shape, const QueryFilter& filter,
                               std::vector<Penetration>& out)
{
    out.clear();
    world.Prepare();
    const ShapeContext context(shape);
    GatherSwept(world, context, btVector3(0, 0, 0), 0.0f, world.candidates);
    ForEachCandidate(world.candidates, filter,
                     [&](const ColliderProxy& proxy, btCollisionObject*)
                     {
                         if (!AabbsOverlap(context, proxy) || ClearlyApart(context.shape, proxy, 0.0f))
                         {
                             return;
                         }
                         const Closest closest = ClosestTo(context, context.start, proxy, 0.0f);
                         if (closest.found && closest.distance < 0.0f)
                         {
                             out.push_back({proxy.owner, -closest.distance, closest.normal});
                         }
                     });
    std::sort(out.begin(), out.end(),
              [](const Penetration& a, const Penetration& b) {
                  return a.depth != b.depth ? a.depth > b.depth
                                            : a.collider->StableId() < b.collider->StableId();
              });
}

void QueryEngine::TriggerContacts(World& world, const ColliderProxy& trigger, std::vector<Collider*>& out)
{
    out.clear();
    if (trigger.kind == ColliderProxy::ShapeKind::Mesh || !trigger.shape)
    {
        return;
    }
    const auto& shape = *static_cast<const btConvexShape*>(trigger.shape.get());
    btVector3 low;
    btVector3 high;
    shape.getAabb(trigger.worldTransform, low, high);
    world.candidates.clear();
    CandidateCollector collector(world.candidates);
    world.broadphase.aabbTest(low, high, collector);
    QueryFilter filter;
    filter.includeTriggers = false;
    filter.ignore = trigger.owner;
    const GameObject* triggerObject = &trigger.owner->GetGameObject();
    // A trigger on a rigid body's object or its children (a block's grab zones) moves with the body as one
    // of its shapes and, as shapes of one body do, never meets it; it would overlap it on every frame.
    const RigidBody* carrier = triggerObject->GetComponentInParent<RigidBody>();
    ForEachCandidate(world.candidates, filter,
                     [&](const ColliderProxy& other, btCollisionObject*)
                     {
                         const bool moves = other.body != nullptr ||
                                            dynamic_cast<const CharacterController*>(other.owner) != nullptr;
                         if (!moves || (carrier != nullptr && other.body == carrier) ||
                             &other.owner->GetGameObject() == triggerObject)
                         {
                             return;
                         }
                         const Closest closest =
                             ConvexClosest(*static_cast<const btConvexShape*>(other.shape.get()),
                                           other.worldTransform, shape, trigger.worldTransform);
                         if (closest.found && closest.distance < 0.0f)
                         {
                             out.push_back(other.owner);
                         }
                     });
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->StableId() < b->StableId(); });
}

} // namespace hh
