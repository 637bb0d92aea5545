/*
 * Generates the renderer's basic shapes and flat-shaded triangle copies as plain CPU data, without
 * any graphics calls. Each public function fills its own MeshData and returns it, so no state is
 * shared between calls. The box, sphere and cylinder store vertices with known normals first, then
 * connect them through helpers that choose the winding from those normals. FlatMesh goes the other
 * way round: it keeps the input's winding and computes the normal from it.
 */
#include "Engine/Render/MeshBuilder.h"

#include "Engine/Core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hh::MeshBuilder
{

namespace
{

// Appends to both arrays together, so that one index fits a position and its normal, and returns
// that index for building triangles.
uint32_t AddVertex(MeshData& mesh, const Vec3& position, const Vec3& normal)
{
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

/// Adds a triangle turned so that its front faces the side its vertex normals point to; generating the
/// shapes this way keeps their winding right whatever order the loops visit the corners in.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    const Vec3& pa = mesh.positions[a];
    const Vec3 face = Vec3::Cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
    // Only the sign of the dot product below matters, so the summed normals need no scaling.
    // Swapping b and c reverses the cross product.
    const Vec3 outward = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
    if (Vec3::Dot(face, outward) < 0.0f)
    {
        std::swap(b, c);
    }
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must come in order around the border, since the quad is cut along its a-c diagonal.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

} // namespace

MeshData UnitBox()
{
    MeshData mesh;
    const Vec3 normals[6] = {Vec3::Right(), Vec3::Left(),    Vec3::Up(),
                             Vec3::Down(),  Vec3::Forward(), Vec3::Back()};
    for (const Vec3& normal : normals)
    {
        // Two axes across the face, so that the four corners are normal/2 +- u/2 +- v/2.
        const Vec3 u = std::abs(normal.y) > 0.5f ? Vec3::Right() : Vec3::Up();
        const Vec3 v = Vec3::Cross(normal, u);
        const Vec3 center = normal * 0.5f;
        // For the Right face, x is 0.5 and the corners run through (y, z) = (-0.5, -0.5), (0.5,
        // -0.5), (0.5, 0.5), (-0.5, 0.5). Faces share no vertices, which keeps their normals apart
        // at the edges.
        const uint32_t a = AddVertex(mesh, center - u * 0.5f - v * 0.5f, normal);
        const uint32_t b = AddVertex(mesh, center + u * 0.5f - v * 0.5f, normal);
        const uint32_t c = AddVertex(mesh, center + u * 0.5f + v * 0.5f, normal);
        const uint32_t d = AddVertex(mesh, center - u * 0.5f + v * 0.5f, normal);
        AddQuad(mesh, a, b, c, d);
    }
    return mesh;
}

MeshData UnitSphere(int segments, int rings)
{
    // Both counts are divisors below, so they are raised before use; a zero would divide by zero.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData mesh;
    for (int ring = 0; ring <= rings; ++ring)
    {
        const float polar = MathUtil::Pi * static_cast<float>(ring) / static_cast<float>(rings);
        // Runs one step past the last segment, so each row ends with a copy of its first point and
        // the indices need no wrap-around. With 3 segments and 2 rings this gives 3 rows of 4, so
        // 12 vertices and 6 triangles.
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float azimuth =
                2.0f * MathUtil::Pi * static_cast<float>(segment) / static_cast<float>(segments);
            const Vec3 point(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                             std::sin(polar) * std::sin(azimuth));
            AddVertex(mesh, point, point);
        }
    }
    const auto index = [segments](int ring, int segment)
    { return static_cast<uint32_t>(ring * (segments + 1) + segment); };
    for (int ring = 0; ring < rings; ++ring)
    {
        for (int segment = 0; segment < segments; ++segment)
        {
            const uint32_t a = index(ring, segment);
            const uint32_t b = index(ring, segment + 1);
            const uint32_t c = index(ring + 1, segment + 1);
            const uint32_t d = index(ring + 1, segment);
            // The pole rows collapse to a point: one triangle of each of their quads has no area.
            if (ring != 0)
            {
                AddTriangle(mesh, a, b, c);
            }
            if (ring != rings - 1)
            {
                AddTriangle(mesh, a, c, d);
            }
        }
    }
    return mesh;
}

MeshData UnitCylinder(int segments)
{
    segments = std::max(segments, 3);
    MeshData mesh;
    for (int segment = 0; segment <= segments; ++segment)
    {
        const float azimuth =
            2.0f * MathUtil::Pi * static_cast<float>(segment) / static_cast<float>(segments);
        const Vec3 radial(std::cos(azimuth), 0.0f, std::sin(azimuth));
        AddVertex(mesh, radial, radial);
        AddVertex(mesh, radial + Vec3::Up(), radial);
    }
    for (int segment = 0; segment < segments; ++segment)
    {
        // Vertices alternate bottom and top, so segment 0 joins 0, 2, 3, 1: bottom, next bottom,
        // next top, top.
        const auto bottom = static_cast<uint32_t>(segment * 2);
        AddQuad(mesh, bottom, bottom + 2, bottom + 3, bottom + 1);
    }
    return mesh;
}

MeshData FlatMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices)
{
    MeshData mesh;
    const auto inRange = [&vertices](int index)
    { return index >= 0 && static_cast<size_t>(index) < vertices.size(); };
    // Adding 2 to first, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping around. Leftover indices are ignored: 7 give two triangles.
    for (size_t first = 0; first + 2 < indices.size(); first += 3)
    {
        const int ia = indices[first];
        const int ib = indices[first + 1];
        const int ic = indices[first + 2];
        if (!inRange(ia) || !inRange(ib) || !inRange(ic))
        {
            continue;
        }
        const Vec3& a = vertices[static_cast<size_t>(ia)];
        const Vec3& b = vertices[static_cast<size_t>(ib)];
        const Vec3& c = vertices[static_cast<size_t>(ic)];
        const Vec3 normal = Vec3::Cross(b - a, c - a).Normalized();
        if (normal == Vec3::Zero())
        {
            continue;
        }
        const uint32_t first0 = AddVertex(mesh, a, normal);
        AddVertex(mesh, b, normal);
        AddVertex(mesh, c, normal);
        // AddTriangle's turning is not needed here, as the normal came from this very corner
        // order.
        mesh.indices.insert(mesh.indices.end(), {first0, first0 + 1, first0 + 2});
    }
    return mesh;
}

} // namespace hh::MeshBuilder
