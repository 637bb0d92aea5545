/*
 * Uploads a mesh once into GPU buffers and draws it by index. The constructor measures a bounding
 * sphere, weaves positions and normals into one vertex buffer and records the layout in a vertex
 * array, so that drawing later needs just that array bound. Draw binds it itself, whereas
 * DrawInstanced relies on an earlier Bind.
 */
#include "Engine/Render/GpuMesh.h"

#include "Engine/Render/GlHeaders.h"

#include <algorithm>
#include <vector>

namespace hh
{

GpuMesh::GpuMesh(const MeshData& data) : _indexCount(data.indices.size())
{
    // The middle of the bounding box is close enough to the tightest centre for culling.
    if (!data.positions.empty())
    {
        // Starting from a real vertex rather than zero keeps the origin from stretching the box;
        // an empty mesh keeps a radius of zero.
        Vec3 low = data.positions.front();
        Vec3 high = low;
        for (const Vec3& p : data.positions)
        {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        _boundsCenter = (low + high) * 0.5f;
        for (const Vec3& p : data.positions)
        {
            _boundsRadius = std::max(_boundsRadius, Vec3::Distance(p, _boundsCenter));
        }
    }
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 6);
    for (size_t index = 0; index < data.positions.size(); ++index)
    {
        const Vec3& p = data.positions[index];
        // Normals are read by the position's index, so the mesh needs at least one normal per
        // position.
        const Vec3& n = data.normals[index];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // The vertex array remembers this index buffer binding, so it has to be made while the array
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Six floats make 24 bytes per vertex, with the normal starting at byte 12.
    constexpr GLsizei stride = 6 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // OpenGL takes buffer offsets as pointers.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh()
{
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteVertexArrays(1, &_vertexArray);
}

void GpuMesh::Draw() const
{
    Bind();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_INT, nullptr);
}

void GpuMesh::Bind() const
{
    glBindVertexArray(_vertexArray);
}

void GpuMesh::DrawInstanced(int count) const
{
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_INT, nullptr, count);
}

} // namespace hh
