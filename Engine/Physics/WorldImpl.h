#pragma once

// Engine-private: the state behind PhysicsWorld.

#include "Engine/Physics/PhysicsInternals.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Queries.h"
#include "Engine/Scene/Ref.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <cstdint>
#include <vector>

namespace hh
{

class Scene;
class SceneNode;

struct PhysicsWorld::Impl
{
    explicit Impl(Scene& inScene);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);
    void Register(Joint& joint);
    void Unregister(Joint& joint);
    void MarkStructureChanged() { structureDirty = true; }
    /// The collider's shape, trigger flag or body may have changed: it is refreshed before the next query
    /// or step.
    void QueueRefresh(Collider& collider);

    /// Brings the Bullet side up to date: rebuilt shapes and bodies, then poses from the nodes.
    void CompactCollidersIfSparse();
    void Prepare();
    void Step(float fixedDeltaTime);

    Scene& scene;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    /// In registration order, which the trigger notices and refreshes follow. An unregistered collider
    /// leaves a null hole until holes are half the list, so that destroying a big level stays linear.
    std::vector<Collider*> colliders;
    size_t colliderHoles = 0;
    std::vector<RigidBody*> bodies;
    std::vector<Joint*> joints;
    bool structureDirty = true;

    /// Reused by the queries so that a query does not allocate once the buffers have grown.
    std::vector<btCollisionObject*> candidates;
    std::vector<RawHit> rawHits;
    std::vector<Collider*> overlapping;
    /// The colliders to refresh (null where one was unregistered meanwhile); only they are looked at, so
    /// switching one collider on or off costs nothing in a big level.
    std::vector<Collider*> pendingColliders;
    std::vector<Collider*> refreshing;
    std::vector<SceneNode*> movedNodes;
    /// The triggers whose own object is in the world, in registration order, which the notices follow.
    std::vector<Collider*> triggers;

    struct TriggerPair
    {
        Ref<Collider> trigger;
        Ref<Collider> other;
        uint64_t triggerId = 0;
        uint64_t otherId = 0;
        bool operator==(const TriggerPair& o) const
        {
            return triggerId == o.triggerId && otherId == o.otherId;
        }
    };
    std::vector<TriggerPair> triggerPairs;
    std::vector<TriggerPair> currentPairs;
    struct TriggerEvent
    {
        TriggerPair pair;
        bool enter = false;
    };
    std::vector<TriggerEvent> triggerEvents;

private:
    void RefreshStructure();
    void RefreshCollider(Collider& collider);
    void RefreshBody(RigidBody& body);
    std::vector<Collider*> ChildrenOf(const RigidBody& body) const;
    void BuildBodyShape(BodyProxy& proxy, const RigidBody& body);
    btTransform PlaceBody(BodyProxy& proxy, const RigidBody& body);
    void SetMotionLimits(BodyProxy& proxy, const RigidBody& body);
    void RefreshJoint(Joint& joint);
    void DetachBody(BodyProxy& proxy);
    void RemoveOwnObject(ColliderProxy& proxy);
    void SyncPoses();
    void SyncMirrorsBelow(const SceneNode& node);
    void SyncMirror(const SceneNode& node, ColliderProxy& proxy);
    void AddTrigger(Collider& trigger);
    void QueueCollidersOf(const RigidBody& body);
    void WriteBackBodies();
    void UpdateTriggers();
    void DeliverTrigger(const TriggerEvent& event);
};

} // namespace hh
