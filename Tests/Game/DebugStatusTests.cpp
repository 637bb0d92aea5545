/*
 * Plays the demo route through the simulation without a window and compares, after each step, the
 * overlay's lines with the ability the step reports. The climbing states seen during the climb
 * ability are gathered on the way and judged once the route is over, because only the whole run
 * can tell whether the character ever hung idle.
 */
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/UI/DebugOverlay.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace hh;

namespace
{

std::string SourcePath(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(DebugStatus, OverlayNamesTheAbilityAndClimbingStateOfEveryFrameOfTheDemoRoute)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    ASSERT_TRUE(runner.LoadLevel(SourcePath("Assets/Levels/Park.json")).Ok());
    std::string error;
    std::optional<InputScript> route = InputScript::Load(SourcePath("Assets/Demo/DemoRoute.json"), error);
    ASSERT_TRUE(route) << error;
    runner.SetInput(std::move(*route));

    std::set<std::string> climbingStates;
    // 1800 steps of 1/60 s, which is 30 seconds of game time.
    for (int frame = 0; frame < 60 * 30; ++frame)
    {
        const SimFrame& sample = runner.Step(1.0f / 60.0f);
        const std::vector<std::string>& lines = DebugOverlay::Of(runner.GetScene()).Lines();
        // The sample leaves the ability empty when there is none, but the overlay writes the word.
        const std::string ability = sample.ability.empty() ? "none" : sample.ability;
        ASSERT_TRUE(HasLine(lines, "Ability: " + ability)) << "frame " << frame;
        const auto climbing =
            std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.rfind("Climbing state: ", 0) == 0; });
        ASSERT_NE(climbing, lines.end()) << "frame " << frame;
        // Outside the climb the state may be "none", so only climbing frames are collected.
        if (ability == "ClimbAbility")
        {
            climbingStates.insert(*climbing);
        }
    }
    EXPECT_TRUE(climbingStates.count("Climbing state: Idle")) << "the route hangs from a ledge";
    EXPECT_FALSE(climbingStates.count("Climbing state: none"));
}
