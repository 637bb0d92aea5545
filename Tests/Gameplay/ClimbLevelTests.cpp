/*
 * Loads short level texts written in the tests through the component registry and level loader,
 * then checks what the loaded objects hold and how the player behaves when the scene is stepped.
 * Every test builds its own LevelWorld, which registers the component types and loads the text in
 * its constructor, and asserts on the load result before going further. Two tests share a wall
 * level: one inspects the player template's climbing setup, the other plays a jump, a hang and a
 * climb-up. The remaining two cover a ledge's fields and the report of a misspelled key.
 */
#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Assets/Scripts/GameRegistration.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Animation/AnimationAsset.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

struct LevelWorld
{
    hh::ComponentRegistry registry;
    hh::Scene scene;
    hh::LoadResult result;

    explicit LevelWorld(const std::string& text)
    {
        // Registration has to come before the load, because the loader looks up each component's
        // "type" name in this registry.
        hh::RegisterPhysicsComponents(registry);
        hh::RegisterAnimationComponents(registry);
        hh::RegisterInputComponents(registry);
        RegisterGameComponents(registry);
        // The text comes from memory, but the path still matters: "../Templates/Player.json" is
        // relative to Assets/Levels.
        result = hh::LevelLoader(scene, registry)
                     .LoadLevelText(text, std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Test.json");
    }

    void Run(float seconds)
    {
        // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under a whole
        // number doesn't lose one: 1/60 s gives 1 frame, 0.2 s gives 12.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame)
        {
            scene.Tick(1.0f / 60.0f);
        }
    }
};

/// Ground, a wall with its ledge at 3 m and its face at z = 1, and the player template 0.5 m in front of it.
const std::string PlayerAtAWall = R"({"templates": ["../Templates/Player.json"], "objects": [
    {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
    {"name": "Wall", "layer": "Climbable", "position": [0, 1.5, 2],
     "components": [{"type": "BoxCollider", "size": [6, 3, 2]}]},
    {"name": "Hero", "template": "Player", "position": [0, 0.05, 0.5]}]})";

TEST(ClimbLevelTests, ThePlayerTemplateCarriesTheClimbAbilityAboveTheAirAbilityAndTheClimbingIK)
{
    LevelWorld world(PlayerAtAWall);
    ASSERT_TRUE(world.result.Ok()) << world.result.ErrorText();
    hh::GameObject& hero = *world.scene.Find("Hero");
    const ClimbAbility* climb = hero.GetComponent<ClimbAbility>();
    // Fatal, since the lines below dereference climb.
    ASSERT_NE(climb, nullptr);
    ASSERT_NE(hero.GetComponent<ClimbIK>(), nullptr);
    EXPECT_EQ(climb->abilityPriority, 11);
    EXPECT_FALSE(climb->settings.climbMask.IsEmpty());
    EXPECT_FALSE(climb->settings.obstacleMask.IsEmpty());
    EXPECT_FALSE(climb->settings.footMask.IsEmpty());
    EXPECT_FALSE(climb->_context.ClimbUp.GroundLayers.IsEmpty());
    EXPECT_FALSE(climb->settings.defaultMatchingCurve.IsEmpty());
    ASSERT_NE(climb->settings.grabReference, nullptr);
    // Being under the hero's node, the reference moves with the player, so its local position
    // below is a fixed offset from the feet.
    EXPECT_TRUE(climb->settings.grabReference->IsDescendantOf(hero.Node()));
    const hh::Vec3 hands = hero.Node().InverseTransformPoint(climb->settings.grabReference->Position());
    EXPECT_NEAR(hands.y, 1.9f, 1e-5f);
    EXPECT_NEAR(hands.z, 0.2f, 1e-5f);
    // The hanging offset is the animation asset's hanging pose.
    const hh::AnimationAsset* asset = hero.GetComponent<hh::AnimationController>()->Asset();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(climb->settings.offsetOnLedge, asset->hangOffset);
}

