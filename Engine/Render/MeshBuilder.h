#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Render/MeshData.h"

#include <vector>

namespace hh
{

/// The unit shapes the renderer scales into place, and flat-shaded copies of triangle meshes.
namespace MeshBuilder
{

/// A cube of edge 1 centred on the origin, with one normal per face.
MeshData UnitBox();
/// A sphere of radius 1 centred on the origin; segments around the Y axis, rings from pole to pole
/// (at least 3 and 2).
MeshData UnitSphere(int segments, int rings);
/// An open cylinder of radius 1 around +Y from y = 0 to y = 1 (no caps: capsules close it with spheres).
MeshData UnitCylinder(int segments);
/// A flat-shaded copy of a triangle mesh given as the physics meshes are (three indices per triangle):
/// every triangle gets its own three vertices and its face normal cross(b - a, c - a). Triangles with an
/// index out of range, and degenerate ones (no area), are left out.
MeshData FlatMesh(const std::vector<Vec3>& vertices, const std::vector<int>& indices);

} // namespace MeshBuilder
} // namespace hh
