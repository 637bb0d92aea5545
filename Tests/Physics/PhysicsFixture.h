/*
 * Gives physics tests a scene of their own and short helpers that put one collider on one new
 * object and return it, so a test can go on to adjust the collider or reach its object. GoogleTest
 * makes a new fixture for each test, so no collider carries over from one to the next. Queries go
 * through the physics world that belongs to this scene.
 */
#pragma once

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hh
{

/// A scene with a physics world and helpers that build colliders in it.
class PhysicsFixture : public ::testing::Test
{
protected:
    hh::GameObject& Object(const std::string& name, const hh::Vec3& position, const hh::Quat& rotation = {})
    {
        hh::GameObject& object = scene.CreateObject(name);
        object.Node().SetPositionAndRotation(position, rotation);
        return object;
    }

    // Size is the full extent, so a box of size 2 at z = 5 has its faces at z = 4 and 6. Layer and
    // trigger flag default to a solid on layer 0.
    hh::BoxCollider& Box(const hh::Vec3& position, const hh::Vec3& size, const hh::Quat& rotation = {},
                         int layer = 0, bool trigger = false)
    {
        hh::GameObject& object = Object("Box", position, rotation);
        object.SetLayer(layer);
        auto& box = object.AddComponent<hh::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }

    hh::SphereCollider& Sphere(const hh::Vec3& position, float radius)
    {
        auto& sphere = Object("Sphere", position).AddComponent<hh::SphereCollider>();
        sphere.SetRadius(radius);
        return sphere;
    }

    hh::CapsuleCollider& Capsule(const hh::Vec3& position, float radius, float height)
    {
        auto& capsule = Object("Capsule", position).AddComponent<hh::CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(height);
        return capsule;
    }

    /// A flat square of two triangles at height y, facing up, split along its diagonal.
    hh::MeshCollider& FloorMesh(float y, float halfSize)
    {
        auto& mesh = Object("Mesh", {0, y, 0}).AddComponent<hh::MeshCollider>();
        const float h = halfSize;
        // The winding makes both triangles face up, and they share the diagonal x = z. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(mesh.SetMesh({{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}}, {0, 1, 2, 0, 2, 3}), "");
        return mesh;
    }

    hh::CharacterController& Controller(const hh::Vec3& feet)
    {
        hh::GameObject& object = Object("Character", feet);
        object.SetLayer(8);
        auto& controller = object.AddComponent<hh::CharacterController>();
        // The node stands at the feet and the capsule's centre one metre above, so tests can read
        // the node's position as the foot position.
        controller.SetCenter({0, 1, 0});
        return controller;
    }

    hh::PhysicsWorld& World() { return hh::PhysicsWorld::Of(scene); }

    hh::Scene scene;
};

// The tolerance applies to each axis by itself. A NaN in the expected vector fails the check, so
// callers with no value to expect must skip it.
inline void ExpectNear(const hh::Vec3& actual, const hh::Vec3& expected, float tolerance,
                       const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace hh
