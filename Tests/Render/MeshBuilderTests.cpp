#include "Engine/Render/MeshBuilder.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

/// Counts triangles whose front (cross(b - a, c - a)) faces away from the given outward direction.
int InwardTriangles(const MeshData& mesh, Vec3 (*outwardAt)(const Vec3& centroid))
{
    int inward = 0;
    for (size_t first = 0; first + 2 < mesh.indices.size(); first += 3)
    {
        const Vec3& a = mesh.positions[mesh.indices[first]];
        const Vec3& b = mesh.positions[mesh.indices[first + 1]];
        const Vec3& c = mesh.positions[mesh.indices[first + 2]];
        const Vec3 centroid = (a + b + c) / 3.0f;
        if (Vec3::Dot(Vec3::Cross(b - a, c - a), outwardAt(centroid)) <= 0.0f)
        {
            ++inward;
        }
    }
    return inward;
}

// Back faces are culled with the engine's winding; a shape wound the other way would be drawn inside out.
TEST(MeshBuilder, EveryUnitShapeFacesOutwards)
{
    struct Case
    {
        const char* name;
        MeshData mesh;
        Vec3 (*outwardAt)(const Vec3&);
        size_t triangles;
    };
    const Case cases[] = {
        {"box", MeshBuilder::UnitBox(), [](const Vec3& p) { return p; }, 12},
        {"sphere", MeshBuilder::UnitSphere(8, 6), [](const Vec3& p) { return p; }, 8 * 6 * 2 - 2 * 8},
        {"cylinder", MeshBuilder::UnitCylinder(8), [](const Vec3& p) { return Vec3(p.x, 0.0f, p.z); }, 16},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.mesh.TriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(c.mesh.positions.size(), c.mesh.normals.size()) << c.name;
        EXPECT_EQ(InwardTriangles(c.mesh, c.outwardAt), 0) << c.name;
    }
}

TEST(MeshBuilder, FlatMeshKeepsTheColliderWindingAndDropsBrokenTriangles)
{
    const std::vector<Vec3> vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}};
    const std::vector<int> indices = {
        0, 1, 2,  // front faces up: cross((0,0,1), (1,0,0)) = +Y
        0, 1, 9,  // an index out of range
        0, 2, 3,  // no area: all on the x axis
        2, 1, -1, // a negative index
    };
    const MeshData mesh = MeshBuilder::FlatMesh(vertices, indices);
    ASSERT_EQ(mesh.TriangleCount(), 1u);
    for (const Vec3& normal : mesh.normals)
    {
        EXPECT_EQ(normal, Vec3::Up());
    }
}

} // namespace
} // namespace hh
