#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Render/CameraView.h"
#include "Engine/Render/Mat4.h"
#include "Engine/Render/MeshData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh
{

class GlProgram;
class GpuMesh;

/// Counts of the last finished frame.
struct RenderStats
{
    int drawCalls = 0;
    size_t triangles = 0;
    int lineSegments = 0;
    /// Shapes left out because they lay wholly outside the view.
    int culled = 0;
};

/// Draws lit, shaded primitives with OpenGL 3.3: boxes, spheres, capsules and triangle meshes, blob
/// shadows, and debug lines. A frame is `BeginFrame`, any number of draw calls (which only collect), then
/// `EndFrame`, which clears the back buffer and draws opaque shapes (near to far), shadows, translucent
/// shapes (far to near) and lines, in that order. Shapes wholly outside the view are left out. Lines show
/// faintly through what hides them, so casts inside walls stay visible. Needs the window's OpenGL context
/// current; sizes and positions are in metres.
class Renderer
{
public:
    /// Names an uploaded mesh; 0 is no mesh.
    using MeshHandle = uint32_t;

    /// Builds the shaders and the unit shapes; answers nullptr and a sentence in outError when the
    /// OpenGL driver refuses them.
    static std::unique_ptr<Renderer> Create(std::string& outError);

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    /// Starts collecting a frame seen from camera into a back buffer of width x height pixels.
    void BeginFrame(const CameraView& camera, int width, int height);

    /// A box of full edge lengths size, centred at center and turned by rotation. grid: strength of the
    /// one-metre grid lines on it (0 to 1; level geometry uses a little, characters none).
    void DrawBox(const Vec3& center, const Quat& rotation, const Vec3& size, const Rgba& color,
                 float grid = 0.0f);
    void DrawSphere(const Vec3& center, float radius, const Rgba& color, float grid = 0.0f);
    /// A capsule between the centres of its end spheres.
    void DrawCapsule(const Vec3& point1, const Vec3& point2, float radius, const Rgba& color,
                     float grid = 0.0f);
    /// The round side of a capsule without its end spheres, for shapes whose ends other solids cover (the
    /// joints of a chain of capsules).
    void DrawCylinder(const Vec3& point1, const Vec3& point2, float radius, const Rgba& color,
                      float grid = 0.0f);
    /// An uploaded mesh placed at position and rotation, drawn from both sides.
    void DrawMesh(MeshHandle mesh, const Vec3& position, const Quat& rotation, const Rgba& color,
                  float grid = 0.0f);
    /// A soft dark disc of the given radius lying on the surface at point with the given normal; opacity
    /// 0 to 1.
    void DrawBlobShadow(const Vec3& point, const Vec3& normal, float radius, float opacity);
    void DrawLine(const Vec3& from, const Vec3& to, const Rgba& color);
    /// Three great circles around the centre.
    void DrawWireSphere(const Vec3& center, float radius, const Rgba& color);

    /// Draws what was collected into the back buffer.
    void EndFrame();

    MeshHandle UploadMesh(const MeshData& mesh);
    void ReleaseMesh(MeshHandle mesh);
    size_t MeshCount() const;

    /// The colour of the sky and of the far fog.
    Rgba SkyColor() const { return _skyColor; }
    void SetSkyColor(const Rgba& color) { _skyColor = color; }

    /// The camera of the current frame.
    const CameraView& Camera() const { return _camera; }
    /// World to clip space of the current frame.
    const Mat4& ViewProjection() const { return _viewProjection; }
    /// A world point in screen pixels of a screen of the given size (origin top-left, y down); false for
    /// points behind the camera.
    bool WorldToScreen(const Vec3& world, Vec2 screenSize, Vec2& outScreen) const;
    const RenderStats& Stats() const { return _stats; }

private:
    struct Item
    {
        const GpuMesh* mesh = nullptr;
        Mat4 model;
        std::array<float, 9> normalMatrix{};
        Rgba color;
        float grid = 0.0f;
        /// 1 for a level box, whose edges and foot the shader shades.
        float edges = 0.0f;
        float distance = 0.0f;
        bool doubleSided = false;
    };
    /// What the lit shader reads per instance, as it lies in the instance buffer.
    struct Instance
    {
        std::array<float, 16> model{};
        std::array<float, 9> normalMatrix{};
        std::array<float, 4> color{};
        float grid = 0.0f;
        float edges = 0.0f;
    };
    /// One corner of a blob shadow's quad as it lies in the shadow buffer: all of a frame's shadows are one
    /// draw call.
    struct ShadowVertex
    {
        Vec3 position;
        /// Where on the disc (-1 to 1 across), and how dark the whole disc is.
        float localX = 0.0f;
        float localZ = 0.0f;
        float opacity = 0.0f;
    };
    struct LineVertex
    {
        Vec3 position;
        Rgba color;
    };
    struct Programs;

    Renderer();
    void AddItem(const GpuMesh& mesh, const Vec3& position, const Quat& rotation, const Vec3& scale,
                 const Rgba& color, float grid, bool doubleSided, float edges = 0.0f);
    void DrawItems(const std::vector<Item>& items);
    void UploadInstances(const std::vector<Item>& items);
    void DrawBatch(const Item& item, size_t firstInstance, int count);
    bool IsOutsideView(const Vec3& center, float radius) const;
    /// Which of the round meshes (0 finest) a shape of this radius at this place gets, by its size on screen.
    size_t DetailFor(const Vec3& center, float radius) const;
    void DrawShadows();
    void DrawLines();

    std::unique_ptr<Programs> _programs;
    std::unique_ptr<GpuMesh> _box;
    /// Finest first (see DetailFor).
    std::array<std::unique_ptr<GpuMesh>, 3> _spheres;
    std::array<std::unique_ptr<GpuMesh>, 3> _cylinders;
    std::vector<std::unique_ptr<GpuMesh>> _meshes;
    uint32_t _instanceBuffer = 0;
    std::vector<Instance> _instances;
    uint32_t _shadowArray = 0;
    uint32_t _shadowBuffer = 0;
    uint32_t _lineArray = 0;
    uint32_t _lineBuffer = 0;

    std::vector<Item> _opaque;
    std::vector<Item> _translucent;
    std::vector<ShadowVertex> _shadows;
    std::vector<LineVertex> _lines;
    CameraView _camera;
    Mat4 _viewProjection;
    /// The view's six bounding planes (x, y, z: inward normal, w: offset), from the view-projection.
    std::array<std::array<float, 4>, 6> _frustum{};
    /// Screen pixels per radian of view, near the middle of the picture.
    float _pixelsPerRadian = 1.0f;
    int _culled = 0;
    int _width = 1;
    int _height = 1;
    Rgba _skyColor{0.62f, 0.74f, 0.86f, 1.0f};
    RenderStats _stats;
};

} // namespace hh
