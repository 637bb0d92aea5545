/*
 * Turns the level's solid colliders into a grid of standing cells and answers lookups on it.
 * Sample measures the box and mesh colliders, lays columns over their extent and has SampleColumn
 * cast one ray down through each; a surface becomes a cell when it is flat enough and a capsule
 * fits above it. The cells lie in one flat list, and `_columnStart` tells which stretch of
 * `_order` belongs to which column, row by row. Column hands out that stretch, and HighestBelow
 * relies on it running from the highest cell down.
 */
#include "Apps/handhold/ReachGrid.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{
namespace
{

/// Clear of the top, as the motor's room test is.
constexpr float Clearance = 0.05f;
constexpr float DegreesToRadians = 3.14159265f / 180.0f;

struct Bounds
{
    // The limits start inside out, so the first point added sets both, and IsEmpty holds until
    // then.
    Vec3 min{1e9f, 1e9f, 1e9f};
    Vec3 max{-1e9f, -1e9f, -1e9f};

    void Add(const Vec3& p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    bool IsEmpty() const { return min.x > max.x; }
};

/// Every solid box and mesh the character could stand on.
Bounds SolidBounds(const Scene& scene, PhysicsLayerMask solids)
{
    Bounds bounds;
    for (const GameObject* root : scene.RootObjects())
    {
        for (const Collider* collider : root->GetComponentsInChildren<Collider>())
        {
            const bool counts = collider->IsActiveAndEnabled() && !collider->IsTrigger() &&
                                (solids.bits & (1u << collider->GetGameObject().Layer())) != 0;
            const SceneNode& node = collider->Node();
            if (const auto* box = dynamic_cast<const BoxCollider*>(collider); counts && box != nullptr)
            {
                // The node may be rotated, so all eight corners go through its transform rather
                // than two opposite ones. The bits of `corner` pick the signs: 5 is binary 101,
                // which gives +x, -y, +z.
                const Vec3 half = box->Size() * 0.5f;
                for (int corner = 0; corner < 8; ++corner)
                {
                    const Vec3 local{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                     corner & 4 ? half.z : -half.z};
                    bounds.Add(node.TransformPoint(box->Center() + local));
                }
            }
            else if (const auto* mesh = dynamic_cast<const MeshCollider*>(collider);
                     counts && mesh != nullptr)
            {
                for (const Vec3& vertex : mesh->Vertices())
                {
                    bounds.Add(node.TransformPoint(vertex));
                }
            }
        }
    }
    return bounds;
}

} // namespace

ReachGrid ReachGrid::Sample(Scene& scene, const ReachTunables& tunables)
{
    ReachGrid grid;
    const Bounds bounds = SolidBounds(scene, tunables.solids);
    if (bounds.IsEmpty())
    {
        // With no columns and no rows, Column returns nothing for any place.
        grid._columnStart.push_back(0);
        return grid;
    }
    grid._minX = bounds.min.x;
    grid._minZ = bounds.min.z;
    // Rounding up keeps a partly covered last column: 10.2 m gives 21 columns. A level of 612 m
    // would need 1224 and is cut to 1000.
    grid._columns =
        std::clamp(static_cast<int>(std::ceil((bounds.max.x - bounds.min.x) / CellSize)), 1, MaxColumns);
    grid._rows =
        std::clamp(static_cast<int>(std::ceil((bounds.max.z - bounds.min.z) / CellSize)), 1, MaxColumns);
    PhysicsWorld& physics = PhysicsWorld::Of(scene);
    for (int row = 0; row < grid._rows; ++row)
    {
        for (int column = 0; column < grid._columns; ++column)
        {
            grid._columnStart.push_back(static_cast<int>(grid._order.size()));
            grid.SampleColumn(physics, tunables, column, row, bounds.max.y + 1.0f, bounds.min.y - 1.0f);
        }
    }
    grid._columnStart.push_back(static_cast<int>(grid._order.size()));
    return grid;
}

void ReachGrid::SampleColumn(PhysicsWorld& physics, const ReachTunables& tunables, int column, int row,
                             float top, float bottom)
{
    const float x = _minX + (static_cast<float>(column) + 0.5f) * CellSize;
    const float z = _minZ + (static_cast<float>(row) + 0.5f) * CellSize;
    std::vector<CastHit> hits;
    physics.RaycastAll({x, top, z}, Vec3::Down(), hits, top - bottom, tunables.solids, QueryTriggers::Ignore);
    // The y of a unit normal is the cosine of the tilt: a limit of 45 degrees asks for at least
    // 0.707, which also drops undersides.
    const float flatEnough = std::cos(tunables.slopeLimit * DegreesToRadians);
    for (const CastHit& hit : hits)
    {
        if (hit.distance <= 0.0f || hit.normal.y < flatEnough)
        {
            continue;
        }
        const Vec3 feet{x, hit.point.y, z};
        const float r = tunables.radius;
        float room = 0.0f;
        // Tried from standing down to crawling; the first that fits is kept.
        for (const float height : {tunables.height, tunables.crouchHeight, tunables.crawlHeight})
        {
            // The capsule floats a little above the surface so that flat ground does not count as
            // an obstacle. For a low height the upper centre would sink below the lower one, so it
            // is held level and the test becomes a sphere.
            const Vec3 low = feet + Vec3::Up() * (r + Clearance);
            const Vec3 high = feet + Vec3::Up() * std::max(height - r, r + Clearance);
            if (!physics.CheckCapsule(low, high, r, tunables.solids, QueryTriggers::Ignore))
            {
                room = height;
                break;
            }
        }
        if (room <= 0.0f)
        {
            continue;
        }
        // Nothing sorts the cells later, so the highest-first order of a column rests on the hits
        // coming nearest first.
        _order.push_back(static_cast<int>(_cells.size()));
        _cells.push_back(Cell{column, row, hit.point.y, hit.collider.Get(), hit.normal.y < 0.999f, room});
    }
}

Vec3 ReachGrid::FeetOf(const Cell& cell) const
{
    return {_minX + (static_cast<float>(cell.column) + 0.5f) * CellSize, cell.y,
            _minZ + (static_cast<float>(cell.row) + 0.5f) * CellSize};
}

std::span<const int> ReachGrid::Column(int column, int row) const
{
    if (column < 0 || row < 0 || column >= _columns || row >= _rows)
    {
        return {};
    }
    const size_t index =
        static_cast<size_t>(row) * static_cast<size_t>(_columns) + static_cast<size_t>(column);
    return std::span<const int>(_order).subspan(
        static_cast<size_t>(_columnStart[index]),
        static_cast<size_t>(_columnStart[index + 1] - _columnStart[index]));
}

bool ReachGrid::ColumnAt(const Vec3& point, int& column, int& row) const
{
    // Floor, not a plain cast: a point 0.2 m before the grid gives -0.4, which must become -1 and
    // not 0. Both outputs are written even when the result is false.
    column = static_cast<int>(std::floor((point.x - _minX) / CellSize));
    row = static_cast<int>(std::floor((point.z - _minZ) / CellSize));
    return column >= 0 && row >= 0 && column < _columns && row < _rows;
}

int ReachGrid::HighestBelow(int column, int row, float y) const
{
    for (const int index : Column(column, row))
    {
        if (_cells[static_cast<size_t>(index)].y <= y)
        {
            return index;
        }
    }
    return -1;
}

} // namespace hh
