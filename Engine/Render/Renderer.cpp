/*
 * Collects primitives into per-frame lists and turns them into instanced OpenGL draw calls.
 * BeginFrame fixes the matrix and the culling planes that the draw methods test against, so it has
 * to come before them. Boxes, round shapes and meshes pass through AddItem, which culls them and
 * files them as opaque or translucent; shadows and lines are stored as ready vertices in world
 * space. EndFrame sorts the items, then uploads and draws list by list. Items point at meshes the
 * renderer owns, so a mesh must stay uploaded from the call that draws it until EndFrame.
 */
#include "Engine/Render/Renderer.h"

#include "Engine/Core/MathUtil.h"
#include "Engine/Render/GlHeaders.h"
#include "Engine/Render/GlProgram.h"
#include "Engine/Render/GpuMesh.h"
#include "Engine/Render/MeshBuilder.h"
#include "Engine/Render/RenderShaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace hh
{

namespace
{

constexpr int SphereSegments = 20;
constexpr int SphereRings = 14;
constexpr int CylinderSegments = 20;
/// Round shapes far enough away to be small on screen are drawn from coarser meshes: a room of players is
/// mostly players in the distance, and a software rasteriser's time goes with the triangles it is given.
/// Below this radius on screen (pixels) the middle detail, below the second the least.
constexpr float MiddleDetailPixels = 24.0f;
constexpr float LeastDetailPixels = 8.0f;
constexpr int MiddleSphereSegments = 12;
constexpr int MiddleSphereRings = 8;
constexpr int MiddleCylinderSegments = 12;
// Under 8 pixels a hexagon reads as round; a crowd's far limbs are most of its triangles.
constexpr int LeastSphereSegments = 6;
constexpr int LeastSphereRings = 4;
constexpr int LeastCylinderSegments = 6;
constexpr int WireCircleSegments = 24;
/// The sun comes from above, a little from the front left, so that the faces of a box all differ.
const Vec3 ToSun = Vec3(-0.35f, 0.85f, -0.4f).Normalized();
constexpr float FogDensity = 0.006f;
/// Lines hidden behind geometry are still drawn at this fraction of their opacity.
constexpr float HiddenLineAlpha = 0.3f;
/// Shapes are never flattened completely, so that their normal matrix stays finite.
constexpr float MinScale = 1e-4f;

/// Rotation times inverse scale: turns the unit shape's normals into world normals under a TRS placement.
std::array<float, 9> NormalMatrix(const Quat& rotation, const Vec3& scale)
{
    // A normal shrinks along an axis the shape is stretched along, hence the division: without
    // rotation, scale (2, 1, 1) makes the first column (0.5, 0, 0). No component may be zero,
    // which AddItem ensures through AtLeast.
    const Vec3 columns[3] = {rotation * Vec3::Right() / scale.x, rotation * Vec3::Up() / scale.y,
                             rotation * Vec3::Forward() / scale.z};
    std::array<float, 9> result{};
    for (size_t column = 0; column < 3; ++column)
    {
        result[column * 3 + 0] = columns[column].x;
        result[column * 3 + 1] = columns[column].y;
        result[column * 3 + 2] = columns[column].z;
    }
    return result;
}

// Drops the sign as well: a negative scale can mirror a mesh, which reverses its winding and makes
// culling remove the wrong faces. Size (2, 0, -3) becomes (2, 0.0001, 3).
Vec3 AtLeast(const Vec3& scale)
{
    return {std::max(std::abs(scale.x), MinScale), std::max(std::abs(scale.y), MinScale),
            std::max(std::abs(scale.z), MinScale)};
}

/// Planes of the view volume from a view-projection matrix: a point p is inside when
/// row3 . p +- rowN . p >= 0 for the x, y and z rows.
std::array<std::array<float, 4>, 6> FrustumPlanes(const Mat4& m)
{
    std::array<std::array<float, 4>, 6> planes{};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            const float sign = side == 0 ? 1.0f : -1.0f;
            std::array<float, 4>& plane = planes[static_cast<size_t>(axis * 2 + side)];
            for (int column = 0; column < 4; ++column)
            {
                plane[static_cast<size_t>(column)] = m.At(3, column) + sign * m.At(axis, column);
            }
            // With a normal of length one the plane equation gives a distance in world units,
            // which is what lets IsOutsideView compare it with a radius.
            const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            for (float& value : plane)
            {
                value /= length > 0.0f ? length : 1.0f;
            }
        }
    }
    return planes;
}

} // namespace

