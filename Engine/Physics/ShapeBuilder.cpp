/*
 * Turns a collider's geometry into a Bullet shape on its proxy, along with the shape kind, its
 * dimensions and its offset from the node. Build first clears the previous shape, then picks a
 * helper by the collider's dynamic type. Signs are dropped from sizes, so mirrored values give the
 * same shape as positive ones.
 */
#include "Engine/Physics/ShapeBuilder.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/BulletConvert.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsInternals.h"
#include "Engine/Physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

// Queries want exact corners and edges, so shapes carry no rounding margin; the simulation tolerates it
// with Bullet's default contact thresholds.
constexpr btScalar NoMargin = 0.0f;

void BuildBox(ColliderProxy& proxy, const BoxCollider& box)
{
    const Vec3 half = box.Size() * 0.5f;
    proxy.kind = ColliderProxy::ShapeKind::Box;
    // A size of (2, -4, 6) gives half extents of (1, 2, 3).
    proxy.halfExtents = btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
    auto shape = std::make_unique<btBoxShape>(proxy.halfExtents);
    shape->setMargin(NoMargin);
    proxy.shape = std::move(shape);
    proxy.localOffset = btTransform(btQuaternion::getIdentity(), ToBt(box.Center()));
}

void BuildSphere(ColliderProxy& proxy, const SphereCollider& sphere)
{
    proxy.kind = ColliderProxy::ShapeKind::Sphere;
    proxy.radius = std::fabs(sphere.Radius());
    proxy.halfSegment = 0.0f;
    // No setMargin call here or for the capsule: Bullet uses the margin of these shapes as their
    // radius, so NoMargin does not apply to them.
    proxy.shape = std::make_unique<btSphereShape>(proxy.radius);
    proxy.localOffset = btTransform(btQuaternion::getIdentity(), ToBt(sphere.Center()));
}

void BuildCapsule(ColliderProxy& proxy, float radius, float height, const Vec3& center,
                  const btQuaternion& axis)
{
    proxy.kind = ColliderProxy::ShapeKind::Capsule;
    proxy.radius = std::fabs(radius);
    // The height includes both round ends. Height 2 with radius 0.5 leaves a half segment of 0.5;
    // height 0.6 with radius 0.5 would give -0.2, so it is raised to 0 and the capsule becomes a
    // sphere.
    proxy.halfSegment = std::max(0.0f, std::fabs(height) * 0.5f - proxy.radius);
    // Bullet expects the distance between the centres of the end spheres, not the full height.
    proxy.shape = std::make_unique<btCapsuleShape>(proxy.radius, proxy.halfSegment * 2.0f);
    proxy.localOffset = btTransform(axis, ToBt(center));
}

btQuaternion CapsuleAxis(CapsuleCollider::Direction direction)
{
    // Bullet's capsule runs along its local Y; turn Y onto the chosen node axis.
    switch (direction)
    {
    case CapsuleCollider::Direction::X:
        // A turn of -90 degrees around Z takes +Y to +X.
        return btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI);
    case CapsuleCollider::Direction::Z:
        // A turn of +90 degrees around X takes +Y to +Z.
        return btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI);
    case CapsuleCollider::Direction::Y:
        break;
    }
    return btQuaternion::getIdentity();
}

bool BuildMesh(ColliderProxy& proxy, const MeshCollider& mesh)
{
    proxy.kind = ColliderProxy::ShapeKind::Mesh;
    proxy.mesh = &mesh;
    // Build has already cleared the old shape, so returning here leaves the proxy with its kind
    // and mesh set but no shape.
    if (mesh.TriangleCount() == 0)
    {
        return false;
    }
    // Bullet reads the collider's own arrays in place; SetMesh marks the shape for a rebuild before they
    // change.
    static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "vertices are read as packed btScalar triples");
    // Bullet's constructor takes non-const pointers, hence the casts. The strides passed below are
    // three ints per triangle and one Vec3 per vertex.
    auto* indices = const_cast<int*>(mesh.Indices().data());
    auto* vertices = reinterpret_cast<btScalar*>(const_cast<Vec3*>(mesh.Vertices().data()));
    proxy.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.TriangleCount()), indices, static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh.Vertices().size()), vertices, static_cast<int>(sizeof(Vec3)));
    // The shape keeps a plain pointer to meshData, so the proxy must hold meshData for as long as
    // the shape lives. The flag turns on quantized bounds in the triangle tree.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(proxy.meshData.get(), true);
    shape->setMargin(NoMargin);
    proxy.shape = std::move(shape);
    proxy.localOffset = btTransform::getIdentity();
    return true;
}

} // namespace

bool ShapeBuilder::Build(ColliderProxy& proxy)
{
    // The shape goes before meshData, because a mesh shape refers to that data.
    proxy.shape.reset();
    proxy.meshData.reset();
    proxy.mesh = nullptr;
    // Cleared before the outcome is known, so a mesh without triangles does not stay marked dirty
    // after a failed build.
    proxy.shapeDirty = false;
    Collider& owner = *proxy.owner;
    // The controller's capsule gets no axis turn, so it runs along the node's local Y.
    if (const auto* controller = dynamic_cast<const CharacterController*>(&owner))
    {
        BuildCapsule(proxy, controller->Radius(), controller->Height(), controller->Center(),
                     btQuaternion::getIdentity());
        return true;
    }
    if (const auto* box = dynamic_cast<const BoxCollider*>(&owner))
    {
        BuildBox(proxy, *box);
        return true;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&owner))
    {
        BuildSphere(proxy, *sphere);
        return true;
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&owner))
    {
        BuildCapsule(proxy, capsule->Radius(), capsule->Height(), capsule->Center(),
                     CapsuleAxis(capsule->Axis()));
        return true;
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&owner))
    {
        return BuildMesh(proxy, *mesh);
    }
    return false;
}

} // namespace hh
