/*
 * Ties the names used in level data to the setters of the engine's components, one registry being
 * passed through a helper for physics, one for animation and one for input. Simple fields map a
 * name straight to a setter. The mesh and the animation asset need more than one setter call can
 * check, so they have custom readers that do all their validation in both the checking and the
 * building pass and touch the component only when the value says it is building. Enums and plain
 * structs are registered beside the components that use them.
 */
#include "Engine/Level/EngineComponents.h"

#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Input/PlayerInput.h"
#include "Engine/Level/ComponentRegistry.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Joint.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"

#include <filesystem>

namespace hh
{
namespace
{

/// A triangle mesh: {"vertices": [[x, y, z], ...], "indices": [a, b, c, ...]}.
struct MeshData
{
    std::vector<Vec3> vertices;
    // Signed, so that a negative index can be held as written and reported by CheckMesh instead of
    // wrapping to a large number.
    std::vector<int> indices;
};

/// The faults the mesh collider would refuse, found while the file is checked so that nothing is built.
bool CheckMesh(const FieldValue& value, const MeshData& mesh)
{
    // Seven indices are refused, since 7 % 3 leaves 1. An empty list passes, as 0 % 3 is 0.
    if (mesh.indices.size() % 3 != 0)
    {
        return value.Fail("a mesh needs three indices per triangle, it has " +
                          std::to_string(mesh.indices.size()));
    }
    for (size_t index = 0; index < mesh.indices.size(); ++index)
    {
        const int vertex = mesh.indices[index];
        // The sign is tested before the cast to size_t. With 4 vertices the valid indices are 0 to
        // 3, so 4 and -1 both fail; with no vertices every index fails.
        if (vertex < 0 || static_cast<size_t>(vertex) >= mesh.vertices.size())
        {
            return value.Fail("index " + std::to_string(index) + " of the mesh is " + std::to_string(vertex) +
                              ", outside its " + std::to_string(mesh.vertices.size()) + " vertices");
        }
    }
    return true;
}

void RegisterPhysics(ComponentRegistry& registry)
{
    // The types below that call Base<Collider>() build on this entry, so isTrigger is written once
    // here and not repeated in each of them.
    registry.RegisterFields<Collider>("Collider").Field("isTrigger", &Collider::SetTrigger);
    registry.Register<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::SetCenter)
        .Field("size", &BoxCollider::SetSize);
    registry.Register<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::SetCenter)
        .Field("radius", &SphereCollider::SetRadius);
    // An enum must be registered for its names to be readable: JsonFieldReader::ReadEnum fails on
    // a type the registry does not hold, whatever the level says.
    registry.RegisterEnum<CapsuleCollider::Direction>("CapsuleDirection",
                                                      {{"X", CapsuleCollider::Direction::X},
                                                       {"Y", CapsuleCollider::Direction::Y},
                                                       {"Z", CapsuleCollider::Direction::Z}});
    registry.Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::SetCenter)
        .Field("radius", &CapsuleCollider::SetRadius)
        .Field("height", &CapsuleCollider::SetHeight)
        .Field("direction", &CapsuleCollider::SetDirection);
    // Not a component, but registered so that DecodeField can fill a MeshData by field name in the
    // custom reader below.
    registry.RegisterFields<MeshData>("Mesh")
        .Field("vertices", &MeshData::vertices)
        .Field("indices", &MeshData::indices);
    registry.Register<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .CustomField("mesh",
                     [](const FieldValue& value, MeshCollider& collider)
                     {
                         MeshData mesh;
                         // CheckMesh comes second because it compares the two lists with each
                         // other, which makes sense only once both have been decoded in full.
                         if (!DecodeField(value, mesh) || !CheckMesh(value, mesh))
                         {
                             return false;
                         }
                         // In the checking pass the reader ends here with success and leaves the
                         // collider as it was, although the mesh has been fully validated.
                         if (value.IsBuilding())
                         {
                             // The lists are local and not used again, so a large mesh is moved
                             // out of them.
                             collider.SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
                         }
                         return true;
                     });
    registry.Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::SetMass)
        .Field("isKinematic", &RigidBody::SetKinematic)
        .Field("useGravity", &RigidBody::SetUseGravity)
        .Field("velocity", &RigidBody::SetVelocity)
        .Field("angularVelocity", &RigidBody::SetAngularVelocity)
        .Field("freezeRotation", &RigidBody::SetFreezeRotation)
        .Field("drag", &RigidBody::SetDrag);
    // The body is read as a Ref, and the lambda unwraps it because SetConnectedBody is given the
    // result of Get(), not the Ref itself.
    registry.Register<Joint>("Joint")
        .Field<Ref<RigidBody>>("connectedBody",
                               [](Joint& joint, Ref<RigidBody> body) { joint.SetConnectedBody(body.Get()); })
        .Field("anchor", &Joint::SetAnchor)
        .Field("axis", &Joint::SetAxis)
        .Field("swingLimit", &Joint::SetSwingLimit)
        .Field("twistLimit", &Joint::SetTwistLimit);
    // Also based on Collider, so the shared collider field applies to it along with its own shape
    // and movement fields.
    registry.Register<CharacterController>("CharacterController")
        .Base<Collider>()
        .Field("center", &CharacterController::SetCenter)
        .Field("radius", &CharacterController::SetRadius)
        .Field("height", &CharacterController::SetHeight)
        .Field("skinWidth", &CharacterController::SetSkinWidth)
        .Field("stepOffset", &CharacterController::SetStepOffset)
        .Field("slopeLimit", &CharacterController::SetSlopeLimit)
        .Field("collisionMask", &CharacterController::SetCollisionMask);
}

