#pragma once

#include "Engine/Core/Vec3.h"

#include <cstdint>
#include <vector>

namespace hh
{

/// Triangles on the CPU, ready to upload: one normal per vertex, three indices per triangle, each triangle
/// wound so that cross(b - a, c - a) points to its front (outside), as the engine's meshes are.
struct MeshData
{
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
};

} // namespace hh