// Defined here so that the header needs only a forward declaration; the constructor and destructor
// of Renderer need the complete type.
struct Renderer::Programs
{
    std::unique_ptr<GlProgram> lit;
    std::unique_ptr<GlProgram> shadow;
    std::unique_ptr<GlProgram> line;

    // Build fills these structs by position with plain ints, so the member order must match the
    // Uniform calls there; a swap would still compile.
    struct
    {
        int viewProjection, cameraPosition, toLight, skyColor, fogDensity;
    } litUniforms{};
    struct
    {
        int viewProjection;
    } shadowUniforms{};
    struct
    {
        int viewProjection, alphaScale;
    } lineUniforms{};

    bool Build(std::string& outError)
    {
        lit = GlProgram::Build("lit", RenderShaders::LitVertex, RenderShaders::LitFragment, outError);
        shadow =
            GlProgram::Build("shadow", RenderShaders::ShadowVertex, RenderShaders::ShadowFragment, outError);
        line = GlProgram::Build("line", RenderShaders::LineVertex, RenderShaders::LineFragment, outError);
        // Comes before the uniform lookups because they go through all three pointers.
        if (!lit || !shadow || !line)
        {
            return false;
        }
        litUniforms = {lit->Uniform("uViewProjection"), lit->Uniform("uCameraPosition"),
                       lit->Uniform("uToLight"), lit->Uniform("uSkyColor"), lit->Uniform("uFogDensity")};
        shadowUniforms = {shadow->Uniform("uViewProjection")};
        lineUniforms = {line->Uniform("uViewProjection"), line->Uniform("uAlphaScale")};
        return true;
    }
};

Renderer::Renderer() : _programs(std::make_unique<Programs>()) {}

// Needs the OpenGL context still current. OpenGL ignores the name 0, so this also works for a
// renderer that Create gives up before any buffer exists. The owned meshes and programs go after
// this body.
Renderer::~Renderer()
{
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_shadowBuffer);
    glDeleteVertexArrays(1, &_shadowArray);
    glDeleteBuffers(1, &_lineBuffer);
    glDeleteVertexArrays(1, &_lineArray);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& outError)
{
    std::unique_ptr<Renderer> renderer(new Renderer());
    if (!renderer->_programs->Build(outError))
    {
        return nullptr;
    }
    renderer->_box = std::make_unique<GpuMesh>(MeshBuilder::UnitBox());
    renderer->_spheres = {
        std::make_unique<GpuMesh>(MeshBuilder::UnitSphere(SphereSegments, SphereRings)),
        std::make_unique<GpuMesh>(MeshBuilder::UnitSphere(MiddleSphereSegments, MiddleSphereRings)),
        std::make_unique<GpuMesh>(MeshBuilder::UnitSphere(LeastSphereSegments, LeastSphereRings))};
    renderer->_cylinders = {std::make_unique<GpuMesh>(MeshBuilder::UnitCylinder(CylinderSegments)),
                            std::make_unique<GpuMesh>(MeshBuilder::UnitCylinder(MiddleCylinderSegments)),
                            std::make_unique<GpuMesh>(MeshBuilder::UnitCylinder(LeastCylinderSegments))};
    glGenBuffers(1, &renderer->_instanceBuffer);
    glGenVertexArrays(1, &renderer->_shadowArray);
    glGenBuffers(1, &renderer->_shadowBuffer);
    glBindVertexArray(renderer->_shadowArray);
    // Bound before the attribute pointers, which record the buffer bound at that moment.
    // DrawShadows later replaces the contents under the same name, so the stored layout stays
    // valid.
    glBindBuffer(GL_ARRAY_BUFFER, renderer->_shadowBuffer);
    constexpr GLsizei shadowStride = sizeof(ShadowVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, shadowStride, nullptr);
    glEnableVertexAttribArray(1);
    // OpenGL takes buffer offsets as pointers.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, shadowStride,
                          reinterpret_cast<const void*>(offsetof(ShadowVertex, localX)));

    glGenVertexArrays(1, &renderer->_lineArray);
    glGenBuffers(1, &renderer->_lineBuffer);
    glBindVertexArray(renderer->_lineArray);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->_lineBuffer);
    constexpr GLsizei stride = sizeof(LineVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // OpenGL takes buffer offsets as pointers.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(sizeof(Vec3)));
    glBindVertexArray(0);
    return renderer;
}

