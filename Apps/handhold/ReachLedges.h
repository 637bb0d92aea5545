#pragma once

#include "Apps/handhold/ReachGrid.h"

#include <vector>

namespace hh
{

/// The places where the character can hang: the edges of the grid's tops on climbable colliders, seen from
/// each of the four grid directions, where the face drops away and the hanging body fits below the edge.
/// Hangs along one edge of one collider form a ledge (a group), along which the character shimmies.
class ReachLedges
{
public:
    struct Hang
    {
        /// The top's cell at the edge.
        int cell = -1;
        /// Out of the face, towards the hanging character.
        Vec3 out;
        /// The hanging character's root (the bottom of its capsule), and the point of the edge the hands
        /// hold.
        Vec3 root;
        Vec3 edge;
        float edgeY = 0.0f;
        int group = -1;
        /// The standing cell climbing up lands on, or -1 where there is no room beyond the edge.
        int climbUpCell = -1;
        /// Hangs of other ledges a hop reaches, beside, above or below on the same wall, or behind (the jump
        /// back off the wall).
        std::vector<int> hops;
        /// How far letting go falls onto what lies below the hanging body, or -1 where nothing does.
        float dropFall = -1.0f;
    };

    static ReachLedges Find(const ReachGrid& grid, PhysicsWorld& physics, const ReachTunables& tunables);

    const std::vector<Hang>& Hangs() const { return _hangs; }
    int GroupCount() const { return _groups; }
    /// The hangs whose root lies in a column.
    const std::vector<int>& HangsIn(int column, int row) const;
    /// The hangs below the edge of a cell.
    const std::vector<int>& HangsAtEdge(int cell) const { return _byCell[static_cast<size_t>(cell)]; }

private:
    void FindHangs(const ReachGrid& grid, PhysicsWorld& physics, const ReachTunables& tunables);
    void GroupAlongEdges(const ReachGrid& grid);
    void FindExits(const ReachGrid& grid, PhysicsWorld& physics, const ReachTunables& tunables);

    std::vector<Hang> _hangs;
    int _groups = 0;
    int _columns = 0;
    std::vector<std::vector<int>> _byColumn;
    std::vector<std::vector<int>> _byCell;
};

} // namespace hh
