/*
 * Checks the two routes by which input reaches a MobileInputs component. Running a frame carries
 * the scene's held ActionState into it through PlayerInput, while a LevelEvent calls
 * UICanvasControllerInput operations by name, and these write to the MobileInputs the bridge
 * points at with no frame in between. The other tests cover a control scheme that must survive
 * button input and a bridge that has no MobileInputs.
 */
#include "Assets/Scripts/Inputs/CanvasInputs/UICanvasControllerInput.h"
#include "Assets/Scripts/Inputs/Utilities/MobileDisableAutoSwitchControls.h"
#include "Engine/Scene/LevelEvent.h"
#include "Tests/Gameplay/CharacterScene.h"

#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A character object with only the input state and the engine's input component: no scheduler.
struct InputOnlyScene : CharacterScene
{
    MobileInputs* state = nullptr;

    InputOnlyScene()
    {
        hh::GameObject& player = scene.CreateObject("Player");
        state = &player.AddComponent<MobileInputs>();
        player.AddComponent<hh::PlayerInput>();
    }
};

TEST(MobileInputsTests, EveryActionIsCopiedAsDeliveredAndHeldUntilTheNextReport)
{
    InputOnlyScene world;
    hh::ActionState& held = world.input->held;
    // The order is move, look, then the seven buttons. No value is zero or false, so a field that
    // was not copied shows.
    held = {{0.3f, -0.7f}, {12.0f, -4.0f}, true, true, true, true, true, true, true};

    world.Run(0.1f);

    const MobileInputs& state = *world.state;
    EXPECT_EQ(state.Move, hh::Vec2(0.3f, -0.7f));
    EXPECT_EQ(state.Look, hh::Vec2(12.0f, -4.0f));
    EXPECT_TRUE(state.Jump && state.Sprint && state.Crouch && state.Drop && state.Crawl && state.Roll &&
                state.Interact);

    // Letting go is a report too: one frame with everything at rest must clear both vectors and
    // all the buttons.
    held = {};
    world.Step();

    EXPECT_EQ(state.Move, hh::Vec2::Zero());
    EXPECT_EQ(state.Look, hh::Vec2::Zero());
    EXPECT_FALSE(state.Jump || state.Sprint || state.Crouch || state.Drop || state.Crawl || state.Roll ||
                 state.Interact);
}

TEST(MobileInputsTests, TheOnScreenControlsWriteThroughTheCanvasOperationsByName)
{
    InputOnlyScene world;
    hh::GameObject& canvas = world.scene.CreateObject("Canvas");
    auto& bridge = canvas.AddComponent<UICanvasControllerInput>();
    bridge.mobileInputs = world.state;
    hh::LevelEvent stick;
    stick.AddListener(canvas, "VirtualMoveInput");
    hh::LevelEvent button;
    // Operations are found by their text, so each string must match the bridge's spelling exactly,
    // including the three that begin with "Virtua".
    for (const char* operation :
         {"VirtualJumpInput", "VirtualSprintInput", "VirtualCrouchInput", "VirtualDropInput",
          "VirtuaRollInput", "VirtuaCrawlInput", "VirtuaInteractInput"})
    {
        button.AddListener(canvas, operation);
    }

    stick.Invoke(hh::Vec2(-1.0f, 0.5f));
    // One call reaches all seven listeners, each setting its own flag.
    button.Invoke(true);

    const MobileInputs& state = *world.state;
    EXPECT_EQ(state.Move, hh::Vec2(-1.0f, 0.5f));
    EXPECT_TRUE(state.Jump && state.Sprint && state.Crouch && state.Drop && state.Crawl && state.Roll &&
                state.Interact);

    button.Invoke(false);
    EXPECT_FALSE(state.Jump || state.Interact);
}

TEST(MobileInputsTests, FromTheFirstFrameOnThePlayersInputComponentKeepsItsControlScheme)
{
    InputOnlyScene world;
    auto& playerInput = *world.state->GetComponent<hh::PlayerInput>();
    auto& keeper = world.scene.CreateObject("Touch Controls").AddComponent<MobileDisableAutoSwitchControls>();
    keeper.playerInput = &playerInput;
    // Switching has to be on at first, or finding it off at the end would prove nothing.
    ASSERT_TRUE(playerInput.IsAutoSwitchingControls());

    // The keeper gets a frame before the scheme is set; the held jump then gives the component a
    // reason to leave Touch.
    world.Step();
    playerInput.SetControlScheme(hh::InputDevice::Touch);
    world.input->held.jump = true;
    world.Run(0.1f);

    EXPECT_FALSE(playerInput.IsAutoSwitchingControls());
    EXPECT_EQ(playerInput.ControlScheme(), hh::InputDevice::Touch);
}

TEST(MobileInputsTests, ACanvasWithoutItsInputStateDoesNothing)
{
    hh::Scene scene;
    auto& bridge = scene.CreateObject("Canvas").AddComponent<UICanvasControllerInput>();

    bridge.VirtualMoveInput({1.0f, 0.0f});
    // The result tells whether the name is known, not whether anything was written: a known name
    // returns true even with no input state and an empty argument.
    EXPECT_TRUE(bridge.ReceiveMessage("VirtualJumpInput", {}));
    EXPECT_FALSE(bridge.ReceiveMessage("VirtualFlyInput", {}));
}

} // namespace
