/*
 * Runs small levels written as JSON text with the game's components registered and checks which
 * errors reach the log. ErrorsOfRunning loads, ticks and filters; one test gives it a level with
 * parts left out and compares the exact messages, the other places the player template and expects
 * none.
 */
#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// A level loaded with every component the game registers, run for two seconds while the log is captured.
std::vector<hh::LogCapture::Entry> ErrorsOfRunning(const char* level)
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::RegisterPhysicsComponents(registry);
    hh::RegisterAnimationComponents(registry);
    hh::RegisterInputComponents(registry);
    RegisterGameComponents(registry);
    // Constructed ahead of the load, so that errors logged while loading can be collected along
    // with those from the ticks.
    hh::LogCapture log;
    const hh::LoadResult loaded =
        hh::LevelLoader(scene, registry)
            .LoadLevelText(level, std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Test.json");
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value: after a failed load the frames still run and the errors are still returned.
    EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
    // 120 frames of 1/60 s make the two seconds, long enough for an error repeated each frame to
    // show up as many entries.
    for (int frame = 0; frame < 120; ++frame)
    {
        scene.Tick(1.0f / 60.0f);
    }
    std::vector<hh::LogCapture::Entry> errors;
    for (const hh::LogCapture::Entry& entry : log.Entries())
    {
        if (entry.level == hh::LogLevel::Error)
        {
            errors.push_back(entry);
        }
    }
    return errors;
}

// A character wired by hand without its motor, and a block without its body: each missing part is named
// once with its object, while the game goes on running.
constexpr const char* MiswiredLevel = R"({
  "objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Runner", "layer": "Player", "position": [0, 0.05, 0], "components": [
      {"type": "CharacterController", "radius": 0.28, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "AbilityScheduler"},
      {"type": "Locomotion", "abilityPriority": 0},
      {"type": "WallRun", "abilityPriority": 11, "wallRunMask": ["Trigger"]},
      {"type": "MobileInputs"}]},
    {"name": "Crate", "position": [3, 0.5, 0],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "DraggableObject"}]}
  ]
})";

TEST(RequiredPartTests, EachMissingPartIsReportedOnceWithItsObjectAndThePart)
{
    std::vector<std::string> messages;
    for (const hh::LogCapture::Entry& entry : ErrorsOfRunning(MiswiredLevel))
    {
        messages.push_back(entry.message);
    }
    // Comparing whole vectors checks text, count and order together: a repeated message, an extra
    // error or Crate reported before Runner fails. WallRun appears twice because it lacks two
    // parts.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Runner: Locomotion needs IMover on the same object, which has none",
                            "Runner: WallRun needs IMover on the same object, which has none",
                            "Runner: WallRun needs ICapsule on the same object, which has none",
                            "Crate: DraggableObject needs RigidBody on the same object, which has none",
                        }));
}

TEST(RequiredPartTests, TheShippedPlayerTemplateLacksNoPart)
{
    constexpr const char* playerLevel = R"({
      "templates": ["../Templates/Player.json"],
      "objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
        {"name": "Hero", "template": "Player", "position": [0, 0.05, 0]}
      ]
    })";
    // Any error at all fails this, not just one about a missing part.
    EXPECT_TRUE(ErrorsOfRunning(playerLevel).empty());
}

} // namespace
