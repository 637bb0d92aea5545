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
    /// After a change of structure every mirror is synced; otherwise only those below the nodes that moved.
    bool mirrorAllPoses = true;
    std::vector<SceneNode*> movedNodes;

    /// A node-driven collider as the pose sync visits it, in one array so that the walk after any node moved
    /// reads little memory. The mirrors and the triggers among them are rebuilt whenever a collider's own
    /// object enters or leaves the world, so that neither the sync nor the trigger pass walks every collider.
    struct NodeMirror
    {
        const SceneNode* node = nullptr;
        ColliderProxy* proxy = nullptr;
    };
    std::vector<NodeMirror> mirrors;
    std::vector<Collider*> triggers;
    bool mirrorsDirty = true;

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
    void RebuildMirrors();
    void WriteBackBodies();
    void UpdateTriggers();
    void DeliverTrigger(const TriggerEvent& event);
};

} // namespace hh
