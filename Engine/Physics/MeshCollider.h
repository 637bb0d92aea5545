#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/Collider.h"

#include <string>
#include <vector>

namespace hh
{

/// A triangle mesh collider: a surface, not a solid, meant for static level geometry (it may move with its
/// node, as a platform does, but it cannot be part of a dynamic rigid body).
///
/// Each triangle (a, b, c) is one-sided: its front face has the normal cross(b - a, c - a) (clockwise
/// winding seen from the front in the engine's left-handed frame). Rays and sweeps that reach a triangle
/// from behind pass through it; overlaps see both sides.
class MeshCollider : public Collider
{
public:
    /// Replaces the mesh: vertices in the node's local frame (metres), three indices per triangle. Answers an
    /// empty string, or a sentence naming the fault (index count not a multiple of 3, an index out of range,
    /// a vertex that is not finite); a faulty mesh is refused and the old one kept.
    std::string SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);

    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }
    size_t TriangleCount() const { return _indices.size() / 3; }

private:
    std::vector<Vec3> _vertices;
    std::vector<int> _indices;
};

} // namespace hh
