#pragma once

// The geometry the physics benchmarks run on, built twice: once as our scene with a PhysicsWorld, once as a
// plain Bullet world, so that both sides answer the same questions about the same level.

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <btBulletCollisionCommon.h>
#include <memory>
#include <vector>

namespace hh
{

class Scene;

namespace bench
{

struct BoxSpec
{
    hh::Vec3 center;
    hh::Vec3 size;
    float yawDegrees = 0.0f;
};

/// A parkour course: a floor, a field of crates and pillars, steps, ramps, a corner and a corridor.
std::vector<BoxSpec> Course();

/// A plain Bullet collision world holding the same boxes.
class RawWorld
{
public:
    /// margin: Bullet's collision margin for the boxes; 0 gives the exact boxes our colliders use.
    explicit RawWorld(const std::vector<BoxSpec>& boxes, float margin = 0.0f);
    ~RawWorld();

    btCollisionWorld& World() { return *_world; }
    btBroadphaseInterface& Broadphase() { return *_broadphase; }

private:
    btDefaultCollisionConfiguration _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;
    std::vector<std::unique_ptr<btBoxShape>> _shapes;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

/// Adds the boxes to a scene as box colliders.
void BuildScene(hh::Scene& scene, const std::vector<BoxSpec>& boxes);

inline btVector3 Bt(const hh::Vec3& v)
{
    return {v.x, v.y, v.z};
}

} // namespace bench

} // namespace hh