// Culling and the choice of detail use the values set here. Calling it again without EndFrame
// throws away what was collected.
void Renderer::BeginFrame(const CameraView& camera, int width, int height)
{
    _camera = camera;
    // A minimised window can have size 0; one pixel keeps the aspect ratio from dividing by zero.
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    const float aspect = static_cast<float>(_width) / static_cast<float>(_height);
    _viewProjection = Mat4::Perspective(camera.verticalFov, aspect, camera.nearPlane, camera.farPlane) *
                      Mat4::View(camera.position, camera.rotation);
    _frustum = FrustumPlanes(_viewProjection);
    // A height of 1080 and a 60 degree field of view give 1080 / (2 * 0.577) = 935. The field of
    // view is held at 1 degree or more, because a tangent of zero would divide by zero.
    _pixelsPerRadian = static_cast<float>(_height) /
                       (2.0f * std::tan(std::max(camera.verticalFov, 1.0f) * MathUtil::DegToRad * 0.5f));
    _culled = 0;
    _opaque.clear();
    _translucent.clear();
    _shadows.clear();
    _lines.clear();
}

void Renderer::AddItem(const GpuMesh& mesh, const Vec3& position, const Quat& rotation, const Vec3& scale,
                       const Rgba& color, float grid, bool doubleSided, float edges)
{
    const Vec3 safeScale = AtLeast(scale);
    // The bounding sphere takes the largest scale, so that it still encloses a stretched shape: a
    // radius of 0.5 under scale (10, 1, 1) becomes 5. Too large a sphere costs a draw, too small a
    // one would lose visible shapes.
    const Vec3 boundsCenter = position + rotation * Vec3::Scale(mesh.BoundsCenter(), safeScale);
    const float boundsRadius = mesh.BoundsRadius() * std::max({safeScale.x, safeScale.y, safeScale.z});
    if (IsOutsideView(boundsCenter, boundsRadius))
    {
        ++_culled;
        return;
    }
    Item item;
    item.mesh = &mesh;
    item.model = Mat4::TRS(position, rotation, safeScale);
    item.normalMatrix = NormalMatrix(rotation, safeScale);
    item.color = color;
    item.grid = grid;
    item.edges = edges;
    item.doubleSided = doubleSided;
    // Measured to the centre of the bounds, because the position of a cylinder is one of its ends.
    // Both sorts in EndFrame use it.
    item.distance = Vec3::Distance(boundsCenter, _camera.position);
    (color.a < 1.0f ? _translucent : _opaque).push_back(item);
}

// A sphere is outside once its centre lies more than radius behind one plane. Near a corner of the
// view a sphere can pass all six tests and still be out of sight; it is then drawn without
// showing.
bool Renderer::IsOutsideView(const Vec3& center, float radius) const
{
    for (const auto& plane : _frustum)
    {
        if (plane[0] * center.x + plane[1] * center.y + plane[2] * center.z + plane[3] < -radius)
        {
            return true;
        }
    }
    return false;
}

void Renderer::DrawBox(const Vec3& center, const Quat& rotation, const Vec3& size, const Rgba& color,
                       float grid)
{
    // Level geometry is what carries a grid; its boxes get the edge and foot shading too.
    AddItem(*_box, center, rotation, size, color, grid, false, grid > 0.0f ? 1.0f : 0.0f);
}

// At 935 pixels per radian a radius of 0.1 m covers 47 pixels from 2 m (level 0), 9.4 from 10 m
// (level 1) and 4.7 from 20 m (level 2). A camera exactly at the centre gets the finest mesh
// instead of a division by zero.
size_t Renderer::DetailFor(const Vec3& center, float radius) const
{
    const float distance = Vec3::Distance(center, _camera.position);
    const float pixels = distance > 0.0f ? radius / distance * _pixelsPerRadian : MathUtil::Infinity;
    return pixels >= MiddleDetailPixels ? 0 : pixels >= LeastDetailPixels ? 1 : 2;
}

