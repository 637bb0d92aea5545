/*
 * Searches the reach graph from a level's spawn points and turns what the search missed into
 * warnings and a marked picture. Checker builds the graph once. Its usable spawn cells seed one
 * search, whose result paints the picture and serves the tutorial and ledge checks, while each
 * course searches the same graph again from its own spawn. A search result holds one move per
 * graph node, None where nothing got there, with cells first, then hangs, then ladders. Warnings
 * gather in the order in which the checks run.
 */
#include "Apps/handhold/ReachCheck.h"

#include "Apps/handhold/ReachGraph.h"
#include "Apps/handhold/ReachPicture.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Components/Course.h"
#include "Assets/Scripts/Components/CourseGate.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hh
{
namespace
{

/// Clear of the ground, as the motor's room test is.
constexpr float Clearance = 0.05f;

// Recurses to the root first, so names read from the top down: a Gate under Course under Level
// gives "Level/Course/Gate".
std::string PathOf(const GameObject& object)
{
    const SceneNode* parent = object.Node().Parent();
    return parent != nullptr ? PathOf(parent->Owner()) + "/" + object.Name() : object.Name();
}

/// A box of the level (a tutorial point's collider, a course gate) in the world.
struct Volume
{
    Vec3 center;
    Quat rotation;
    // Half extents along the box's own axes, before `rotation` is applied.
    Vec3 half;

    // Zero inside the box or on its surface, otherwise the straight distance to the nearest point
    // of it. With half extents of 1 and a local point (4, 5, 0), the excess is (3, 4, 0) and the
    // distance 5.
    float DistanceTo(const Vec3& point) const
    {
        // Undoing the rotation lines the offset up with the box's axes, so each one can be
        // compared with its half extent alone.
        const Vec3 local = rotation.Inverse() * (point - center);
        const Vec3 outside{std::max(std::abs(local.x) - half.x, 0.0f),
                           std::max(std::abs(local.y) - half.y, 0.0f),
                           std::max(std::abs(local.z) - half.z, 0.0f)};
        return outside.Length();
    }
};

struct Target
{
    // Opens the warning's sentence, so it has to read as the subject of "cannot be reached from".
    std::string what;
    Volume volume;
    /// Touched by the body (a tutorial point's trigger) or entered by the feet (a course gate, as its timer).
    bool byBody = true;
};

class Checker
{
public:
    explicit Checker(Scene& scene)
        : _scene(scene), _tunables(ReachTunables::Of(scene)), _graph(scene, _tunables),
          _physics(PhysicsWorld::Of(scene)), _picture(_graph)
    {
    }

    // Meant for one call per Checker, since the return moves the warnings out.
    ReachCheck::Result Run()
    {
        std::vector<int> everywhere;
        for (const GameObject* spawn : SpawnPoints())
        {
            const int cell = CheckSpawn(*spawn);
            // A spawn that failed its check seeds nothing. Two spawns over the same cell do no
            // harm, as the search ignores a second visit at equal cost.
            if (cell >= 0)
            {
                everywhere.push_back(cell);
            }
        }
        // With no usable spawn every node stays None: each tutorial point that has a box is then
        // reported, and no ledge counts as grabbed.
        const std::vector<ReachMove> reached = _graph.Reach(everywhere);
        _picture.Paint(reached);
        CheckTutorial(reached);
        CheckCourses();
        CheckDeadEndLedges(reached);
        // Goes through all spawn points again, so those that failed CheckSpawn are marked too.
        for (const GameObject* spawn : SpawnPoints())
        {
            _picture.MarkSpawn(spawn->Node().Position());
        }
        return {std::move(_warnings), _picture.Take()};
    }

private:
    std::vector<const GameObject*> SpawnPoints() const
    {
        std::vector<const GameObject*> spawns;
        for (const GameObject* root : _scene.RootObjects())
        {
            for (const NetworkManager* manager : root->GetComponentsInChildren<NetworkManager>())
            {
                for (const Ref<GameObject>& point : manager->spawnPoint)
                {
                    if (point.Get() != nullptr)
                    {
                        spawns.push_back(point.Get());
                    }
                }
            }
            for (const Course* course : root->GetComponentsInChildren<Course>())
            {
                if (course->spawn.Get() != nullptr)
                {
                    spawns.push_back(course->spawn.Get());
                }
            }
        }
        // The fallback needs an empty list: a single named point, even one that later fails its
        // check, keeps the players' own places out.
        if (!spawns.empty())
        {
            return spawns;
        }
        // A level without spawn points starts where its players stand.
        for (const GameObject* root : _scene.RootObjects())
        {
            for (const Locomotion* player : root->GetComponentsInChildren<Locomotion>())
            {
                spawns.push_back(&player->GetGameObject());
            }
        }
        return spawns;
    }

    /// Warns about a spawn point the character cannot stand at; answers its cell, or -1.
    int CheckSpawn(const GameObject& spawn)
    {
        const Vec3 feet = spawn.Node().Position();
        const float r = _tunables.radius;
        std::vector<Collider*> inside;
        // Only the bottom is raised, so the ground underfoot does not count as a solid around the
        // body. For a height of 1.8 and a radius of 0.28 the sphere centres lie at 0.33 and 1.52,
        // and the capsule spans 0.05 to 1.8.
        _physics.OverlapCapsule(feet + Vec3::Up() * (r + Clearance),
                                feet + Vec3::Up() * (_tunables.height - r), r, inside, _tunables.solids,
                                QueryTriggers::Ignore);
        if (!inside.empty())
        {
            Warn("spawn point '" + PathOf(spawn) + "' is inside '" + PathOf(inside.front()->GetGameObject()) +
                 "'");
            return -1;
        }
        // Ground up to a step's height above the feet still counts, so a point sunk slightly into
        // its floor keeps its cell.
        const int cell = _graph.CellUnder(feet);
        if (cell < 0)
        {
            Warn("spawn point '" + PathOf(spawn) + "' has no ground to stand on below it");
        }
        return cell;
    }

    void CheckTutorial(const std::vector<ReachMove>& reached)
    {
        for (const GameObject* root : _scene.RootObjects())
        {
            for (const Tutorial* tutorial : root->GetComponentsInChildren<Tutorial>(true))
            {
                for (const Ref<GameObject>& point : tutorial->points)
                {
                    // Points that are unset or have no box collider are passed over without a
                    // warning, as there is no volume to test.
                    const auto* box = point.Get() != nullptr ? point->GetComponent<BoxCollider>() : nullptr;
                    if (box != nullptr)
                    {
                        const Target target{"tutorial point '" + PathOf(*point) + "'", VolumeOf(*box), true};
                        Expect(target, reached, "the spawn points");
                    }
                }
            }
        }
    }

    void CheckCourses()
    {
        for (const GameObject* root : _scene.RootObjects())
        {
            for (const Course* course : root->GetComponentsInChildren<Course>(true))
            {
                const GameObject* spawn = course->spawn.Get();
                const int start = spawn != nullptr ? _graph.CellUnder(spawn->Node().Position()) : -1;
                // Without a starting cell every gate would be reported, so the course is skipped
                // instead.
                if (start < 0)
                {
                    continue;
                }
                // Searching from this spawn alone means that a gate reachable only from another
                // spawn is still reported.
                const std::vector<ReachMove> reached = _graph.Reach({start});
                const std::vector<CourseGate*> gates = course->GatesInOrder();
                for (size_t index = 0; index < gates.size(); ++index)
                {
                    // An unset gate keeps its index, so the others keep their roles: with the
                    // middle one of three unset, the last is still the finish.
                    if (gates[index] == nullptr)
                    {
                        continue;
                    }
                    // Index 0 is tested first, so a course with a single gate calls it the start.
                    const char* role = index == 0                  ? "start"
                                       : index + 1 == gates.size() ? "finish"
                                                                   : "checkpoint";
                    const SceneNode& node = gates[index]->Node();
                    const Target target{"course '" + course->courseName + "': " + role + " '" +
                                            PathOf(gates[index]->GetGameObject()) + "'",
                                        {node.Position(), node.Rotation(), gates[index]->size * 0.5f},
                                        false};
                    Expect(target, reached, "its spawn");
                }
            }
        }
    }

    // Judges whole ledge groups, because shimmying joins the hangs of a group: one hang with a way
    // off clears them all. Only groups with a reached hang are reported, once each.
    void CheckDeadEndLedges(const std::vector<ReachMove>& reached)
    {
        const std::vector<ReachLedges::Hang>& hangs = _graph.Ledges().Hangs();
        // Per group, the index of its first reached hang, or -1; that hang supplies the edge and
        // height named in the warning.
        std::vector<int> grabbed(static_cast<size_t>(_graph.Ledges().GroupCount()), -1);
        std::vector<bool> leftStanding(grabbed.size(), false);
        for (size_t index = 0; index < hangs.size(); ++index)
        {
            const ReachLedges::Hang& hang = hangs[index];
            if (reached[static_cast<size_t>(_graph.HangNode(static_cast<int>(index)))] != ReachMove::None &&
                grabbed[static_cast<size_t>(hang.group)] < 0)
            {
                grabbed[static_cast<size_t>(hang.group)] = static_cast<int>(index);
            }
            // A negative fall never counts as a way off, and a fall of exactly `hardLanding`
            // already hurts.
            const bool safeDrop = hang.dropFall >= 0.0f && hang.dropFall < _tunables.hardLanding;
            if (hang.climbUpCell >= 0 || !hang.hops.empty() || safeDrop)
            {
                leftStanding[static_cast<size_t>(hang.group)] = true;
            }
        }
        for (size_t group = 0; group < grabbed.size(); ++group)
        {
            if (grabbed[group] >= 0 && !leftStanding[group])
            {
                const ReachLedges::Hang& hang = hangs[static_cast<size_t>(grabbed[group])];
                const ReachGrid::Cell& cell = _graph.Grid().Cells()[static_cast<size_t>(hang.cell)];
                char height[32];
                std::snprintf(height, sizeof(height), "%.2f", static_cast<double>(hang.edgeY));
                Warn("ledge '" + PathOf(cell.collider->GetGameObject()) + "' (its edge facing " +
                     Facing(hang.out) + " at " + height +
                     " m) can be grabbed but is left only by a fall that hurts");
            }
        }
    }

    // East and west are tested before north and south, so an edge facing (0.7, 0, 0.7) is called
    // east; whatever passes no test is called south.
    static std::string Facing(const Vec3& out)
    {
        return out.x > 0.5f ? "east" : out.x < -0.5f ? "west" : out.z > 0.5f ? "north" : "south";
    }

    static Volume VolumeOf(const BoxCollider& box)
    {
        return {box.Node().TransformPoint(box.Center()), box.Node().Rotation(), box.Size() * 0.5f};
    }

    // Marks the target in the picture whether or not it was reached, but warns only when it was
    // not.
    void Expect(const Target& target, const std::vector<ReachMove>& reached, const char* from)
    {
        const bool ok = IsReached(target, reached);
        _picture.MarkTarget(target.volume.center, ok);
        if (!ok)
        {
            Warn(target.what + " cannot be reached from " + from);
        }
    }

    bool IsReached(const Target& target, const std::vector<ReachMove>& reached) const
    {
        const ReachGrid& grid = _graph.Grid();
        for (size_t node = 0; node < reached.size(); ++node)
        {
            if (reached[node] == ReachMove::None)
            {
                continue;
            }
            const int index = static_cast<int>(node);
            // Negative for a cell, an index into the hangs below their count, and a ladder from
            // there on. With 100 cells and 20 hangs, node 40 gives -60 (a cell), 105 gives hang 5,
            // and 125 is past the hangs.
            const int hang = index - _graph.CellCount();
            if (hang >= static_cast<int>(_graph.Ledges().Hangs().size()))
            {
                // One ladder node stands for the whole climb, so every sampled height is tried and
                // a target halfway up counts as reached.
                const std::vector<Vec3> climbed = _graph.LadderFeet(index - _graph.LadderNode(0));
                if (std::any_of(climbed.begin(), climbed.end(),
                                [&](const Vec3& feet) { return Touches(target, feet); }))
                {
                    return true;
                }
                continue;
            }
            const Vec3 feet = hang < 0 ? grid.FeetOf(grid.Cells()[node])
                                       : _graph.Ledges().Hangs()[static_cast<size_t>(hang)].root;
            if (Touches(target, feet))
            {
                return true;
            }
        }
        return false;
    }

    bool Touches(const Target& target, const Vec3& feet) const
    {
        // On a square grid no point is farther than about 0.71 of a cell from the nearest sample,
        // so a slack of 0.75 cannot miss a gate on level ground between them.
        if (!target.byBody)
        {
            // The grid samples the feet every cell: a gate thinner than that lies between two samples.
            return target.volume.DistanceTo(feet) <= ReachGrid::CellSize * 0.75f;
        }
        const float r = _tunables.radius;
        // Three spheres stand in for the capsule. At height 1.8 and radius 0.28 their centres are
        // at 0.28, 0.9 and 1.52, each reaching 0.33, so they overlap slightly; a body much taller
        // for its radius would leave gaps between them.
        for (const float up : {r, _tunables.height * 0.5f, _tunables.height - r})
        {
            if (target.volume.DistanceTo(feet + Vec3::Up() * up) <= r + Clearance)
            {
                return true;
            }
        }
        return false;
    }

    void Warn(std::string text) { _warnings.push_back("warning: " + std::move(text)); }

    Scene& _scene;
    // Members are initialised in the order declared here: the graph is built from the tunables and
    // the picture from the graph, so these must keep their order.
    ReachTunables _tunables;
    ReachGraph _graph;
    PhysicsWorld& _physics;
    ReachPicture _picture;
    std::vector<std::string> _warnings;
};

} // namespace

ReachCheck::Result ReachCheck::Run(Scene& scene)
{
    return Checker(scene).Run();
}

} // namespace hh
