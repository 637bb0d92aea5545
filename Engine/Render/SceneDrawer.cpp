/*
 * Turns the colliders, characters and ghost figures of a scene into Renderer calls. Draw rebuilds
 * its lists each time: it walks the object tree, notes which objects are bones of characters, and
 * only then sends shapes, shadows, mannequins and ghosts to the renderer, since the look of a
 * collider depends on whether it is a bone. Uploaded collider meshes are cached across frames and
 * marked with the frame that last used them. Draw belongs between the renderer's BeginFrame and
 * EndFrame; DrawNameTags uses the tags the last Draw left.
 */
#include "Engine/Render/SceneDrawer.h"

#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/GhostFigure.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/Palette.h"
#include "Engine/Render/RenderTint.h"
#include "Engine/Render/RenderVisibility.h"
#include "Engine/Render/SurfaceColor.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiCanvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace hh
{

namespace
{

// With nothing solid within this many metres below there is no shadow. Fading ends at
// ShadowFadeHeight, so between the two the shadow stays at its faintest.
constexpr float ShadowRayLength = 30.0f;
/// Height above the ground (metres) at which the shadow has shrunk and faded the most.
constexpr float ShadowFadeHeight = 10.0f;
constexpr float ShadowOpacity = 0.55f;
/// The shadow reaches a little beyond the capsule, as a body's shadow under a high sun does.
constexpr float ShadowSpread = 1.6f;
/// Lift off the ground against depth fighting, on top of the polygon offset.
constexpr float ShadowLift = 0.01f;
/// Metres above the head joint where a name tag stands, and beyond which none is shown.
constexpr float NameTagHeight = 0.45f;
constexpr float NameTagRange = 30.0f;
constexpr Rgba NameTagPlate{0.05f, 0.06f, 0.08f, 0.55f};

Rgba Darker(const Rgba& color)
{
    return {color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, color.a};
}

Vec3 CapsuleAxis(CapsuleCollider::Direction direction)
{
    switch (direction)
    {
    case CapsuleCollider::Direction::X:
        return Vec3::Right();
    case CapsuleCollider::Direction::Z:
        return Vec3::Forward();
    case CapsuleCollider::Direction::Y:
        break;
    }
    return Vec3::Up();
}

/// Where a shape's shadow starts (the middle of its underside) and how far it reaches across the ground.
struct Footprint
{
    Vec3 bottom;
    float radius = 0.0f;
};

// Only boxes and spheres have a footprint. For other shapes the empty answer makes
// DrawMovableShadow draw nothing; characters get their shadow from DrawShadow.
std::optional<Footprint> FootprintOf(const Collider& collider)
{
    const SceneNode& node = collider.Node();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider))
    {
        const Vec3 half = box->Size() * 0.5f;
        const Quat rotation = node.Rotation();
        const Vec3 axes[3] = {rotation * Vec3::Right() * half.x, rotation * Vec3::Up() * half.y,
                              rotation * Vec3::Forward() * half.z};
        // The sums give half the size of the upright box around the turned one. A 1 m cube tipped
        // 45 degrees about its forward axis has below 0.707, acrossX 0.707 and acrossZ 0.5, so its
        // radius is 0.866.
        float below = 0.0f;
        float acrossX = 0.0f;
        float acrossZ = 0.0f;
        for (const Vec3& axis : axes)
        {
            below += std::abs(axis.y);
            acrossX += std::abs(axis.x);
            acrossZ += std::abs(axis.z);
        }
        const Vec3 center = node.TransformPoint(box->Center());
        return Footprint{center + Vec3::Down() * below, std::sqrt(acrossX * acrossX + acrossZ * acrossZ)};
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
    {
        const Vec3 center = node.TransformPoint(sphere->Center());
        return Footprint{center + Vec3::Down() * sphere->Radius(), sphere->Radius() * ShadowSpread};
    }
    return std::nullopt;
}

bool HasAnimatedBody(const GameObject& object)
{
    return object.GetComponent<AnimationController>() != nullptr ||
           object.GetComponentInChildren<AnimationController>() != nullptr ||
           object.GetComponentInParent<AnimationController>() != nullptr;
}

} // namespace

