#pragma once

#include "Engine/Render/MeshData.h"

#include <cstdint>

namespace hh
{

/// Triangles in GPU buffers (a vertex array with positions at attribute 0 and normals at attribute 1).
/// Needs a current OpenGL context to be made and destroyed; move-only.
class GpuMesh
{
public:
    explicit GpuMesh(const MeshData& data);
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    /// Issues the draw call; the caller has bound a program and set its uniforms.
    void Draw() const;
    /// Binds the mesh's vertex array, so that the caller can add its per-instance attributes to it.
    void Bind() const;
    /// Draws `count` instances of the bound mesh.
    void DrawInstanced(int count) const;
    size_t TriangleCount() const { return _indexCount / 3; }
    /// A sphere around every vertex, in the mesh's own frame: what view culling tests.
    const Vec3& BoundsCenter() const { return _boundsCenter; }
    float BoundsRadius() const { return _boundsRadius; }

private:
    Vec3 _boundsCenter;
    float _boundsRadius = 0.0f;
    uint32_t _vertexArray = 0;
    uint32_t _vertexBuffer = 0;
    uint32_t _indexBuffer = 0;
    size_t _indexCount = 0;
};

} // namespace hh