void Renderer::DrawSphere(const Vec3& center, float radius, const Rgba& color, float grid)
{
    AddItem(*_spheres[DetailFor(center, radius)], center, Quat::Identity(), Vec3::One() * radius, color, grid,
            false);
}

void Renderer::DrawCapsule(const Vec3& point1, const Vec3& point2, float radius, const Rgba& color,
                           float grid)
{
    DrawSphere(point1, radius, color, grid);
    // Points this close give a cylinder no direction. The sphere already drawn is the whole shape,
    // and a second one would blend twice when translucent.
    if (Vec3::Distance(point1, point2) < MinScale)
    {
        return;
    }
    DrawSphere(point2, radius, color, grid);
    DrawCylinder(point1, point2, radius, color, grid);
}

void Renderer::DrawCylinder(const Vec3& point1, const Vec3& point2, float radius, const Rgba& color,
                            float grid)
{
    const Vec3 axis = point2 - point1;
    const float length = axis.Length();
    if (length < MinScale)
    {
        return;
    }
    // Turns the mesh's up axis towards point2. The length becomes the y scale and point1 the
    // position, so the unit cylinder has to stand on its origin and be one unit high.
    const Quat along = Quat::FromToRotation(Vec3::Up(), axis / length);
    AddItem(*_cylinders[DetailFor((point1 + point2) * 0.5f, radius)], point1, along, {radius, length, radius},
            color, grid, false);
}

void Renderer::DrawMesh(MeshHandle mesh, const Vec3& position, const Quat& rotation, const Rgba& color,
                        float grid)
{
    // A handle is the slot index plus one, which leaves 0 free. Unknown handles and released slots
    // are skipped without an error.
    if (mesh == 0 || mesh > _meshes.size() || !_meshes[mesh - 1])
    {
        return;
    }
    AddItem(*_meshes[mesh - 1], position, rotation, Vec3::One(), color, grid, true);
}

void Renderer::DrawBlobShadow(const Vec3& point, const Vec3& normal, float radius, float opacity)
{
    const float size = std::max(radius, MinScale);
    if (IsOutsideView(point, size))
    {
        ++_culled;
        return;
    }
    // A normal without length gives no direction to lie along, so the disc is laid flat.
    const Vec3 up = normal.Normalized() == Vec3::Zero() ? Vec3::Up() : normal.Normalized();
    const Quat rotation = Quat::FromToRotation(Vec3::Up(), up);
    // Half the sides of the quad, in the plane of the surface: corner(1, -1) lies at point +
    // across - along.
    const Vec3 across = rotation * Vec3::Right() * size;
    const Vec3 along = rotation * Vec3::Forward() * size;
    const float alpha = MathUtil::Clamp01(opacity);
    const auto corner = [&](float x, float z) {
        return ShadowVertex{point + across * x + along * z, x, z, alpha};
    };
    _shadows.insert(_shadows.end(), {corner(-1.0f, -1.0f), corner(1.0f, -1.0f), corner(1.0f, 1.0f),
                                     corner(-1.0f, -1.0f), corner(1.0f, 1.0f), corner(-1.0f, 1.0f)});
}

// The two ends must stay next to each other, since GL_LINES takes the vertices in pairs. Lines are
// not culled.
void Renderer::DrawLine(const Vec3& from, const Vec3& to, const Rgba& color)
{
    _lines.push_back({from, color});
    _lines.push_back({to, color});
}

void Renderer::DrawWireSphere(const Vec3& center, float radius, const Rgba& color)
{
    // Each pair spans the plane of one circle. The circle starts on the first axis, reaches the
    // second at step 6 (90 degrees) and closes at step 24, a full turn.
    const Vec3 axes[3][2] = {
        {Vec3::Right(), Vec3::Up()}, {Vec3::Up(), Vec3::Forward()}, {Vec3::Forward(), Vec3::Right()}};
    for (const auto& plane : axes)
    {
        Vec3 previous = center + plane[0] * radius;
        for (int step = 1; step <= WireCircleSegments; ++step)
        {
            const float angle = 2.0f * MathUtil::Pi * static_cast<float>(step) / WireCircleSegments;
            const Vec3 next = center + (plane[0] * std::cos(angle) + plane[1] * std::sin(angle)) * radius;
            DrawLine(previous, next, color);
            previous = next;
        }
    }
}

