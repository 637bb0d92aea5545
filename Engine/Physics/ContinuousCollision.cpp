#include "Engine/Physics/ContinuousCollision.h"

#include "Engine/Physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <algorithm>
#include <limits>

namespace hh
{
namespace
{

/// The swept sphere's share of the largest sphere that fits inside the body: a little smaller, so that a
/// body resting or sliding on a surface does not touch it with its sphere and get stopped by it.
constexpr float SweepShare = 0.9f;

/// The nearest thing a body's sphere meets on its way, leaving out the body itself, what does not collide
/// with it (bodies joined to it among them) and surfaces it moves away from.
class PassCallback : public btCollisionWorld::ClosestConvexResultCallback
{
public:
    PassCallback(btCollisionWorld& world, btRigidBody& body, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), _dispatcher(*world.getDispatcher()), _body(body),
          _motion(to - from)
    {
        m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
        m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return other != &_body && ClosestConvexResultCallback::needsCollision(proxy) &&
               other->hasContactResponse() && _dispatcher.needsCollision(&_body, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(_motion) >= 0.0f)
        {
            return 1.0f;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    btDispatcher& _dispatcher;
    btRigidBody& _body;
    btVector3 _motion;
};

/// The simulated Bullet body of a dynamic rigid body that sweeps, or nullptr.
btRigidBody* Sweeping(RigidBody& body)
{
    BodyProxy& proxy = PhysicsInternals::Proxy(body);
    return proxy.inWorld && !body.IsKinematic() && proxy.sweepRadius > 0.0f ? proxy.body.get() : nullptr;
}

void PutBack(BodyProxy& proxy, const btVector3& centre, const btVector3& normal)
{
    btRigidBody& body = *proxy.body;
    btTransform pose = body.getWorldTransform();
    pose.setOrigin(centre - pose.getBasis() * proxy.sweepCentre);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    const btVector3 velocity = body.getLinearVelocity();
    body.setLinearVelocity(velocity - normal * std::min(0.0f, velocity.dot(normal)));
}

} // namespace

void ContinuousCollision::Prepare(BodyProxy& proxy)
{
    float inner = std::numeric_limits<float>::max();
    for (Collider* child : proxy.children)
    {
        const ColliderProxy& shape = PhysicsInternals::Proxy(*child);
        switch (shape.kind)
        {
        case ColliderProxy::ShapeKind::Box:
            inner = std::min(inner, shape.halfExtents[shape.halfExtents.minAxis()]);
            break;
        case ColliderProxy::ShapeKind::Sphere:
        case ColliderProxy::ShapeKind::Capsule:
            inner = std::min(inner, shape.radius);
            break;
        case ColliderProxy::ShapeKind::Mesh:
            break;
        }
    }
    proxy.sweepRadius =
        proxy.children.empty() || inner == std::numeric_limits<float>::max() ? 0.0f : inner * SweepShare;
    proxy.sweepCentre = proxy.children.empty()
                            ? btVector3(0, 0, 0)
                            : PhysicsInternals::Proxy(*proxy.children.front()).localOffset.getOrigin();
}

void ContinuousCollision::RememberStarts(const std::vector<RigidBody*>& bodies)
{
    for (RigidBody* body : bodies)
    {
        if (btRigidBody* simulated = Sweeping(*body))
        {
            PhysicsInternals::Proxy(*body).stepStart = simulated->getWorldTransform();
        }
    }
}

void ContinuousCollision::StopPassingThrough(btDiscreteDynamicsWorld& world,
                                             const std::vector<RigidBody*>& bodies)
{
    for (RigidBody* body : bodies)
    {
        btRigidBody* simulated = Sweeping(*body);
        if (simulated == nullptr)
        {
            continue;
        }
        BodyProxy& proxy = PhysicsInternals::Proxy(*body);
        const btVector3 from = proxy.stepStart(proxy.sweepCentre);
        const btVector3 to = simulated->getWorldTransform()(proxy.sweepCentre);
        // A step shorter than the sphere's radius cannot carry the body through anything as thick as it.
        if ((to - from).length2() <= proxy.sweepRadius * proxy.sweepRadius)
        {
            continue;
        }
        const btSphereShape sphere(proxy.sweepRadius);
        PassCallback pass(world, *simulated, from, to);
        world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), pass);
        if (pass.hasHit())
        {
            PutBack(proxy, from.lerp(to, pass.m_closestHitFraction), pass.m_hitNormalWorld);
        }
    }
}

} // namespace hh
