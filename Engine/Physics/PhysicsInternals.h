#pragma once

// Engine-private: the Bullet side of colliders, bodies and joints. Never included by a public header.

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Joint.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btStridingMeshInterface.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <memory>
#include <vector>

namespace hh
{

class MeshCollider;

/// What a collider's Bullet object is: told apart through btCollisionObject::getUserIndex.
enum class ProxyKind : int
{
    Collider = 1,
    Body = 2
};

/// The Bullet side of one collider.
struct ColliderProxy
{
    enum class ShapeKind
    {
        Box,
        Sphere,
        Capsule,
        Mesh
    };

    explicit ColliderProxy(Collider& inOwner) : owner(&inOwner) {}

    Collider* owner;
    ShapeKind kind = ShapeKind::Box;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> meshData;
    /// Shape pose in the node's frame (the collider's centre and axis).
    btTransform localOffset = btTransform::getIdentity();
    /// Shape pose in the world, kept current by the world's sync.
    btTransform worldTransform = btTransform::getIdentity();
    /// Own Bullet object while the collider is not part of a rigid body.
    std::unique_ptr<btCollisionObject> object;
    /// The rigid body this collider is a child shape of, or nullptr.
    RigidBody* body = nullptr;
    Vec3 syncedPosition;
    Quat syncedRotation;
    bool registered = false;
    /// Place in the world's collider list while registered.
    size_t worldIndex = 0;
    bool shapeDirty = true;
    bool inWorld = false;
    /// Queued for a refresh, at this place in the world's pending list.
    bool pendingRefresh = false;
    size_t pendingIndex = 0;
    /// Geometry for exact normals: box half extents, sphere/capsule radius and capsule half segment (along
    /// the shape's local Y).
    btVector3 halfExtents{0, 0, 0};
    float radius = 0.0f;
    float halfSegment = 0.0f;
    const MeshCollider* mesh = nullptr;
};

/// The Bullet side of one rigid body.
struct BodyProxy
{
    explicit BodyProxy(RigidBody& inOwner) : owner(&inOwner) {}

    RigidBody* owner;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    /// The colliders that are the compound's children, in the compound's child order.
    std::vector<Collider*> children;
    Vec3 syncedPosition;
    Quat syncedRotation;
    /// The sphere that continuous collision sweeps for the body: its radius (0: none) and its centre in the
    /// body's frame; and the body's pose at the start of the step being taken.
    float sweepRadius = 0.0f;
    btVector3 sweepCentre{0, 0, 0};
    btTransform stepStart = btTransform::getIdentity();
    bool registered = false;
    bool inWorld = false;
    bool dirty = true;
};

/// The Bullet side of one joint.
struct JointProxy
{
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;
    bool registered = false;
};

/// Access to the private parts of the physics components, for the physics layer's own code.
class PhysicsInternals
{
public:
    using World = PhysicsWorld::Impl;

    static ColliderProxy& Proxy(Collider& collider);
    static BodyProxy& Proxy(RigidBody& body);
    static JointProxy& Proxy(Joint& joint);
    static World& Of(PhysicsWorld& world) { return *world._impl; }
    static World& WorldOf(Component& component);
    static World* ExistingWorldOf(const Component& component);
    /// Keeps a dynamic body's velocity while it is out of the simulation.
    static void SaveVelocity(RigidBody& body, const Vec3& velocity, const Vec3& angularVelocity);
};

} // namespace hh
