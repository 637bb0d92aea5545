#pragma once

#include "Apps/handhold/ReachTunables.h"
#include "Engine/Core/Vec3.h"

#include <span>
#include <vector>

namespace hh
{

class Collider;
class PhysicsWorld;
class Scene;

/// The places of a level where the character can stand, sampled on a square grid seen from above: in each
/// column, every collider top flat enough to stand on with room above it for the standing capsule, or for the
/// crouching or crawling one (a low tunnel). A mesh collider gives the highest of its tops in a column only.
class ReachGrid
{
public:
    /// Metres between two columns.
    static constexpr float CellSize = 0.5f;
    /// The most columns along x or z (500 m): beyond that the level is cut.
    static constexpr int MaxColumns = 1000;

    struct Cell
    {
        int column = 0;
        int row = 0;
        /// Height of the top (metres).
        float y = 0.0f;
        const Collider* collider = nullptr;
        /// The top leans (a ramp): walking may climb it faster than steps.
        bool sloped = false;
        /// The tallest of the standing, crouching and crawling capsules that fits on it (metres).
        float room = 0.0f;
    };

    static ReachGrid Sample(Scene& scene, const ReachTunables& tunables);

    const std::vector<Cell>& Cells() const { return _cells; }
    /// Where the feet stand on a cell.
    Vec3 FeetOf(const Cell& cell) const;
    /// The indices of a column's cells, highest first; empty outside the grid.
    std::span<const int> Column(int column, int row) const;
    bool ColumnAt(const Vec3& point, int& column, int& row) const;
    int Columns() const { return _columns; }
    int Rows() const { return _rows; }
    /// The highest cell of the column at or below `y`, or -1.
    int HighestBelow(int column, int row, float y) const;

private:
    void SampleColumn(PhysicsWorld& physics, const ReachTunables& tunables, int column, int row, float top,
                      float bottom);

    float _minX = 0.0f;
    float _minZ = 0.0f;
    int _columns = 0;
    int _rows = 0;
    std::vector<Cell> _cells;
    /// Per column: where its cells start in `_order`, then one past the last column.
    std::vector<int> _columnStart;
    std::vector<int> _order;
};

} // namespace hh
