/*
 * Loads level text with the physics components registered and checks both outcomes. A valid level
 * must deliver its JSON fields to the getters of the matching components. Faulty components, one
 * per table row, must give one error with the expected path and message. The loading and error
 * checking come from the shared test templates, which take RegisterPhysicsComponents as their
 * parameter.
 */
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/Joint.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Tests/Support/CaseNames.h"
#include "Tests/Support/LevelText.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

/// Level text loaded with the physics components registered.
using EngineComponentTest = test::LevelTextTest<RegisterPhysicsComponents>;

TEST_F(EngineComponentTest, PhysicsComponentsTakeTheirFieldsByName)
{
    // Values are chosen to be recognisable when read back. Names stand in for other things here:
    // Joint names the object Crate, the capsule's direction is a letter, and layers are given by
    // name.
    const LoadResult result = Load(R"({"objects": [
        {"name": "Crate", "layer": "Movable", "components": [
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true},
            {"type": "RigidBody", "mass": 20, "isKinematic": true, "useGravity": false, "freezeRotation": true}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.25},
                                        {"type": "RigidBody"},
                                        {"type": "Joint", "connectedBody": "Crate", "swingLimit": 30}]},
        {"name": "Pipe", "components": [{"type": "CapsuleCollider", "height": 4, "direction": "X"}]},
        {"name": "Ramp", "components": [{"type": "MeshCollider",
            "mesh": {"vertices": [[0, 0, 0], [0, 1, 1], [1, 0, 0]], "indices": [0, 1, 2]}}]},
        {"name": "Player", "components": [
            {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
             "stepOffset": 0.25, "slopeLimit": 50, "collisionMask": ["Default", "Ground"]}]}
    ]})");

    // Stops here with the loader's own message if loading failed, because the lookups below
    // dereference what they find.
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto* box = scene.Find("Crate")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->Size(), Vec3(1, 2, 3));
    EXPECT_EQ(box->Center(), Vec3(0, 0.5f, 0));
    EXPECT_TRUE(box->IsTrigger());
    const auto* body = scene.Find("Crate")->GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body->Mass(), 20.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_TRUE(body->IsRotationFrozen());
    // The level names only the object; the joint must end up holding the RigidBody component on
    // it.
    EXPECT_EQ(scene.Find("Ball")->GetComponent<Joint>()->ConnectedBody(), body);
    EXPECT_FLOAT_EQ(scene.Find("Ball")->GetComponent<SphereCollider>()->Radius(), 0.25f);
    EXPECT_EQ(scene.Find("Pipe")->GetComponent<CapsuleCollider>()->Axis(), CapsuleCollider::Direction::X);
    EXPECT_EQ(scene.Find("Ramp")->GetComponent<MeshCollider>()->TriangleCount(), 1u);
    const auto* controller = scene.Find("Player")->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(controller->Radius(), 0.3f);
    EXPECT_FLOAT_EQ(controller->SlopeLimit(), 50.0f);
    // Default is layer 0, while Ground's index is looked up in the scene, so the test does not
    // depend on its number.
    EXPECT_EQ(controller->CollisionMask(), PhysicsLayerMask::Of({0, *scene.Layers().IndexOf("Ground")}));
}

// Each row holds the case name, the component's JSON, the path the error must point to and a part
// of its message. In the first row index 3 is one past the last of vertices 0 to 2.
const test::FieldErrorCase EngineFieldCases[] = {
    {"MeshIndexOutOfRange",
     R"({"type": "MeshCollider", "mesh": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 3]}})",
     "/objects/0/components/0/mesh", "outside its 3 vertices"},
    {"MeshIndicesNotInThrees",
     R"({"type": "MeshCollider", "mesh": {"vertices": [[0, 0, 0]], "indices": [0, 0]}})",
     "/objects/0/components/0/mesh", "three indices per triangle"},
    {"UnknownCapsuleDirection", R"({"type": "CapsuleCollider", "direction": "W"})",
     "/objects/0/components/0/direction", "\"W\" is not a CapsuleDirection"},
    {"JointToANonBody", R"({"type": "Joint", "connectedBody": "A"})", "/objects/0/components/0/connectedBody",
     "has no component that is a RigidBody"},
};

using EngineFieldError = test::FieldErrorTest<RegisterPhysicsComponents>;

TEST_P(EngineFieldError, GivesOneClearError)
{
    ExpectOneClearError(GetParam());
}

// Creates one test per row, so a new faulty input needs only a new row above.
INSTANTIATE_TEST_SUITE_P(Table, EngineFieldError, testing::ValuesIn(EngineFieldCases), test::CaseName());

} // namespace
} // namespace hh