// The renderer must still exist here, as it owns the meshes that these handles name.
SceneDrawer::~SceneDrawer()
{
    for (const auto& [id, mesh] : _meshes)
    {
        _renderer.ReleaseMesh(mesh.handle);
    }
}

// Meant for one call per renderer frame: it ends by releasing the meshes it did not use, and items
// collected by an earlier call could still point at one of them.
void SceneDrawer::Draw(Scene& scene, const Palette& palette)
{
    ++_frame;
    _objects.clear();
    _characters.clear();
    _boneObjects.clear();
    _ragdolls.clear();
    _ghosts.clear();
    _nameTags.clear();
    for (GameObject* root : scene.RootObjects())
    {
        CollectObjects(*root, false);
    }
    for (AnimationController* controller : _characters)
    {
        CollectCharacter(*controller);
    }
    // Must follow the last CollectCharacter and precede the first std::binary_search. std::less
    // gives unrelated pointers a total order, which the built-in comparison does not promise, and
    // the searches have to use the same one.
    std::sort(_boneObjects.begin(), _boneObjects.end(), std::less<>());
    PhysicsWorld* world = scene.FindSystem<PhysicsWorld>();
    for (GameObject* object : _objects)
    {
        for (const auto& component : object->Components())
        {
            auto* collider = dynamic_cast<Collider*>(component.get());
            if (collider != nullptr && collider->IsActiveAndEnabled())
            {
                DrawCollider(*collider, palette);
                DrawMovableShadow(*collider, palette, world);
            }
            const auto* character = dynamic_cast<const CharacterController*>(component.get());
            if (character != nullptr && character->IsActiveAndEnabled())
            {
                DrawShadow(*character, world);
            }
        }
    }
    for (AnimationController* controller : _characters)
    {
        DrawMannequin(*controller, palette);
    }
    for (const GhostFigure* ghost : _ghosts)
    {
        DrawGhost(*ghost);
    }
    DropUnusedMeshes();
}

// An inactive or destroyed object ends the walk for its whole branch. A hidden one does not: the
// flag is handed down and stays set, and the walk goes on to find the characters below.
void SceneDrawer::CollectObjects(GameObject& object, bool hidden)
{
    if (!object.IsActiveSelf() || object.IsDestroyed())
    {
        return;
    }
    const auto* visibility = object.GetComponent<RenderVisibility>();
    hidden = hidden || (visibility != nullptr && !visibility->visible);
    if (!hidden)
    {
        _objects.push_back(&object);
        if (const auto* ghost = object.GetComponent<GhostFigure>(); ghost != nullptr && ghost->IsEnabled())
        {
            _ghosts.push_back(ghost);
        }
    }
    for (const auto& component : object.Components())
    {
        // Without an asset there is no skeleton for BuildMannequin to read limb lengths from.
        // Disabled controllers are taken too, since one of them may be a ragdoll.
        if (auto* controller = dynamic_cast<AnimationController*>(component.get());
            controller && controller->Asset())
        {
            _characters.push_back(controller);
        }
    }
    for (const SceneNode* child : object.Node().Children())
    {
        CollectObjects(child->Owner(), hidden);
    }
}

// Notes the bones and decides whether the character is a ragdoll: its controller is off and at
// least one bone has an active collider. DrawMannequin then skips it and the bone colliders show
// instead. With the controller off but no such collider the mannequin stays.
void SceneDrawer::CollectCharacter(AnimationController& controller)
{
    bool hasActiveBody = false;
    for (int index = 0; index < HumanBodyBoneCount; ++index)
    {
        SceneNode* bone = controller.GetBoneTransform(static_cast<HumanBodyBones>(index));
        if (bone == nullptr)
        {
            continue;
        }
        _boneObjects.push_back(&bone->Owner());
        const auto* collider = bone->Owner().GetComponent<Collider>();
        hasActiveBody = hasActiveBody || (collider != nullptr && collider->IsActiveAndEnabled());
    }
    if (!controller.IsActiveAndEnabled() && hasActiveBody)
    {
        _ragdolls.push_back(&controller);
    }
}