TEST(ClimbLevelTests, ThePlayerTemplateJumpsOntoALedgeAndClimbsUpOntoIt)
{
    LevelWorld world(PlayerAtAWall);
    ASSERT_TRUE(world.result.Ok()) << world.result.ErrorText();
    hh::GameObject& hero = *world.scene.Find("Hero");
    ClimbAbility* climb = hero.GetComponent<ClimbAbility>();
    auto* scheduler = hero.GetComponent<AbilityScheduler>();
    auto& inputs = *hero.GetComponent<hh::MobileInputs>();
    world.Run(0.5f);

    // Jump held until the ledge is grabbed: held on, it would climb straight up.
    inputs.JumpInput(true);
    // Steps single frames so that Jump is released right after the grab. Running out of the 60
    // frames is not reported here; the assertion on the current ability further down catches it.
    for (int frame = 0; frame < 60 && scheduler->CurrentAbility.Get() != climb; ++frame)
    {
        world.Run(1.0f / 60.0f);
    }
    inputs.JumpInput(false);
    world.Run(1.0f);
    ASSERT_EQ(scheduler->CurrentAbility.Get(), climb);
    // The hang puts the feet 1.9 m below the ledge, at y = 1.1, and 0.4 m out from the face, at z
    // = 0.6.
    EXPECT_NEAR(hero.Node().Position().y, 3.0f - 1.9f, 0.01f);
    EXPECT_NEAR(hero.Node().Position().z, 1.0f - 0.4f, 0.01f);

    // A fresh press, possible because Jump was released after the grab, starts the climb up from
    // the hang.
    inputs.JumpInput(true);
    world.Run(0.2f);
    inputs.JumpInput(false);
    world.Run(2.0f);
    EXPECT_NE(scheduler->CurrentAbility.Get(), climb);
    EXPECT_NEAR(hero.Node().Position().y, 3.0f, 0.05f);
    // More than half a metre past the face at z = 1, so the player stands on the wall's top and
    // not at its edge.
    EXPECT_GT(hero.Node().Position().z, 1.5f);
}

TEST(ClimbLevelTests, ALedgeTakesItsGrabPointsAndSwitchesFromTheLevel)
{
    LevelWorld world(R"({"objects": [
        {"name": "Ledge", "layer": "Climbable", "components": [
          {"type": "BoxCollider", "size": [4, 1, 1]},
          {"type": "Ledge", "grabPoints": ["Ledge/Left", "Ledge/End"], "canFreelyJump": true,
           "alwaysKeepRotation": true, "grabPointColor": [0, 1, 0, 1]}]},
        {"name": "Left", "parent": "Ledge", "position": [-1, 0.5, -0.5]},
        {"name": "End", "parent": "Ledge", "tag": "LedgeLimit", "position": [2, 0.5, -0.5]}]})");
    ASSERT_TRUE(world.result.Ok()) << world.result.ErrorText();
    const Ledge& ledge = *world.scene.Find("Ledge")->GetComponent<Ledge>();
    // Fatal, because the next line indexes the second point.
    ASSERT_EQ(ledge.grabPoints.size(), 2u);
    EXPECT_EQ(ledge.grabPoints[1]->Name(), "End");
    EXPECT_TRUE(ledge.CanFreelyJump());
    EXPECT_TRUE(ledge.alwaysKeepRotation);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(ledge.grabPointColor, (hh::Rgba{0.0f, 1.0f, 0.0f, 1.0f}));
    // Along x the query at 1.5 is 0.5 from End at 2 and 2.5 from Left at -1.
    EXPECT_EQ(ledge.GetClosestPoint({1.5f, 0.5f, -0.5f})->Owner().Name(), "End");
}

TEST(ClimbLevelTests, AMistakeInTheClimbingStatesTunablesIsReportedWithItsPlace)
{
    LevelWorld world(R"({"objects": [
        {"name": "Player", "components": [
          {"type": "ClimbAbility", "_context": {"ClimbUp": {"minHeigth": 1.0}}}]}]})");
    ASSERT_FALSE(world.result.Ok());
    const std::string errors = world.result.ErrorText();
    // The place is a path of array indices and keys, down through the nested objects to the
    // misspelled key itself.
    EXPECT_NE(errors.find("/objects/0/components/0/_context/ClimbUp/minHeigth"), std::string::npos) << errors;
}

} // namespace
