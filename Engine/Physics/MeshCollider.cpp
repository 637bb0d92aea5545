/*
 * Checks a whole mesh before taking any of it: the first fault returns a sentence, and only a mesh
 * that passes replaces the old one.
 */
#include "Engine/Physics/MeshCollider.h"

#include <cmath>

namespace hh
{

std::string MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices)
{
    if (indices.size() % 3 != 0)
    {
        return "mesh has " + std::to_string(indices.size()) +
               " indices, which is not a whole number of triangles";
    }
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const Vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        {
            return "mesh vertex " + std::to_string(i) + " is not a finite position";
        }
    }
    for (size_t i = 0; i < indices.size(); ++i)
    {
        // The sign is tested first, since a negative index cast to size_t would turn huge. With 3
        // vertices, 0 to 2 pass and 3 is refused.
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
        {
            return "mesh index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                   ", outside the " + std::to_string(vertices.size()) + " vertices";
        }
    }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    MarkShapeChanged();
    return {};
}

} // namespace hh
