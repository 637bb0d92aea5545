#include "Apps/Sim/Replay.h"
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "BodyScale.h"
#include "Engine/Core/Random.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every committed route at the frame rates phones run at and with the player's body smaller and larger: the
// route's goal must not depend on either. Slow under the sanitizers (90 runs of the park), so it runs in the
// normal configuration only.
namespace hh::simtest
{
namespace
{

/// Where a route must end and the moves it must make on the way, in order (others may come between).
struct RouteGoal
{
    const char* name;
    Vec3 end;
    /// Metres the end may lie from `end` horizontally: the place the route is about (the ground behind a
    /// wall, the top of a tower), not where the last step happens to stop.
    float across;
    /// Metres it may lie above or below: on that ground, not on the wall beside it or in a pit.
    float up;
    std::vector<std::string> moves;
};

const RouteGoal Goals[] = {
    // On the ground behind the jump wall (x -11.5 .. -7.5, its back face at z 18), walked away from it.
    {"Demo",
     {-9.5f, 0.0f, 20.5f},
     2.0f,
     0.1f,
     {"Locomotion", "AirControlAbility", "Locomotion", "ClimbAbility", "Locomotion", "DropToClimb",
      "ClimbAbility", "Locomotion"}},
    // Off the platform's north edge (z -1.4), on the ground.
    {"Movement", {0.0f, 0.0f, 6.9f}, 1.5f, 0.1f, {"Locomotion", "AirControlAbility", "Locomotion"}},
    // On the ramp's 2 m platform (z 10 and beyond is ground again).
    {"Slopes", {-18.0f, 2.0f, 7.2f}, 1.0f, 0.1f, {"Locomotion"}},
    // Through the damage volume (a 2 m box at z -4) and beyond it.
    {"Hazards", {12.0f, 0.0f, -2.3f}, 0.8f, 0.1f, {"Locomotion"}},
    // Landed north of the 3 m tower (its north face at z 6.5).
    {"Towers", {18.0f, 0.0f, 8.2f}, 1.0f, 0.1f, {"Locomotion", "AirControlAbility", "Locomotion"}},
    // Standing on top of the jump wall (z 16 .. 18, top 3 m).
    {"LedgeClimbing", {-9.7f, 3.0f, 16.9f}, 0.8f, 0.1f, {"Locomotion", "ClimbAbility", "Locomotion"}},
    // Back on the ground at the foot of the corner block's face (z 48).
    {"HopsAndDrops", {-8.5f, 0.0f, 47.5f}, 0.5f, 0.1f, {"Locomotion", "ClimbAbility", "Locomotion"}},
    // On top of the ladder's tower (z 10 .. 14, top 3 m).
    {"WallsAndLadders", {-57.5f, 3.0f, 12.0f}, 2.0f, 0.1f, {"ClimbLadderAbility", "Locomotion"}},
    // Behind the open block, pushed north from z 72.
    {"Blocks", {-12.0f, 0.0f, 74.8f}, 0.6f, 0.1f, {"PushAbility", "Locomotion"}},
    // Over the 1 m vault box of lane D (z -18) and on.
    {"LowMoves", {63.0f, 0.0f, -12.5f}, 1.5f, 0.1f, {"Locomotion", "Vault", "Locomotion"}},
};

constexpr float FrameRates[] = {30.0f, 60.0f, 120.0f};

struct Cell
{
    bool reached = false;
    std::string why;
};

bool InOrder(const std::vector<std::string>& moves, const std::vector<std::string>& wanted)
{
    size_t next = 0;
    for (const std::string& move : moves)
    {
        next += next < wanted.size() && move == wanted[next] ? 1 : 0;
    }
    return next == wanted.size();
}

std::string Text(const Vec3& v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buffer;
}

Cell RunRoute(const ComponentRegistry& registry, const RouteGoal& goal, float framesPerSecond, float scale)
{
    std::string error;
    const std::optional<Replay> replay = Replay::Read(
        std::string(HANDHOLD_SOURCE_DIR) + "/Tests/Replays/" + goal.name + ".replay.json", error);
    std::optional<InputScript> script =
        replay ? InputScript::Load(std::string(HANDHOLD_SOURCE_DIR) + "/" + replay->input, error)
               : std::nullopt;
    if (!script)
    {
        return {false, error};
    }
    Random::Shared().SetSeed(Random::DefaultSeed);
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/" + replay->level);
    if (!loaded.Ok() || runner.Character() == nullptr)
    {
        return {false, loaded.ErrorText()};
    }
    if (replay->start)
    {
        runner.PlaceCharacter(replay->start->position, replay->start->facing);
    }
    ScaleBody(*runner.Character(), scale);
    const double seconds = (script->Steps().empty() ? 0.0 : script->Steps().back().time) + 1.0;
    runner.SetInput(std::move(*script));
    const float frame = 1.0f / framesPerSecond;
    runner.Run(static_cast<int>(std::ceil(seconds * framesPerSecond)), frame);

    std::vector<std::string> moves;
    for (const SimSummary::AbilityChange& change : runner.Summary().abilities)
    {
        if (change.started)
        {
            moves.push_back(change.ability);
        }
    }
    const Vec3 end = runner.Summary().finalPosition;
    const Vec3 off = end - goal.end;
    const bool there = std::hypot(off.x, off.z) <= goal.across && std::abs(off.y) <= goal.up + 0.03f;
    const bool ordered = InOrder(moves, goal.moves);
    std::string story;
    for (const std::string& move : moves)
    {
        story += (story.empty() ? "" : " ") + move;
    }
    return {there && ordered, (there ? std::string() : "ended at " + Text(end) + "; ") +
                                  (ordered ? std::string() : "moves: " + story)};
}

#ifdef HANDHOLD_SANITIZED
TEST(RouteMatrix, DISABLED_EveryRouteReachesItsGoalAtEveryFrameRateAndBodySize)
#else
TEST(RouteMatrix, EveryRouteReachesItsGoalAtEveryFrameRateAndBodySize)
#endif
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    std::string table = "route            ";
    for (const float rate : FrameRates)
    {
        for (const float scale : BodyScales)
        {
            char heading[32];
            std::snprintf(heading, sizeof heading, " %3.0f/%.2f", rate, scale);
            table += heading;
        }
    }
    table += "\n";
    std::string failures;
    for (const RouteGoal& goal : Goals)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%-17s", goal.name);
        table += name;
        for (const float rate : FrameRates)
        {
            for (const float scale : BodyScales)
            {
                const Cell cell = RunRoute(registry, goal, rate, scale);
                table += cell.reached ? "     ok " : "   FAIL ";
                if (!cell.reached)
                {
                    char where[64];
                    std::snprintf(where, sizeof where, "%s at %.0f frames a second, body x%.2f: ", goal.name,
                                  rate, scale);
                    failures += where + cell.why + "\n";
                }
            }
        }
        table += "\n";
    }
    std::printf("%s%s", table.c_str(), failures.c_str());
    EXPECT_TRUE(failures.empty()) << failures;
}

} // namespace
} // namespace hh::simtest
