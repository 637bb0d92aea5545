#include "Engine/Input/SdlInputSource.h"
#include "Engine/Scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace hh
{
namespace
{

/// Feeds the SDL source with events pushed onto SDL's queue, as the keyboard, mouse and window would.
class SdlInputSourceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        {
            GTEST_SKIP() << "SDL's event subsystem did not start here";
        }
    }

    static void Key(SDL_Scancode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = key;
        SDL_PushEvent(&event);
    }

    static void MouseButton(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        SDL_PushEvent(&event);
    }

    static void MouseMotion(int dx, int dy)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }

    ActionState Poll()
    {
        ActionState actions;
        touches.clear();
        source.Poll(scene, actions, touches);
        return actions;
    }

    Scene scene;
    SdlInputSource source;
    std::vector<Touch> touches;
};

TEST_F(SdlInputSourceTest, KeysHoldActionsUntilReleasedAndDiagonalsAreUnitLength)
{
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_D, true);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_LSHIFT, true);
    ActionState actions = Poll();
    EXPECT_NEAR(actions.move.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(actions.move.y, 0.7071f, 1e-4f);
    EXPECT_TRUE(actions.jump);
    EXPECT_TRUE(actions.sprint);
    EXPECT_EQ(source.LastUsedDevice(), InputDevice::KeyboardMouse);

    // Nothing new happened: the held keys still count.
    actions = Poll();
    EXPECT_TRUE(actions.jump);

    Key(SDL_SCANCODE_SPACE, false);
    Key(SDL_SCANCODE_D, false);
    actions = Poll();
    EXPECT_FALSE(actions.jump);
    EXPECT_EQ(actions.move, Vec2(0.0f, 1.0f));
}

TEST_F(SdlInputSourceTest, EveryButtonHasAKey)
{
    const std::pair<SDL_Scancode, InputAction> keys[] = {{SDL_SCANCODE_C, InputAction::Crouch},
                                                         {SDL_SCANCODE_X, InputAction::Crawl},
                                                         {SDL_SCANCODE_R, InputAction::Roll},
                                                         {SDL_SCANCODE_Q, InputAction::Drop},
                                                         {SDL_SCANCODE_E, InputAction::Interact}};
    for (const auto& [key, action] : keys)
    {
        Key(key, true);
        EXPECT_TRUE(Poll().IsPressed(action)) << ActionName(action);
        Key(key, false);
        EXPECT_FALSE(Poll().IsPressed(action)) << ActionName(action);
    }
}

TEST_F(SdlInputSourceTest, MouseLooksOnlyWhileTheRightButtonIsHeldWithPitchUp)
{
    MouseMotion(5, 5);
    EXPECT_EQ(Poll().look, Vec2::Zero());

    MouseButton(SDL_BUTTON_RIGHT, true);
    MouseMotion(4, 3);
    MouseMotion(1, 1);
    EXPECT_EQ(Poll().look, Vec2(5.0f, -4.0f));
    // Look is a delta of the frame: a still mouse looks nowhere.
    EXPECT_EQ(Poll().look, Vec2::Zero());
}

TEST_F(SdlInputSourceTest, LosingFocusLetsGoOfEverything)
{
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_E, true);
    EXPECT_TRUE(Poll().interact);

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);

    const ActionState actions = Poll();
    EXPECT_FALSE(actions.interact);
    EXPECT_EQ(actions.move, Vec2::Zero());
}

TEST_F(SdlInputSourceTest, TheLeftMouseButtonIsATouchWithPhases)
{
    MouseButton(SDL_BUTTON_LEFT, true);
    Poll();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);

    Poll();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Stationary);

    MouseButton(SDL_BUTTON_LEFT, false);
    Poll();
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);

    Poll();
    EXPECT_TRUE(touches.empty());
}

TEST_F(SdlInputSourceTest, AWindowCloseAsksTheSceneToQuit)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    int heard = 0;
    source.AddEventListener([&heard](const SDL_Event& seen) { heard += seen.type == SDL_QUIT ? 1 : 0; });

    Poll();

    EXPECT_TRUE(scene.IsQuitRequested());
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace hh
