#pragma once

#include "Apps/handhold/ReachLedges.h"
#include "Engine/Core/Quat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

class Scene;

/// How a place was first reached.
enum class ReachMove : uint8_t
{
    None,
    Spawn,
    Walk,
    Drop,
    Jump,
    Grab,
    Shimmy,
    ClimbUp,
    HangDrop,
    Hop,
    JumpBack,
    Ladder,
    WallRun,
    ShortClimb
};

/// The reach graph of a level: standing cells, hangs and ladders, joined by the moves of the character's
/// move set (walk and step, drop off an edge, a running jump up or across, a ledge grabbed from a jump or
/// dropped into from its top, shimmying, climbing up, letting go, hops between ledges, the jump back off the
/// wall, ladders climbed up and off over their top, wall runs along their markers, the climb onto a
/// waist-high wall). The search takes the fewest moves other than walking, dropping and shimmying first, so a
/// place reads as walked to wherever walking gets there. Each move is taken only where the tunables surely
/// allow it, with its path clear of solids, so a place the search reaches is one the character can get to; a
/// miss may still be reachable by a move the graph does not know (a pushed block, a moving platform, a corner
/// turn).
class ReachGraph
{
public:
    ReachGraph(Scene& scene, const ReachTunables& tunables);

    const ReachGrid& Grid() const { return _grid; }
    const ReachLedges& Ledges() const { return _ledges; }
    int CellCount() const { return static_cast<int>(_grid.Cells().size()); }
    int HangNode(int hang) const { return CellCount() + hang; }
    int LadderNode(int ladder) const
    {
        return CellCount() + static_cast<int>(_ledges.Hangs().size()) + ladder;
    }
    int LadderCount() const { return static_cast<int>(_ladders.size()); }
    /// Where the feet pass while climbing a ladder, from its foot to where the head meets its top limit.
    std::vector<Vec3> LadderFeet(int ladder) const;

    /// How each node (cells, then hangs, then ladders) was first reached from the given cells; None: never.
    std::vector<ReachMove> Reach(const std::vector<int>& startCells) const;
    /// The cell a character put at `feet` stands on, or -1.
    int CellUnder(const Vec3& feet) const;

private:
    struct LadderPath
    {
        Vec3 foot;
        Vec3 forward;
        float top = 0.0f;
        bool climbOff = false;
    };
    struct WallRunNode
    {
        Vec3 center;
        Quat rotation;
        Vec3 half;
        Vec3 direction;
    };
    class Search;

    void FindLadders(Scene& scene);
    void FindWallRuns(Scene& scene);

    ReachTunables _tunables;
    PhysicsWorld* _physics = nullptr;
    ReachGrid _grid;
    ReachLedges _ledges;
    std::vector<LadderPath> _ladders;
    std::vector<WallRunNode> _wallRuns;
};

} // namespace hh
