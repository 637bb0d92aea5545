/*
 * Lays out one list of boxes and turns it into either a plain Bullet world or colliders in a
 * scene. Course() produces the list, and RawWorld and BuildScene both read it with the same
 * centre, full size and yaw, so the two worlds match. RawWorld owns its shapes and objects, while
 * the Bullet world only points to them.
 */
#include "PhysicsBenchCourse.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

namespace bench
{

std::vector<BoxSpec> Course()
{
    std::vector<BoxSpec> boxes;
    boxes.push_back({{0, -0.5f, 0}, {80, 1, 80}});
    // A field of crates and pillars, on a grid with some turned.
    for (int i = 0; i < 12; ++i)
    {
        for (int j = 0; j < 12; ++j)
        {
            const float x = -30.0f + 5.0f * static_cast<float>(i);
            const float z = 8.0f + 2.5f * static_cast<float>(j);
            // Heights run from 0.5 to 4.5 in whole steps. For i = 1 and j = 2, 13 % 5 = 3 gives
            // 3.5, and the centre at 1.75 stands the crate on the floor.
            const float height = 0.5f + static_cast<float>((i * 7 + j * 3) % 5);
            boxes.push_back(
                {{x, height * 0.5f, z}, {1.2f, height, 1.2f}, static_cast<float>((i + j) % 4) * 15.0f});
        }
    }
    // Steps of 0.2 m, then a wall, a 30 degree ramp, a 90 degree corner and a corridor.
    for (int k = 0; k < 4; ++k)
    {
        const float top = 0.2f * static_cast<float>(k + 1);
        boxes.push_back({{0, top * 0.5f, -4.0f - 1.0f * static_cast<float>(k)}, {6, top, 1}});
    }
    boxes.push_back({{0, 1.5f, -12}, {10, 3, 1}});
    boxes.push_back({{-8, 1.0f, -6}, {4, 0.2f, 8}, 0.0f});
    boxes.push_back({{12, 1.5f, -4}, {1, 3, 8}});
    boxes.push_back({{8, 1.5f, -8}, {8, 3, 1}});
    boxes.push_back({{20, 1.5f, 0}, {1, 3, 20}});
    // The walls are 1 thick, so the gap runs from x = 20.5 to 21.4, a corridor 0.9 wide.
    boxes.push_back({{21.3f + 0.6f, 1.5f, 0}, {1, 3, 20}});
    return boxes;
}

RawWorld::RawWorld(const std::vector<BoxSpec>& boxes, float margin)
    : _dispatcher(std::make_unique<btCollisionDispatcher>(&_configuration)),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _world(std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), &_configuration))
{
    for (const BoxSpec& placed : boxes)
    {
        // Bullet's box takes half extents, whereas BoxSpec stores full sizes.
        auto shape = std::make_unique<btBoxShape>(Bt(placed.size * 0.5f));
        shape->setMargin(margin);
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        const hh::Quat rotation = hh::Quat::Euler(0, placed.yawDegrees, 0);
        object->setWorldTransform(
            btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), Bt(placed.center)));
        _world->addCollisionObject(object.get());
        _shapes.push_back(std::move(shape));
        _objects.push_back(std::move(object));
    }
    _world->updateAabbs();
}

RawWorld::~RawWorld()
{
    // _objects is declared after _world and so is destroyed first. Each object has to leave the
    // world while it still exists.
    for (auto& object : _objects)
    {
        _world->removeCollisionObject(object.get());
    }
}

void BuildScene(hh::Scene& scene, const std::vector<BoxSpec>& boxes)
{
    for (const BoxSpec& placed : boxes)
    {
        hh::GameObject& object = scene.CreateObject("Box");
        object.Node().SetPositionAndRotation(placed.center, hh::Quat::Euler(0, placed.yawDegrees, 0));
        object.AddComponent<hh::BoxCollider>().SetSize(placed.size);
    }
}

} // namespace bench

} // namespace hh