void SceneDrawer::DrawCollider(Collider& collider, const Palette& palette)
{
    GameObject& object = collider.GetGameObject();
    const SceneNode& node = object.Node();
    // Being a bone comes first: it takes the ragdoll entry and ignores a SurfaceColor. On other
    // objects SurfaceColor replaces the colour but keeps the palette's grid strength.
    const bool isBone = std::binary_search(_boneObjects.begin(), _boneObjects.end(), &object, std::less<>());
    const Surface surface = isBone ? Surface::Ragdoll : palette.Classify(object, collider.IsTrigger());
    Palette::Entry entry = palette.EntryOf(surface);
    if (const auto* own = object.GetComponent<SurfaceColor>(); own != nullptr && !isBone)
    {
        entry.color = own->color;
    }

    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider))
    {
        _renderer.DrawBox(node.TransformPoint(box->Center()), node.Rotation(), box->Size(), entry.color,
                          entry.grid);
        return;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
    {
        _renderer.DrawSphere(node.TransformPoint(sphere->Center()), sphere->Radius(), entry.color,
                             entry.grid);
        return;
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
    {
        const Vec3 center = node.TransformPoint(capsule->Center());
        const Vec3 axis = node.TransformDirection(CapsuleAxis(capsule->Axis()));
        // Distance from the middle to the centre of an end sphere: height 2 and radius 0.5 give
        // 0.5. A height below twice the radius gives 0, and DrawCapsule then draws a single
        // sphere.
        const float half = std::max(capsule->Height() * 0.5f - capsule->Radius(), 0.0f);
        _renderer.DrawCapsule(center - axis * half, center + axis * half, capsule->Radius(), entry.color,
                              entry.grid);
        return;
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
    {
        _renderer.DrawMesh(MeshFor(*mesh), node.Position(), node.Rotation(), entry.color, entry.grid);
        return;
    }
    if (const auto* character = dynamic_cast<const CharacterController*>(&collider))
    {
        if (HasAnimatedBody(object))
        {
            return;
        }
        const Vec3 center = character->WorldCenter();
        const float half = std::max(character->Height() * 0.5f - character->Radius(), 0.0f);
        _renderer.DrawCapsule(center - Vec3::Up() * half, center + Vec3::Up() * half, character->Radius(),
                              palette.ColorOf(Surface::Character));
    }
}

// Makes the test by which Mannequin::Build can ask whether a sphere touches something solid. It
// holds a plain pointer to the physics world and must not outlive it.
Mannequin::SolidTest SceneDrawer::SolidTestFor(const AnimationController& controller)
{
    PhysicsWorld* world = controller.GetScene().FindSystem<PhysicsWorld>();
    if (world == nullptr)
    {
        return {};
    }
    // The character's own capsule is no obstacle to its limbs.
    const PhysicsLayerMask solids = PhysicsLayerMask::All().Without(controller.GetGameObject().Layer());
    return [world, solids](const Vec3& center, float radius)
    { return world->CheckSphere(center, radius, solids, QueryTriggers::Ignore); };
}

// Passes on the world positions of the bones that exist and skips the others. The controller must
// have an asset, which CollectObjects checks for those it gathers.
void SceneDrawer::BuildMannequin(AnimationController& controller, std::vector<MannequinPart>& out)
{
    HumanoidPose pose;
    pose.rotation = controller.Node().Rotation();
    for (int index = 0; index < HumanBodyBoneCount; ++index)
    {
        const auto bone = static_cast<HumanBodyBones>(index);
        if (const SceneNode* node = controller.GetBoneTransform(bone))
        {
            pose.Set(bone, node->Position());
        }
    }
    const AnimationSkeleton& skeleton = controller.Asset()->skeleton;
    const LimbLengths limbs{skeleton.upperArm, skeleton.lowerArm, skeleton.upperLeg, skeleton.lowerLeg};
    Mannequin::Build(pose, limbs, out, SolidTestFor(controller));
}

void SceneDrawer::DrawMannequin(AnimationController& controller, const Palette& palette)
{
    if (std::find(_ragdolls.begin(), _ragdolls.end(), &controller) != _ragdolls.end() ||
        !controller.GetGameObject().IsActiveInHierarchy())
    {
        return;
    }
    // Fills _parts, which DrawParts reads below. Ghosts use the same list, so each figure has to
    // be drawn before the next is built.
    BuildMannequin(controller, _parts);
    const auto* tint = controller.GetGameObject().GetComponent<RenderTint>();
    const Rgba body = tint != nullptr ? tint->color : palette.ColorOf(Surface::Character);
    if (tint != nullptr && !tint->nameTag.empty())
    {
        // The tag stands 0.45 m above the head bone, or 1.6 + 0.45 = 2.05 m above the object's
        // position when there is none.
        const SceneNode* head = controller.GetBoneTransform(HumanBodyBones::Head);
        const Vec3 top =
            head != nullptr ? head->Position() : controller.Node().Position() + Vec3::Up() * 1.6f;
        _nameTags.push_back({top + Vec3::Up() * NameTagHeight, tint->nameTag, body});
    }
    DrawParts(body);
}

void SceneDrawer::DrawGhost(const GhostFigure& ghost)
{
    Mannequin::Build(ghost.Pose(), LimbLengths{}, _parts);
    DrawParts(ghost.color);
}

void SceneDrawer::DrawParts(const Rgba& body)
{
    for (const MannequinPart& part : _parts)
    {
        const Rgba color = part.accent ? Darker(body) : body;
        switch (part.kind)
        {
        case MannequinPart::Kind::Capsule:
            // The end spheres are drawn only where the part asks for them, so a joint shared by
            // two parts need not be drawn twice.
            _renderer.DrawCylinder(part.from, part.to, part.radius, color);
            if (part.drawStart)
            {
                _renderer.DrawSphere(part.from, part.radius, color);
            }
            if (part.drawEnd)
            {
                _renderer.DrawSphere(part.to, part.radius, color);
            }
            break;
        case MannequinPart::Kind::Sphere:
            _renderer.DrawSphere(part.from, part.radius, color);
            break;
        case MannequinPart::Kind::Box:
            _renderer.DrawBox(part.from, part.rotation, part.size, color);
            break;
        }
    }
}

void SceneDrawer::DrawShadow(const CharacterController& character, PhysicsWorld* world)
{
    if (world == nullptr)
    {
        return;
    }
    const Vec3 center = character.WorldCenter();
    const PhysicsLayerMask mask = PhysicsLayerMask::All().Without(character.GetGameObject().Layer());
    CastHit hit;
    if (!world->Raycast(center, Vec3::Down(), hit, ShadowRayLength, mask, QueryTriggers::Ignore))
    {
        return;
    }
    // The ray starts at the capsule's centre, so half the height comes off to leave the clearance
    // under the feet. Ground nearer than that counts as touching.
    const float feetHeight = std::max(hit.distance - character.Height() * 0.5f, 0.0f);
    // A clearance of 5 m gives lift 0.5: three quarters of the radius and an opacity of 0.55 * 0.6
    // = 0.33. From 10 m up it stays at half the radius and 0.11.
    const float lift = std::min(feetHeight / ShadowFadeHeight, 1.0f);
    const float radius = character.Radius() * ShadowSpread * (1.0f - 0.5f * lift);
    const float opacity = ShadowOpacity * (1.0f - 0.8f * lift);
    _renderer.DrawBlobShadow(hit.point + hit.normal * ShadowLift, hit.normal, radius, opacity);
}

// For solid shapes that are classed as movable or platform or have a RigidBody. The check for
// bones relies on the sort in Draw.
void SceneDrawer::DrawMovableShadow(const Collider& collider, const Palette& palette, PhysicsWorld* world)
{
    const GameObject& object = collider.GetGameObject();
    if (world == nullptr || collider.IsTrigger() ||
        std::binary_search(_boneObjects.begin(), _boneObjects.end(), &object, std::less<>()))
    {
        return;
    }
    const Surface surface = palette.Classify(object, false);
    if (surface != Surface::Movable && surface != Surface::Platform &&
        object.GetComponent<RigidBody>() == nullptr)
    {
        return;
    }
    const std::optional<Footprint> footprint = FootprintOf(collider);
    if (!footprint)
    {
        return;
    }
    // From just under the shape, so the ray does not start inside it; what stands on something else has its
    // shadow there, which is what tells a block's height at a glance.
    const Vec3 from = footprint->bottom + Vec3::Down() * ShadowLift;
    CastHit hit;
    if (!world->Raycast(from, Vec3::Down(), hit, ShadowRayLength, PhysicsLayerMask::All(),
                        QueryTriggers::Ignore))
    {
        return;
    }
    // The ray began just under the shape, so its distance already is the clearance and no half
    // height comes off as in DrawShadow.
    const float lift = std::min(hit.distance / ShadowFadeHeight, 1.0f);
    const float radius = footprint->radius * (1.0f - 0.5f * lift);
    const float opacity = ShadowOpacity * (1.0f - 0.8f * lift);
    _renderer.DrawBlobShadow(hit.point + hit.normal * ShadowLift, hit.normal, radius, opacity);
}

// Reads the tags of the last Draw and the camera of the last BeginFrame, so it has to run after
// both.
void SceneDrawer::DrawNameTags(Vec2 screenSize) const
{
    const Vec3 eye = _renderer.Camera().position;
    for (const NameTag& tag : _nameTags)
    {
        Vec2 point;
        if (Vec3::Distance(tag.point, eye) > NameTagRange ||
            !_renderer.WorldToScreen(tag.point, screenSize, point))
        {
            continue;
        }
        // A dark plate under light text reads over sky and wall alike; the shade says whose it is.
        const Vec2 size = UiCanvas::TextSize(tag.text);
        const Vec2 half = size * 0.5f + Vec2(4.0f, 1.0f);
        UiCanvas::FilledRect({point - half, point + half}, NameTagPlate);
        // Mixes 40% of the colour with 60% white: a channel of 0 becomes 0.6 and one of 1 stays 1,
        // so even a black tint reads on the dark plate.
        const Rgba light{0.4f * tag.color.r + 0.6f, 0.4f * tag.color.g + 0.6f, 0.4f * tag.color.b + 0.6f,
                         1.0f};
        UiCanvas::TextCentered(point, tag.text, light);
    }
}

Renderer::MeshHandle SceneDrawer::MeshFor(const MeshCollider& collider)
{
    // Makes a new entry for a collider not seen before. Its handle of 0 fails the test below,
    // ReleaseMesh ignores it, and the mesh is uploaded.
    CachedMesh& cached = _meshes[collider.StableId()];
    const auto& vertices = collider.Vertices();
    const auto& indices = collider.Indices();
    // SetMesh moves new vectors in, so a changed mesh shows as changed buffers or sizes.
    const bool unchanged = cached.handle != 0 && cached.vertices == vertices.data() &&
                           cached.indices == indices.data() && cached.vertexCount == vertices.size() &&
                           cached.indexCount == indices.size();
    if (!unchanged)
    {
        _renderer.ReleaseMesh(cached.handle);
        cached.handle = _renderer.UploadMesh(MeshBuilder::FlatMesh(vertices, indices));
        cached.vertices = vertices.data();
        cached.indices = indices.data();
        cached.vertexCount = vertices.size();
        cached.indexCount = indices.size();
    }
    // Without this mark DropUnusedMeshes would release the mesh at the end of the same Draw,
    // before the renderer has drawn it.
    cached.lastFrame = _frame;
    return cached.handle;
}

// Has to run last in Draw, once the meshes in use carry the current frame number. A mesh collider
// that was hidden, disabled or removed loses its upload at once and gets a new one when it shows
// again.
void SceneDrawer::DropUnusedMeshes()
{
    std::erase_if(_meshes,
                  [this](const auto& entry)
                  {
                      if (entry.second.lastFrame == _frame)
                      {
                          return false;
                      }
                      _renderer.ReleaseMesh(entry.second.handle);
                      return true;
                  });
}

} // namespace hh
