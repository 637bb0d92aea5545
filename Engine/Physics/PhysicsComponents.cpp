/*
 * Tells the component registry which physics components level data may name, and for each field
 * which setter receives the value and which range it must keep. The colliders share one field set
 * through Base<Collider>. The mesh has a decoder of its own, which fills a MeshData, checks it and
 * hands it to the collider only when the level is being built. The whole table is filled by one
 * call to RegisterPhysicsComponents.
 */
#include "Engine/Physics/PhysicsComponents.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Joint.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <string>
#include <utility>
#include <vector>

namespace hh
{
namespace
{

/// A triangle mesh: {"vertices": [[x, y, z], ...], "indices": [a, b, c, ...]}.
struct MeshData
{
    std::vector<Vec3> vertices;
    std::vector<int> indices;
};

/// The faults the mesh collider would refuse, found while the file is checked so that nothing is built.
bool CheckMesh(const FieldValue& value, const MeshData& mesh)
{
    // An empty index list passes, since 0 is a multiple of 3; 7 indices are refused.
    if (mesh.indices.size() % 3 != 0)
    {
        return value.Fail("a mesh needs three indices per triangle, it has " +
                          std::to_string(mesh.indices.size()));
    }
    for (size_t index = 0; index < mesh.indices.size(); ++index)
    {
        const int vertex = mesh.indices[index];
        // Valid places run from 0 to one less than the vertex count: for 4 vertices, 3 passes and
        // 4 is refused. The sign is tested before the cast, which would turn -1 into a huge
        // number.
        if (vertex < 0 || static_cast<size_t>(vertex) >= mesh.vertices.size())
        {
            return value.Fail("index " + std::to_string(index) + " of the mesh is " + std::to_string(vertex) +
                              ", outside its " + std::to_string(mesh.vertices.size()) + " vertices");
        }
    }
    return true;
}

} // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry)
{
    // Registered as fields only, without a component of that name to create. The collider types
    // below take isTrigger over through Base<Collider>, so it is not repeated for them.
    registry.RegisterFields<Collider>("Collider").Field("isTrigger", &Collider::SetTrigger);
    registry.Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::SetCenter, FieldRange::Between(-10000, 10000))
        .Field("size", &BoxCollider::SetSize, FieldRange::Positive(10000));
    registry.Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::SetCenter, FieldRange::Between(-10000, 10000))
        .Field("radius", &SphereCollider::SetRadius, FieldRange::Positive(10000));
    registry.RegisterEnum<CapsuleCollider::Direction>("CapsuleDirection",
                                                      {{"X", CapsuleCollider::Direction::X},
                                                       {"Y", CapsuleCollider::Direction::Y},
                                                       {"Z", CapsuleCollider::Direction::Z}});
    registry.Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::SetCenter, FieldRange::Between(-10000, 10000))
        .Field("radius", &CapsuleCollider::SetRadius, FieldRange::Positive(10000))
        .Field("height", &CapsuleCollider::SetHeight, FieldRange::Positive(10000))
        .Field("direction", &CapsuleCollider::SetDirection);
    // The upper limit of an index, 1000000000, still fits a 32-bit int. Whether an index lies
    // inside its own mesh can only be told once both lists are read, so CheckMesh does that.
    registry.RegisterFields<MeshData>("Mesh")
        .Field("vertices", &MeshData::vertices, FieldRange::Between(-100000, 100000))
        .Field("indices", &MeshData::indices, FieldRange::Between(0, 1000000000));
    registry.Register<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .CustomField("mesh",
                     [](const FieldValue& value, MeshCollider& collider)
                     {
                         MeshData mesh;
                         // DecodeField comes first because CheckMesh needs both lists filled; when
                         // it fails, the check is skipped.
                         if (!DecodeField(value, mesh) || !CheckMesh(value, mesh))
                         {
                             return false;
                         }
                         if (value.IsBuilding())
                         {
                             // The lists are moved, as the local mesh is not used afterwards.
                             // SetMesh's answer is not read here: CheckMesh has already refused a
                             // wrong index count and indices out of range.
                             collider.SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
                         }
                         return true;
                     });
    registry.Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::SetMass, FieldRange::Positive(1000000))
        .Field("isKinematic", &RigidBody::SetKinematic)
        .Field("useGravity", &RigidBody::SetUseGravity)
        .Field("velocity", &RigidBody::SetVelocity, FieldRange::Between(-1000, 1000))
        .Field("angularVelocity", &RigidBody::SetAngularVelocity, FieldRange::Between(-1000, 1000))
        .Field("freezeRotation", &RigidBody::SetFreezeRotation)
        .Field("drag", &RigidBody::SetDrag, FieldRange::Between(0, 1000));
    // The body goes through a lambda because level data yields a Ref while SetConnectedBody takes
    // a pointer. The axis need not have unit length, since RefreshJoint normalises it.
    registry.Register<Joint>("Joint")
        .Field<Ref<RigidBody>>("connectedBody",
                               [](Joint& joint, Ref<RigidBody> body) { joint.SetConnectedBody(body.Get()); })
        .Field("anchor", &Joint::SetAnchor, FieldRange::Between(-1000, 1000))
        .Field("axis", &Joint::SetAxis, FieldRange::Between(-1, 1))
        .Field("swingLimit", &Joint::SetSwingLimit, FieldRange::Between(0, 180))
        .Field("twistLimit", &Joint::SetTwistLimit, FieldRange::Between(0, 180));
    // Its ranges are tighter than those of the other colliders: the centre stays within 100
    // instead of 10000, and the radius is at most 10.
    registry.Register<CharacterController>("CharacterController")
        .Base<Collider>()
        .Field("center", &CharacterController::SetCenter, FieldRange::Between(-100, 100))
        .Field("radius", &CharacterController::SetRadius, FieldRange::Positive(10))
        .Field("height", &CharacterController::SetHeight, FieldRange::Positive(20))
        .Field("skinWidth", &CharacterController::SetSkinWidth, FieldRange::Positive(0.5))
        .Field("stepOffset", &CharacterController::SetStepOffset, FieldRange::Between(0, 10))
        .Field("slopeLimit", &CharacterController::SetSlopeLimit, FieldRange::Between(0, 90))
        .Field("collisionMask", &CharacterController::SetCollisionMask);
}

} // namespace hh
