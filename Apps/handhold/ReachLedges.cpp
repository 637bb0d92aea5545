/*
 * Finds the places to hang from the grid's cells and works out where each one leads. The sides of
 * a climbable cell are probed with a ray for the exact face and a capsule for room; the hangs that
 * pass are joined into ledges, then given their climb, fall and hops. The steps run in a fixed
 * order: grouping needs the full list of hangs, and hops are kept only between different groups.
 * Hangs are known by their index in `_hangs`, which the column and cell lookups store, so the list
 * must not be reordered afterwards.
 */
#include "Apps/handhold/ReachLedges.h"

#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"

#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

namespace hh
{
namespace
{

constexpr int Directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
/// Clear of the ground, as the motor's room test is.
constexpr float Clearance = 0.05f;
/// Hangs along one edge may step by this much in height (a gently sloping top).
constexpr float EdgeStep = 0.2f;
/// Below this the fall from a hang counts as endless.
constexpr float MaxFall = 1000.0f;
/// How far beyond the edge climbing up puts the feet.
constexpr float ClimbUpReach = 0.75f;

bool IsOn(const Collider& collider, PhysicsLayerMask mask)
{
    return (mask.bits & (1u << collider.GetGameObject().Layer())) != 0;
}

/// Whether the column beside the edge has a top the hanging body would stand in.
bool HasTopBeside(const ReachGrid& grid, int column, int row, float edgeY, float hangBelow)
{
    for (const int index : grid.Column(column, row))
    {
        const float y = grid.Cells()[static_cast<size_t>(index)].y;
        // A top level with the edge counts too, so inside a flat platform the neighbour rules the
        // hang out and only the rim is left. With an edge at 3 m and `hangBelow` 1.8, tops between
        // 1.2 and 3.3 m block it; a column outside the grid has none.
        if (y > edgeY - hangBelow && y < edgeY + 0.3f)
        {
            return true;
        }
    }
    return false;
}

// Union-find lookup: each step points a node at its grandparent, which shortens the chain for
// later calls.
int RootOf(std::vector<int>& parents, int at)
{
    while (parents[static_cast<size_t>(at)] != at)
    {
        at = parents[static_cast<size_t>(at)] =
            parents[static_cast<size_t>(parents[static_cast<size_t>(at)])];
    }
    return at;
}

} // namespace

ReachLedges ReachLedges::Find(const ReachGrid& grid, PhysicsWorld& physics, const ReachTunables& tunables)
{
    ReachLedges ledges;
    ledges._columns = grid.Columns();
    ledges._byColumn.resize(static_cast<size_t>(grid.Columns()) * static_cast<size_t>(grid.Rows()));
    ledges._byCell.resize(grid.Cells().size());
    ledges.FindHangs(grid, physics, tunables);
    ledges.GroupAlongEdges(grid);
    ledges.FindExits(grid, physics, tunables);
    return ledges;
}

const std::vector<int>& ReachLedges::HangsIn(int column, int row) const
{
    static const std::vector<int> none;
    // FindExits asks for columns past the border when a hang lies near it, so those must answer
    // with an empty list.
    if (column < 0 || row < 0 || column >= _columns ||
        static_cast<size_t>(row) * static_cast<size_t>(_columns) >= _byColumn.size())
    {
        return none;
    }
    return _byColumn[static_cast<size_t>(row) * static_cast<size_t>(_columns) + static_cast<size_t>(column)];
}

void ReachLedges::FindHangs(const ReachGrid& grid, PhysicsWorld& physics, const ReachTunables& tunables)
{
    const float r = tunables.radius;
    for (size_t index = 0; index < grid.Cells().size(); ++index)
    {
        const ReachGrid::Cell& cell = grid.Cells()[index];
        if (cell.collider == nullptr || !IsOn(*cell.collider, tunables.climbable))
        {
            continue;
        }
        for (const auto& [dx, dz] : Directions)
        {
            if (HasTopBeside(grid, cell.column + dx, cell.row + dz, cell.y, tunables.hangBelow))
            {
                continue;
            }
            const Vec3 out{static_cast<float>(dx), 0.0f, static_cast<float>(dz)};
            // From beside the edge back at the face, just below the top.
            const Vec3 from = grid.FeetOf(cell) + out * ReachGrid::CellSize + Vec3::Down() * 0.05f;
            CastHit face;
            // A cell only marks the middle of its column, so the ray finds where the face really
            // is: between cell centres at 2.25 and 2.75 it may hit at 2.6. It must meet the same
            // collider, on a face turned at most about 45 degrees from `out`, or the edge is not
            // this cell's.
            if (!physics.Raycast(from, -out, face, ReachGrid::CellSize, tunables.climbable,
                                 QueryTriggers::Ignore) ||
                face.collider.Get() != cell.collider || Vec3::Dot(face.normal, out) < 0.7f)
            {
                continue;
            }
            Vec3 root = face.point + out * tunables.hangOut;
            root.y = cell.y - tunables.hangBelow;
            if (physics.CheckCapsule(root + Vec3::Up() * (r + Clearance),
                                     root + Vec3::Up() * (tunables.height - r), r, tunables.solids,
                                     QueryTriggers::Ignore))
            {
                continue;
            }
            int column = 0;
            int row = 0;
            if (!grid.ColumnAt(root, column, row))
            {
                continue;
            }
            Hang hang;
            hang.cell = static_cast<int>(index);
            hang.out = out;
            hang.root = root;
            hang.edge = {face.point.x, cell.y, face.point.z};
            hang.edgeY = cell.y;
            // Filed under the column the body hangs in. The current size is the index the hang is
            // about to get, so both lookups are filled before the push.
            _byColumn[static_cast<size_t>(row) * static_cast<size_t>(_columns) + static_cast<size_t>(column)]
                .push_back(static_cast<int>(_hangs.size()));
            _byCell[index].push_back(static_cast<int>(_hangs.size()));
            _hangs.push_back(std::move(hang));
        }
    }
}

void ReachLedges::GroupAlongEdges(const ReachGrid& grid)
{
    // A hang by its edge cell and the way it faces.
    std::map<std::tuple<int, int, int, int>, int> byEdge;
    for (size_t index = 0; index < _hangs.size(); ++index)
    {
        const ReachGrid::Cell& cell = grid.Cells()[static_cast<size_t>(_hangs[index].cell)];
        byEdge[{cell.column, cell.row, static_cast<int>(_hangs[index].out.x),
                static_cast<int>(_hangs[index].out.z)}] = static_cast<int>(index);
    }
    std::vector<int> parents(_hangs.size());
    std::iota(parents.begin(), parents.end(), 0);
    for (size_t index = 0; index < _hangs.size(); ++index)
    {
        const Hang& hang = _hangs[index];
        const ReachGrid::Cell& cell = grid.Cells()[static_cast<size_t>(hang.cell)];
        // Along the edge: across the way it faces.
        const int alongX = static_cast<int>(hang.out.z);
        const int alongZ = static_cast<int>(hang.out.x);
        // Each hang looks only one way along its edge, as the neighbour on the other side looks
        // this way in its own turn. On an edge facing +x with rows 4, 5 and 6, 4 joins 5, 5 joins
        // 6 and 6 finds nothing.
        const auto next = byEdge.find({cell.column + alongX, cell.row + alongZ, static_cast<int>(hang.out.x),
                                       static_cast<int>(hang.out.z)});
        if (next == byEdge.end())
        {
            continue;
        }
        const Hang& other = _hangs[static_cast<size_t>(next->second)];
        const ReachGrid::Cell& otherCell = grid.Cells()[static_cast<size_t>(other.cell)];
        // The limit holds between neighbours, so edges at 2.0, 2.15 and 2.3 m form one ledge
        // though its ends differ by 0.3 m.
        if (otherCell.collider == cell.collider && std::abs(other.edgeY - hang.edgeY) <= EdgeStep)
        {
            parents[static_cast<size_t>(RootOf(parents, next->second))] =
                RootOf(parents, static_cast<int>(index));
        }
    }
    std::map<int, int> groupOfRoot;
    for (size_t index = 0; index < _hangs.size(); ++index)
    {
        // The first hang of a root takes the next free number and later ones reuse it: roots 2, 2,
        // 5 become groups 0, 0, 1.
        const auto [found, added] = groupOfRoot.emplace(RootOf(parents, static_cast<int>(index)),
                                                        static_cast<int>(groupOfRoot.size()));
        _hangs[index].group = found->second;
    }
    _groups = static_cast<int>(groupOfRoot.size());
}

void ReachLedges::FindExits(const ReachGrid& grid, PhysicsWorld& physics, const ReachTunables& tunables)
{
    // Rounded up so that the searched square covers the whole hop: 1.7 m needs 4 columns.
    const int reach = static_cast<int>(std::ceil(tunables.hopDistance / ReachGrid::CellSize));
    for (Hang& hang : _hangs)
    {
        const Vec3 beyond = hang.edge - hang.out * ClimbUpReach;
        int column = 0;
        int row = 0;
        if (grid.ColumnAt(beyond, column, row))
        {
            for (const int index : grid.Column(column, row))
            {
                const ReachGrid::Cell& top = grid.Cells()[static_cast<size_t>(index)];
                // Climbing up ends standing, so a top with room only for crouching or crawling is
                // refused.
                if (std::abs(top.y - hang.edgeY) <= EdgeStep && top.room >= tunables.height)
                {
                    hang.climbUpCell = index;
                }
            }
        }
        // Moves `column` and `row` from the landing point to the root, where the hop search below
        // is centred. The result can be ignored, since FindHangs kept only roots inside the grid.
        grid.ColumnAt(hang.root, column, row);
        // The whole body falls, and drifts back to the wall as it lets go, so it lands on whatever its
        // capsule meets from the hanging place to the face: an edge beside the root too.
        const float r = tunables.radius;
        hang.dropFall = -1.0f;
        // The second cast is shifted in until the sphere touches the face: by 0.1 with `hangOut`
        // 0.4 and radius 0.3.
        for (const float back : {0.0f, std::max(tunables.hangOut - r, 0.0f)})
        {
            CastHit landing;
            const Vec3 from = hang.root - hang.out * back + Vec3::Up() * (r + Clearance);
            if (physics.SphereCast(from, r, Vec3::Down(), landing, MaxFall, tunables.solids,
                                   QueryTriggers::Ignore) &&
                (hang.dropFall < 0.0f || landing.distance - Clearance < hang.dropFall))
            {
                // The sphere starts Clearance above the root, so a cast of 2.05 m is a fall of 2
                // m. The shorter of the two falls wins.
                hang.dropFall = landing.distance - Clearance;
            }
        }
        for (int dz = -reach; dz <= reach; ++dz)
        {
            for (int dx = -reach; dx <= reach; ++dx)
            {
                for (const int other : HangsIn(column + dx, row + dz))
                {
                    const Hang& target = _hangs[static_cast<size_t>(other)];
                    const Vec3 across = target.root - hang.root;
                    const float rise = target.edgeY - hang.edgeY;
                    // Moving within one ledge is left to shimmying. The dot product of two grid
                    // directions is 1, 0 or -1, so this keeps the same and the opposite facing and
                    // drops hops around a corner. Distance is measured flat, since height has its
                    // own limits up and down.
                    if (target.group != hang.group && std::abs(Vec3::Dot(target.out, hang.out)) > 0.7f &&
                        Vec3{across.x, 0.0f, across.z}.Length() <= tunables.hopDistance &&
                        rise <= tunables.hopUp && rise >= -tunables.hopDown)
                    {
                        hang.hops.push_back(other);
                    }
                }
            }
        }
    }
}

} // namespace hh
