#include "Apps/handhold/ReachGraph.h"

#include "Assets/Scripts/Collision/WallRunTrigger.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace hh
{
namespace
{

constexpr int Neighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr float DegreesToRadians = 3.14159265f / 180.0f;
/// How near a ladder's foot, or beyond its top, the feet must be to take it.
constexpr float LadderReach = 1.0f;
/// How far ahead of the feet the short climb finds its top (its overlap radius and the capsule beside it).
constexpr float ShortClimbReach = 1.25f;
/// A jump lifts the feet before the short climb takes the top: this share of the jump's height, to be sure.
constexpr float ShortClimbJumpShare = 0.5f;
/// A jump lands no higher than this short of the jump's height: the feet must clear the top's edge.
constexpr float JumpClearance = 0.1f;

Vec3 Flat(const Vec3& v)
{
    return {v.x, 0.0f, v.z};
}

} // namespace

/// One breadth-first search over the graph: each node keeps the move that reached it first.
class ReachGraph::Search
{
public:
    explicit Search(const ReachGraph& graph) : _graph(graph), _grid(graph._grid), _t(graph._tunables)
    {
        const size_t nodes = _grid.Cells().size() + graph._ledges.Hangs().size() + graph._ladders.size();
        how.assign(nodes, ReachMove::None);
        _cost.assign(nodes, Unreached);
    }

    void Start(int cell) { Visit(cell, ReachMove::Spawn); }

    void Run()
    {
        while (!_queue.empty())
        {
            const auto [node, cost] = _queue.front();
            _queue.pop_front();
            if (cost != _cost[static_cast<size_t>(node)])
            {
                continue;
            }
            _from = cost;
            if (node < _graph.CellCount())
            {
                FromCell(node);
            }
            else if (node < _graph.CellCount() + static_cast<int>(_graph._ledges.Hangs().size()))
            {
                FromHang(node - _graph.CellCount());
            }
            else
            {
                FromLadder(node - _graph.CellCount() - static_cast<int>(_graph._ledges.Hangs().size()));
            }
        }
    }

    std::vector<ReachMove> how;

private:
    static constexpr int Unreached = 1 << 30;

    /// Walking, dropping off an edge and shimmying cost nothing: a search by the fewest other moves.
    static bool IsFree(ReachMove move)
    {
        return move == ReachMove::Walk || move == ReachMove::Drop || move == ReachMove::Shimmy ||
               move == ReachMove::Spawn;
    }

    /// Whether a move into the node could still make it cheaper: the costly searches ask this first.
    bool IsOpen(int node) const { return _cost[static_cast<size_t>(node)] > _from + 1; }

    void Visit(int node, ReachMove move)
    {
        const bool free = IsFree(move);
        const int cost = move == ReachMove::Spawn ? 0 : _from + (free ? 0 : 1);
        if (cost >= _cost[static_cast<size_t>(node)])
        {
            return;
        }
        _cost[static_cast<size_t>(node)] = cost;
        how[static_cast<size_t>(node)] = move;
        if (free)
        {
            _queue.emplace_front(node, cost);
        }
        else
        {
            _queue.emplace_back(node, cost);
        }
    }

    const ReachGrid::Cell& CellAt(int index) const { return _grid.Cells()[static_cast<size_t>(index)]; }

    bool Clear(const Vec3& from, const Vec3& to) const
    {
        const Vec3 along = to - from;
        const float length = along.Length();
        CastHit hit;
        return length < 1e-4f ||
               !_graph._physics->Raycast(from, along / length, hit, length, _t.solids, QueryTriggers::Ignore);
    }

    /// Knee and head high, under a low roof as high as the lower of the two places lets the body be.
    bool WalkClear(const Vec3& a, const Vec3& b, float room) const
    {
        const float y = std::max(a.y, b.y);
        for (const float above : {std::min(_t.stepOffset + 0.1f, room * 0.5f), room - 0.2f})
        {
            if (!Clear({a.x, y + above, a.z}, {b.x, y + above, b.z}))
            {
                return false;
            }
        }
        return true;
    }

    /// Straight up to the top of the jump, then straight to the landing, each at the body's middle and head.
    bool JumpClear(const Vec3& from, const Vec3& to) const
    {
        const Vec3 apex = from + Vec3::Up() * _t.jumpHeight;
        for (const float above : {0.9f, _t.height - 0.2f})
        {
            if (!Clear(from + Vec3::Up() * above, apex + Vec3::Up() * above) ||
                !Clear(apex + Vec3::Up() * above, to + Vec3::Up() * above))
            {
                return false;
            }
        }
        return true;
    }

    float WalkRise(const ReachGrid::Cell& a, const ReachGrid::Cell& b, float across) const
    {
        // A ramp rises more per column than a step, as far as the slope limit lets the feet walk it.
        return a.sloped || b.sloped
                   ? std::max(_t.stepOffset, across * std::tan(_t.slopeLimit * DegreesToRadians))
                   : _t.stepOffset;
    }

    void FromCell(int index)
    {
        const ReachGrid::Cell& cell = CellAt(index);
        const Vec3 feet = _grid.FeetOf(cell);
        bool atEdge = false;
        for (const auto& [dx, dz] : Neighbours)
        {
            atEdge = !StepTo(index, cell.column + dx, cell.row + dz) || atEdge;
        }
        // Crouched or crawling, the character only moves on.
        if (cell.room < _t.height)
        {
            return;
        }
        if (atEdge)
        {
            JumpFrom(feet);
            ShortClimbFrom(feet);
        }
        GrabFrom(feet);
        // Dropping into a hang from the top: the drop ability lowers the character over the edge.
        for (const int hang : _graph._ledges.HangsAtEdge(index))
        {
            Visit(_graph.HangNode(hang), ReachMove::Grab);
        }
        LaddersFrom(feet);
        WallRunsFrom(feet);
    }

    /// Walks or drops into a neighbouring column; answers whether a top there lies level enough to walk to.
    bool StepTo(int index, int column, int row)
    {
        const ReachGrid::Cell& cell = CellAt(index);
        const Vec3 feet = _grid.FeetOf(cell);
        bool walkable = false;
        for (const int other : _grid.Column(column, row))
        {
            const ReachGrid::Cell& target = CellAt(other);
            const Vec3 to = _grid.FeetOf(target);
            const float across = Flat(to - feet).Length();
            if (std::abs(target.y - cell.y) <= WalkRise(cell, target, across))
            {
                walkable = true;
                if (WalkClear(feet, to, std::min(cell.room, target.room)))
                {
                    Visit(other, ReachMove::Walk);
                }
            }
        }
        const int below = _grid.HighestBelow(column, row, cell.y - _t.stepOffset);
        if (!walkable && below >= 0 && cell.y - CellAt(below).y <= _t.survivableFall)
        {
            const Vec3 to = _grid.FeetOf(CellAt(below));
            if (WalkClear(feet, {to.x, feet.y, to.z}, std::min(cell.room, CellAt(below).room)))
            {
                Visit(below, ReachMove::Drop);
            }
        }
        return walkable;
    }

    void JumpFrom(const Vec3& feet) { JumpTo(feet, ReachMove::Jump, Vec3{}); }

    /// Landings of a running jump from `feet`; with `away` set, only those on that side (a jump off a wall).
    void JumpTo(const Vec3& feet, ReachMove move, const Vec3& away)
    {
        const float farthest = _t.JumpReach(-_t.survivableFall);
        const int reach = static_cast<int>(std::ceil(farthest / ReachGrid::CellSize));
        int column = 0;
        int row = 0;
        _grid.ColumnAt(feet, column, row);
        for (int dz = -reach; dz <= reach; ++dz)
        {
            for (int dx = -reach; dx <= reach; ++dx)
            {
                for (const int other : _grid.Column(column + dx, row + dz))
                {
                    if (!IsOpen(other))
                    {
                        continue;
                    }
                    const Vec3 to = _grid.FeetOf(CellAt(other));
                    const float rise = to.y - feet.y;
                    const Vec3 across = Flat(to - feet);
                    const bool onItsSide = away.SqrLength() == 0.0f || Vec3::Dot(across, away) > 0.0f;
                    if (onItsSide && rise <= _t.jumpHeight - JumpClearance && -rise <= _t.survivableFall &&
                        across.Length() <= _t.JumpReach(rise) && JumpClear(feet, to))
                    {
                        Visit(other, move);
                    }
                }
            }
        }
    }

    /// Onto a waist-high top of the short climb's layers just ahead.
    void ShortClimbFrom(const Vec3& feet)
    {
        int column = 0;
        int row = 0;
        _grid.ColumnAt(feet, column, row);
        const int reach = static_cast<int>(std::ceil(ShortClimbReach / ReachGrid::CellSize));
        for (int dz = -reach; dz <= reach; ++dz)
        {
            for (int dx = -reach; dx <= reach; ++dx)
            {
                for (const int other : _grid.Column(column + dx, row + dz))
                {
                    const ReachGrid::Cell& target = CellAt(other);
                    const Vec3 to = _grid.FeetOf(target);
                    const float rise = target.y - feet.y;
                    if (IsOpen(other) && target.collider != nullptr &&
                        (_t.shortClimbable.bits & (1u << target.collider->GetGameObject().Layer())) != 0 &&
                        rise >= _t.shortClimbLow &&
                        rise <= _t.shortClimbHigh + _t.jumpHeight * ShortClimbJumpShare &&
                        Flat(to - feet).Length() <= ShortClimbReach &&
                        Clear(feet + Vec3::Up() * (rise + 0.9f), to + Vec3::Up() * 0.9f))
                    {
                        Visit(other, ReachMove::ShortClimb);
                    }
                }
            }
        }
    }

    void GrabFrom(const Vec3& feet)
    {
        const float farthest = _t.JumpReach(0.0f);
        const int reach = static_cast<int>(std::ceil(farthest / ReachGrid::CellSize));
        int column = 0;
        int row = 0;
        _grid.ColumnAt(feet, column, row);
        for (int dz = -reach; dz <= reach; ++dz)
        {
            for (int dx = -reach; dx <= reach; ++dx)
            {
                for (const int hang : _graph._ledges.HangsIn(column + dx, row + dz))
                {
                    const ReachLedges::Hang& target = _graph._ledges.Hangs()[static_cast<size_t>(hang)];
                    const int node = _graph.HangNode(hang);
                    const float above = target.edgeY - feet.y;
                    if (IsOpen(node) && above <= _t.GrabReach() &&
                        target.root.y >= feet.y - _t.survivableFall &&
                        Flat(target.root - feet).Length() <= farthest && JumpClear(feet, target.root))
                    {
                        Visit(node, ReachMove::Grab);
                    }
                }
            }
        }
    }

    void FromHang(int index)
    {
        const ReachLedges::Hang& hang = _graph._ledges.Hangs()[static_cast<size_t>(index)];
        int column = 0;
        int row = 0;
        _grid.ColumnAt(hang.root, column, row);
        for (const auto& [dx, dz] : Neighbours)
        {
            for (const int other : _graph._ledges.HangsIn(column + dx, row + dz))
            {
                if (_graph._ledges.Hangs()[static_cast<size_t>(other)].group == hang.group)
                {
                    Visit(_graph.HangNode(other), ReachMove::Shimmy);
                }
            }
        }
        if (hang.climbUpCell >= 0)
        {
            Visit(hang.climbUpCell, ReachMove::ClimbUp);
        }
        for (const int hop : hang.hops)
        {
            Visit(_graph.HangNode(hop), ReachMove::Hop);
        }
        const int below = _grid.HighestBelow(column, row, hang.root.y);
        if (below >= 0 && hang.root.y - CellAt(below).y <= _t.survivableFall)
        {
            Visit(below, ReachMove::HangDrop);
        }
        JumpTo(hang.root, ReachMove::JumpBack, hang.out);
    }

    void LaddersFrom(const Vec3& feet)
    {
        for (size_t ladder = 0; ladder < _graph._ladders.size(); ++ladder)
        {
            const LadderPath& node = _graph._ladders[ladder];
            if (Flat(node.foot - feet).Length() <= LadderReach &&
                std::abs(node.foot.y - feet.y) <= LadderReach)
            {
                Visit(_graph.CellCount() + static_cast<int>(_graph._ledges.Hangs().size() + ladder),
                      ReachMove::Ladder);
            }
        }
    }

    void FromLadder(int index)
    {
        const LadderPath& ladder = _graph._ladders[static_cast<size_t>(index)];
        if (!ladder.climbOff)
        {
            return;
        }
        // Over the top and onto what lies behind the ladder, towards its wall.
        const Vec3 beyond =
            Vec3{ladder.foot.x, ladder.top, ladder.foot.z} - ladder.forward * (LadderReach * 0.8f);
        int column = 0;
        int row = 0;
        if (!_grid.ColumnAt(beyond, column, row))
        {
            return;
        }
        const int top = _grid.HighestBelow(column, row, ladder.top + 0.5f);
        if (top >= 0 && CellAt(top).y >= ladder.top - _t.height - LadderReach)
        {
            Visit(top, ReachMove::Ladder);
        }
    }

    /// A run along a marked wall keeps the height it started at, for as long as the marker reaches, then
    /// jumps on from its end.
    void WallRunsFrom(const Vec3& feet)
    {
        for (const WallRunNode& run : _graph._wallRuns)
        {
            const Vec3 local = run.rotation.Inverse() * (feet + Vec3::Up() * (_t.height * 0.5f) - run.center);
            if (std::abs(local.x) > run.half.x + _t.radius ||
                std::abs(local.y) > run.half.y + _t.height * 0.5f ||
                std::abs(local.z) > run.half.z + _t.radius)
            {
                continue;
            }
            const float halfAlong =
                std::abs(Vec3::Dot(run.rotation * Vec3::Right(), run.direction)) * run.half.x +
                std::abs(Vec3::Dot(run.rotation * Vec3::Up(), run.direction)) * run.half.y +
                std::abs(Vec3::Dot(run.rotation * Vec3::Forward(), run.direction)) * run.half.z;
            const float length = Vec3::Dot(run.center - feet, run.direction) + halfAlong;
            const Vec3 end = feet + run.direction * std::max(length, 0.0f);
            if (Clear(feet + Vec3::Up() * 0.9f, end + Vec3::Up() * 0.9f))
            {
                JumpTo(end, ReachMove::WallRun, run.direction);
            }
        }
    }

    const ReachGraph& _graph;
    const ReachGrid& _grid;
    const ReachTunables& _t;
    std::deque<std::pair<int, int>> _queue;
    std::vector<int> _cost;
    /// The cost of the node being left.
    int _from = 0;
};

ReachGraph::ReachGraph(Scene& scene, const ReachTunables& tunables)
    : _tunables(tunables), _physics(&PhysicsWorld::Of(scene)), _grid(ReachGrid::Sample(scene, tunables)),
      _ledges(ReachLedges::Find(_grid, *_physics, tunables))
{
    FindLadders(scene);
    FindWallRuns(scene);
}

std::vector<ReachMove> ReachGraph::Reach(const std::vector<int>& startCells) const
{
    Search search(*this);
    for (const int cell : startCells)
    {
        search.Start(cell);
    }
    search.Run();
    return std::move(search.how);
}

std::vector<Vec3> ReachGraph::LadderFeet(int ladder) const
{
    const LadderPath& node = _ladders[static_cast<size_t>(ladder)];
    std::vector<Vec3> feet;
    // The climber's head stops at the top limit.
    for (float y = node.foot.y; y <= node.top - _tunables.height + 1e-3f; y += ReachGrid::CellSize * 0.5f)
    {
        feet.push_back({node.foot.x, y, node.foot.z});
    }
    return feet;
}

int ReachGraph::CellUnder(const Vec3& feet) const
{
    int column = 0;
    int row = 0;
    if (!_grid.ColumnAt(feet, column, row))
    {
        return -1;
    }
    // A spawn point stands on its ground or a little above it.
    return _grid.HighestBelow(column, row, feet.y + _tunables.stepOffset);
}

void ReachGraph::FindLadders(Scene& scene)
{
    for (const GameObject* root : scene.RootObjects())
    {
        for (const Ladder* ladder : root->GetComponentsInChildren<Ladder>())
        {
            if (ladder->IsComplete())
            {
                const Vec3 place = ladder->ClimbPosition();
                _ladders.push_back({{place.x, ladder->BottomHeight(), place.z},
                                    ladder->ClimbForward(),
                                    ladder->TopHeight(),
                                    ladder->CanClimbTop()});
            }
        }
    }
}

void ReachGraph::FindWallRuns(Scene& scene)
{
    for (const GameObject* root : scene.RootObjects())
    {
        for (const WallRunTrigger* marker : root->GetComponentsInChildren<WallRunTrigger>())
        {
            const auto* box = marker->GetGameObject().GetComponent<BoxCollider>();
            const Vec3 direction = marker->WallMoveDirection();
            if (box == nullptr || direction.SqrLength() == 0.0f)
            {
                continue;
            }
            const SceneNode& node = marker->Node();
            _wallRuns.push_back({node.TransformPoint(box->Center()), node.Rotation(), box->Size() * 0.5f,
                                 Flat(direction).Normalized()});
        }
    }
}

} // namespace hh