/// The controller's asset: a file name, found from the folder of the level or template that names it. The
/// asset is loaded (once per process) while the file is checked, so its problems stop the load.
bool ReadAnimationAsset(const FieldValue& value, AnimationController& controller)
{
    std::string name;
    if (!value.ReadString(name))
    {
        return false;
    }
    // For the file "levels/a.json" and the name "../anim/hero.json" this gives
    // "levels/../anim/hero.json", normalised below to "anim/hero.json". An absolute name replaces
    // the folder altogether.
    const std::filesystem::path path = std::filesystem::path(value.File()).parent_path() / name;
    // Normalising works on the text alone, without the disk, and gives different spellings of one
    // relative path the same string before the shared lookup.
    const AnimationAssetLoadResult loaded =
        AnimationAssetLoader::LoadShared(path.lexically_normal().string());
    if (!loaded.IsOk())
    {
        const std::string first =
            loaded.errors.empty() ? "it could not be read" : loaded.errors.front().ToString();
        // The size is tested before subtracting, since 0 - 1 would wrap in size_t. Three errors
        // print the first one and "(and 2 more problems)".
        const size_t more = loaded.errors.size() > 1 ? loaded.errors.size() - 1 : 0;
        return value.Fail("cannot use the animation asset " + path.lexically_normal().string() + ": " +
                          first + (more > 0 ? " (and " + std::to_string(more) + " more problems)" : ""));
    }
    // The load above runs in both passes; handing the asset to the controller waits for the
    // building pass.
    if (value.IsBuilding())
    {
        controller.SetAsset(loaded.asset);
    }
    return true;
}

void RegisterAnimation(ComponentRegistry& registry)
{
    registry.Register<AnimationController>("AnimationController")
        .CustomField("asset", &ReadAnimationAsset)
        .Field("speed", &AnimationController::SetSpeed)
        .Field("applyRootMotion", &AnimationController::SetApplyRootMotion);
}

void RegisterInput(ComponentRegistry& registry)
{
    registry.RegisterEnum<InputDevice>("InputDevice", {{"None", InputDevice::None},
                                                       {"KeyboardMouse", InputDevice::KeyboardMouse},
                                                       {"Gamepad", InputDevice::Gamepad},
                                                       {"Touch", InputDevice::Touch},
                                                       {"Script", InputDevice::Script}});
    // Registering the operation by name lets a level event call it: for an object whose components
    // are all known, ReadListener refuses an operation that none of them lists.
    registry.Register<PlayerInput>("PlayerInput")
        .Field("autoSwitchControls", &PlayerInput::SetAutoSwitchControls)
        .Field("controlScheme", &PlayerInput::SetControlScheme)
        .Operation("DisableAutoSwitchControls");
}

} // namespace

void RegisterEngineComponents(ComponentRegistry& registry)
{
    RegisterPhysics(registry);
    RegisterAnimation(registry);
    RegisterInput(registry);
}

} // namespace hh