void Renderer::EndFrame()
{
    _stats = {};
    _stats.culled = _culled;
    glViewport(0, 0, _width, _height);
    glClearColor(_skyColor.r, _skyColor.g, _skyColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // The unit shapes are wound so that a face is in front when its corners turn clockwise on screen:
    // cross(b - a, c - a) points out of a face in the left-handed world.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // One batch per mesh, each near to far, so that hidden surfaces mostly fail the depth test before they
    // are shaded; a frame of a hundred characters is then a handful of draw calls, not thousands.
    std::sort(_opaque.begin(), _opaque.end(),
              [](const Item& a, const Item& b)
              {
                  if (a.mesh != b.mesh || a.doubleSided != b.doubleSided)
                  {
                      return std::tie(a.mesh, a.doubleSided) < std::tie(b.mesh, b.doubleSided);
                  }
                  return a.distance < b.distance;
              });
    DrawItems(_opaque);
    // Blending needs the finished opaque picture beneath it. Depth writes go off because a
    // translucent surface that wrote depth would cut out whatever is drawn later behind it.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawShadows();
    // Blending comes out right only from back to front, so distance alone decides here, even where
    // that splits batches.
    std::sort(_translucent.begin(), _translucent.end(),
              [](const Item& a, const Item& b) { return a.distance > b.distance; });
    DrawItems(_translucent);
    DrawLines();

    // glClear obeys the depth mask, so leaving it off would keep the next frame from clearing its
    // depth. The other states are reset for whatever draws next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Expects the list in its final order, because an instance is found in the uploaded buffer by its
// index in items.
void Renderer::DrawItems(const std::vector<Item>& items)
{
    if (items.empty())
    {
        return;
    }
    const auto& u = _programs->litUniforms;
    _programs->lit->Use();
    GlProgram::Set(u.viewProjection, _viewProjection);
    GlProgram::Set(u.cameraPosition, _camera.position);
    GlProgram::Set(u.toLight, ToSun);
    GlProgram::Set(u.skyColor, Vec3(_skyColor.r, _skyColor.g, _skyColor.b));
    GlProgram::Set(u.fogDensity, FogDensity);
    UploadInstances(items);
    // Items in a row that share their mesh and sidedness are one draw call: translucent items keep their
    // far-to-near order, so they batch only where the order allows.
    size_t first = 0;
    // For meshes in the order A A B A this makes three draws: items 0 to 1, 2 and 3.
    while (first < items.size())
    {
        size_t end = first + 1;
        while (end < items.size() && items[end].mesh == items[first].mesh &&
               items[end].doubleSided == items[first].doubleSided)
        {
            ++end;
        }
        DrawBatch(items[first], first, static_cast<int>(end - first));
        first = end;
    }
}

// Both item passes fill this one buffer in turn. OpenGL carries out commands in order, so new
// contents do not disturb draws already issued. Keeping _instances as a member reuses its memory.
void Renderer::UploadInstances(const std::vector<Item>& items)
{
    _instances.resize(items.size());
    for (size_t index = 0; index < items.size(); ++index)
    {
        const Item& item = items[index];
        Instance& instance = _instances[index];
        instance.model = item.model.m;
        instance.normalMatrix = item.normalMatrix;
        instance.color = {item.color.r, item.color.g, item.color.b, item.color.a};
        instance.grid = item.grid;
        instance.edges = item.edges;
    }
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(Instance)),
                 _instances.data(), GL_STREAM_DRAW);
}

void Renderer::DrawBatch(const Item& item, size_t firstInstance, int count)
{
    if (item.doubleSided)
    {
        glDisable(GL_CULL_FACE);
    }
    else
    {
        glEnable(GL_CULL_FACE);
    }
    item.mesh->Bind();
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // Attributes 2-5: the model matrix's columns, 6-8: the normal matrix's, 9: colour, 10: grid strength,
    // 11: edge shading.
    constexpr GLsizei stride = sizeof(Instance);
    // OpenGL 3.3 has no draw call that starts at a given instance, so the attribute pointers are
    // moved instead. An Instance is 31 floats, 124 bytes; a batch that starts at item 3 reads from
    // byte 372.
    const size_t base = firstInstance * sizeof(Instance);
    const auto attribute = [&](GLuint location, GLint size, size_t offset)
    {
        glEnableVertexAttribArray(location);
        // OpenGL takes buffer offsets as pointers.
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offset));
        glVertexAttribDivisor(location, 1);
    };
    for (GLuint column = 0; column < 4; ++column)
    {
        // A matrix attribute is passed column by column: column 2 goes to location 4 and starts 32
        // bytes into the model matrix.
        attribute(2 + column, 4, offsetof(Instance, model) + column * 4 * sizeof(float));
    }
    for (GLuint column = 0; column < 3; ++column)
    {
        attribute(6 + column, 3, offsetof(Instance, normalMatrix) + column * 3 * sizeof(float));
    }
    attribute(9, 4, offsetof(Instance, color));
    attribute(10, 1, offsetof(Instance, grid));
    attribute(11, 1, offsetof(Instance, edges));
    item.mesh->DrawInstanced(count);
    ++_stats.drawCalls;
    _stats.triangles += item.mesh->TriangleCount() * static_cast<size_t>(count);
}

