#pragma once

#include "Engine/Render/Mannequin.h"
#include "Engine/Render/Renderer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hh
{

class AnimationController;
class CharacterController;
class Collider;
class GameObject;
class GhostFigure;
class MeshCollider;
class Palette;
class PhysicsWorld;
class Scene;

/// Turns a scene into the renderer's draw calls, once per frame:
/// - every enabled collider of an active object as its shape (box, sphere, capsule, triangle mesh), in
///   the palette's colour for what it is (see `Palette`);
/// - every character with an animation controller as a mannequin posed from its humanoid bones; while
///   its controller is off and bone colliders are on (the ragdoll), the bone bodies instead;
/// - every enabled `GhostFigure` as a standing mannequin in its own colour;
/// - a character capsule without an animation controller as a plain capsule in the character colour;
/// - a blob shadow on the ground under every character controller, smaller and fainter the higher the
///   character is, found with one downward ray; likewise under blocks, moving platforms and other bodies
///   that move (their box or sphere colliders), so that their height reads at a glance.
/// Triangle meshes are uploaded once per mesh and dropped when their collider is gone.
class SceneDrawer
{
public:
    explicit SceneDrawer(Renderer& renderer) : _renderer(renderer) {}
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;
    ~SceneDrawer();

    void Draw(Scene& scene, const Palette& palette);

    /// The solids a character with an asset is drawn as, from its humanoid bones as they stand now (the
    /// parts `Draw` gives the renderer for it).
    static void BuildMannequin(AnimationController& controller, std::vector<MannequinPart>& out);

    /// The name tags of the characters drawn by the last `Draw`, over their heads, as text in the open UI
    /// frame (screen size in pixels); tags farther than 30 m away are left out.
    void DrawNameTags(Vec2 screenSize) const;

    /// Uploaded triangle meshes currently kept.
    size_t CachedMeshCount() const { return _meshes.size(); }

private:
    struct NameTag
    {
        Vec3 point;
        std::string text;
        Rgba color;
    };
    struct CachedMesh
    {
        Renderer::MeshHandle handle = 0;
        const void* vertices = nullptr;
        const void* indices = nullptr;
        size_t vertexCount = 0;
        size_t indexCount = 0;
        uint64_t lastFrame = 0;
    };

    /// hidden: an ancestor switched the drawing of its shapes off.
    void CollectObjects(GameObject& object, bool hidden);
    void CollectCharacter(AnimationController& controller);
    void DrawCollider(Collider& collider, const Palette& palette);
    void DrawMannequin(AnimationController& controller, const Palette& palette);
    void DrawGhost(const GhostFigure& ghost);
    /// The parts `Mannequin::Build` left in `_parts`, in the body's colour (the face darker).
    void DrawParts(const Rgba& body);
    static Mannequin::SolidTest SolidTestFor(const AnimationController& controller);
    void DrawShadow(const CharacterController& character, PhysicsWorld* world);
    /// A blob shadow under a block, a moving platform or any other body that moves.
    void DrawMovableShadow(const Collider& collider, const Palette& palette, PhysicsWorld* world);
    Renderer::MeshHandle MeshFor(const MeshCollider& collider);
    void DropUnusedMeshes();

    Renderer& _renderer;
    std::unordered_map<uint64_t, CachedMesh> _meshes;
    std::vector<GameObject*> _objects;
    std::vector<AnimationController*> _characters;
    // Vectors kept from frame to frame, so that collecting them allocates nothing once they have grown.
    /// The objects of the characters' bones, sorted once collected.
    std::vector<const GameObject*> _boneObjects;
    std::vector<const AnimationController*> _ragdolls;
    std::vector<const GhostFigure*> _ghosts;
    std::vector<MannequinPart> _parts;
    std::vector<NameTag> _nameTags;
    uint64_t _frame = 0;
};

} // namespace hh
