/*
 * Loads levels from JSON text through the engine's loader and checks that the game's component
 * types come out with the values the text gives them. LevelWorld registers the engine's and the
 * game's types before it loads, because the text names components by type and the loader works
 * from that registry. The first test follows a character from its tunables through a landing event
 * to two running frames; the second checks how a misspelled key is reported.
 */
#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Tests/Gameplay/CharacterScene.h"

#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// Ground and a character made of the game's components, each with some tunables set by the level.
constexpr const char* CharacterLevel = R"({
  "objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0.05, 0],
     "components": [
       {"type": "CharacterController", "radius": 0.28, "height": 1.8, "center": [0, 0.9, 0], "skinWidth": 0.02},
       {"type": "AbilityScheduler"},
       {"type": "Mover", "GroundLayers": ["Default", "Ground"], "Gravity": -20, "RotationSmoothTime": 0.2},
       {"type": "Locomotion", "abilityPriority": 1, "movementByKey": "HoldToSprint", "walkSpeed": 1.5},
       {"type": "AirControlAbility", "abilityPriority": 4, "jumpHeight": 2,
        "OnLanded": [{"object": "Player", "operation": "Landed"}]},
       {"type": "MobileInputs"},
       {"type": "LandingCounter"}
     ]}
  ]
})";

/// Stands for the landing sound, which listens to the air ability's landings in the player template.
class LandingCounter : public hh::Component
{
public:
    int landings = 0;

    // Only "Landed" raises the count and returns true; any other operation leaves the count alone
    // and returns false.
    bool ReceiveMessage(std::string_view operation, const hh::Message&) override
    {
        landings += operation == "Landed" ? 1 : 0;
        return operation == "Landed";
    }
};

struct LevelWorld
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::LoadResult result;

    explicit LevelWorld(const char* text)
    {
        hh::RegisterPhysicsComponents(registry);
        hh::RegisterAnimationComponents(registry);
        hh::RegisterInputComponents(registry);
        RegisterGameComponents(registry);
        // The registered name has to match the "type" in the level text, and the operation name
        // the one in its OnLanded binding.
        registry.Register<LandingCounter>("LandingCounter").Operation("Landed");
        result = hh::LevelLoader(scene, registry).LoadLevelText(text, "character.json");
    }
};

TEST(GameRegistrationTests, ALevelBuildsACharacterFromTheGameComponentsWithItsTunables)
{
    LevelWorld world(CharacterLevel);
    ASSERT_TRUE(world.result.Ok()) << world.result.ErrorText();
    hh::GameObject* player = world.scene.Find("Player");
    ASSERT_NE(player, nullptr);

    const auto* mover = player->GetComponent<Mover>();
    const auto* locomotion = player->GetComponent<Locomotion>();
    const auto* air = player->GetComponent<AirControlAbility>();
    const auto* scheduler = player->GetComponent<AbilityScheduler>();
    ASSERT_TRUE(mover && locomotion && air && scheduler);
    EXPECT_EQ(mover->Gravity, -20.0f);
    EXPECT_EQ(mover->RotationSmoothTime, 0.2f);
    // The level gives layer names; the loaded mask holds layer numbers, here 0 and 6.
    EXPECT_EQ(mover->GroundLayers, hh::PhysicsLayerMask::Of({0, 6}));
    EXPECT_EQ(locomotion->abilityPriority, 1);
    EXPECT_EQ(locomotion->movementByKey, MovementStyle::HoldToSprint);
    EXPECT_EQ(locomotion->walkSpeed, 1.5f);
    // The level text leaves sprintSpeed out, so this is the component's own default, which an
    // absent tunable keeps.
    EXPECT_EQ(locomotion->sprintSpeed, 5.3f);
    EXPECT_EQ(air->abilityPriority, 4);
    EXPECT_EQ(air->jumpHeight, 2.0f);
    // Follows the binding made by the level text: the event sends "Landed" to the object "Player",
    // and LandingCounter goes from 0 to 1.
    air->OnLanded.Invoke();
    EXPECT_EQ(player->GetComponent<LandingCounter>()->landings, 1);
    // The input state found the scheduler at creation and handed itself to both abilities.
    EXPECT_EQ(scheduler->CharAbilities.size(), 2u);

    // The ground's top is at -0.5 + 0.5 = 0 and the player starts at 0.05, just above it, so the
    // grounded check needs frames to run first.
    world.scene.Tick(CharacterScene::Frame);
    world.scene.Tick(CharacterScene::Frame);
    EXPECT_EQ(scheduler->CurrentAbility.Get(), locomotion);
    EXPECT_TRUE(mover->IsGrounded());
}

TEST(GameRegistrationTests, AMisspelledTunableIsReportedWithItsPlace)
{
    LevelWorld world(R"({"objects": [{"name": "Player", "components": [
        {"type": "AirControlAbility", "jumpHieght": 2}]}]})");

    ASSERT_EQ(world.result.errors.size(), 1u);
    EXPECT_EQ(world.result.errors[0].path, "/objects/0/components/0/jumpHieght");
    // One bad key keeps the whole level out: not even the Player object is left in the scene.
    EXPECT_EQ(world.scene.ObjectCount(), 0u);
}

} // namespace