void Renderer::DrawShadows()
{
    if (_shadows.empty())
    {
        return;
    }
    const auto& u = _programs->shadowUniforms;
    _programs->shadow->Use();
    GlProgram::Set(u.viewProjection, _viewProjection);
    glDisable(GL_CULL_FACE);
    // Pulled towards the camera so the disc never fights with the ground it lies on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    glBindVertexArray(_shadowArray);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_shadows.size() * sizeof(ShadowVertex)),
                 _shadows.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_shadows.size()));
    ++_stats.drawCalls;
    _stats.triangles += _shadows.size() / 3;
    // Left on, the offset would also pull the translucent shapes drawn next towards the camera.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the same vertices twice: faintly without the depth test, so that hidden parts show, then
// at full strength with it, so that the stronger line covers the visible parts. Relies on EndFrame
// having switched blending on.
void Renderer::DrawLines()
{
    if (_lines.empty())
    {
        return;
    }
    const auto& u = _programs->lineUniforms;
    _programs->line->Use();
    GlProgram::Set(u.viewProjection, _viewProjection);
    glBindVertexArray(_lineArray);
    glBindBuffer(GL_ARRAY_BUFFER, _lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_lines.size() * sizeof(LineVertex)), _lines.data(),
                 GL_STREAM_DRAW);
    const auto count = static_cast<GLsizei>(_lines.size());
    glDisable(GL_DEPTH_TEST);
    GlProgram::Set(u.alphaScale, HiddenLineAlpha);
    glDrawArrays(GL_LINES, 0, count);
    glEnable(GL_DEPTH_TEST);
    GlProgram::Set(u.alphaScale, 1.0f);
    glDrawArrays(GL_LINES, 0, count);
    _stats.drawCalls += 2;
    _stats.lineSegments = count / 2;
}

// Fills the first slot that ReleaseMesh has emptied before growing the list. A handle kept after
// its release may therefore come to name another mesh.
Renderer::MeshHandle Renderer::UploadMesh(const MeshData& mesh)
{
    auto uploaded = std::make_unique<GpuMesh>(mesh);
    for (size_t index = 0; index < _meshes.size(); ++index)
    {
        if (!_meshes[index])
        {
            _meshes[index] = std::move(uploaded);
            return static_cast<MeshHandle>(index + 1);
        }
    }
    _meshes.push_back(std::move(uploaded));
    return static_cast<MeshHandle>(_meshes.size());
}

// Empties the slot but leaves it in place, because erasing it would shift the handles of the later
// meshes. Releasing the same handle twice in a row is harmless.
void Renderer::ReleaseMesh(MeshHandle mesh)
{
    if (mesh == 0 || mesh > _meshes.size())
    {
        return;
    }
    _meshes[mesh - 1].reset();
}

size_t Renderer::MeshCount() const
{
    return static_cast<size_t>(
        std::count_if(_meshes.begin(), _meshes.end(), [](const auto& mesh) { return mesh != nullptr; }));
}

bool Renderer::WorldToScreen(const Vec3& world, Vec2 screenSize, Vec2& outScreen) const
{
    Vec3 ndc;
    if (!_viewProjection.ProjectPoint(world, ndc))
    {
        return false;
    }
    // Turns y over, as clip space counts upwards and the screen downwards: on 1920 x 1080 the
    // point (0.5, 0.5) lands at (1440, 270).
    outScreen = {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y};
    return true;
}

} // namespace hh
