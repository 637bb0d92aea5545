/*
 * Pushes made-up SDL events onto the queue and checks what the source makes of them when polled.
 * One Poll stands for one frame: it takes in the waiting events, updates what the source remembers
 * as held, and gives back actions and touches. Held keys, buttons and fingers therefore last from
 * poll to poll, while look, menu presses and the Began and Ended phases belong to a single frame.
 * Losing the window's focus clears what is held.
 */
#include "Engine/Input/SdlInputSource.h"
#include "Engine/Scene/Scene.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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
        // The fixture does not start SDL itself. Skipping from SetUp also keeps the test body from
        // running, so no event is pushed to a subsystem that is not there.
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        {
            GTEST_SKIP() << "SDL's event subsystem did not start here";
        }
    }

    // SDL copies the event, so a local one will do. Only the scancode is filled in: the modifier
    // bits stay zero, and a test that needs Shift has to push Shift's own key event. Pushing an
    // event does not change SDL's own keyboard state either.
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

    // Takes SDL's directions, in which a positive dy means the mouse moved down.
    static void MouseMotion(int dx, int dy)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }

    /// A finger event without a window: SDL's 0..1 coordinates then read as pixels of a 1 x 1 screen.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7)
    {
        SDL_Event event{};
        event.type = type;
        // The default device 7 only has to differ from SDL_MOUSE_TOUCHID, which marks fingers that
        // SDL derives from the mouse.
        event.tfinger.touchId = device;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    }

    /// Each touch as "id:phase".
    std::vector<std::string> Phases() const
    {
        // Indexed by the phase's number, so the names must keep the order of TouchPhase.
        const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Cancelled"};
        std::vector<std::string> phases;
        for (const Touch& touch : touches)
        {
            phases.push_back(std::to_string(touch.fingerId) + ":" + names[static_cast<int>(touch.phase)]);
        }
        return phases;
    }

    // Starts from fresh actions and an empty touch list, so whatever a test reads afterwards
    // belongs to this frame alone.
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
    // W and D together point to (1, 1), whose length is 1.414; scaled to length 1, each part is
    // 0.7071. Once D is up, W alone gives a full (0, 1).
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

TEST_F(SdlInputSourceTest, MenuKeysStepTheFocusAndEnterConfirmsForOneFrame)
{
    Key(SDL_SCANCODE_TAB, true);
    Key(SDL_SCANCODE_TAB, false);
    Key(SDL_SCANCODE_DOWN, true);
    Poll();
    // Tab and Down add one step each. Releasing Tab adds none.
    EXPECT_EQ(source.MenuKeysPressed().steps, 2);
    EXPECT_FALSE(source.MenuKeysPressed().confirm);
    EXPECT_EQ(source.LastUsedDevice(), InputDevice::KeyboardMouse);

    // Shift has to be down before Tab for the Tab to count backwards. Down is still held from the
    // first poll but adds nothing, so Shift+Tab and Up come to -2.
    Key(SDL_SCANCODE_LSHIFT, true);
    Key(SDL_SCANCODE_TAB, true);
    Key(SDL_SCANCODE_UP, true);
    Key(SDL_SCANCODE_RETURN, true);
    Poll();
    EXPECT_EQ(source.MenuKeysPressed().steps, -2) << "Shift+Tab and Up step back";
    EXPECT_TRUE(source.MenuKeysPressed().confirm);

    Poll();
    EXPECT_FALSE(source.MenuKeysPressed().Any()) << "a held key presses once";
}

TEST_F(SdlInputSourceTest, EveryButtonHasAKey)
{
    const std::pair<SDL_Scancode, InputAction> keys[] = {{SDL_SCANCODE_C, InputAction::Crouch},
                                                         {SDL_SCANCODE_X, InputAction::Crawl},
                                                         {SDL_SCANCODE_R, InputAction::Roll},
                                                         {SDL_SCANCODE_Q, InputAction::Drop},
                                                         {SDL_SCANCODE_E, InputAction::Interact}};
    // Each Poll takes in just the one event pushed before it. The release at the end of a turn
    // means the next key starts with none held.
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
    // This motion comes before the right button is down and must be dropped, not saved up:
    // otherwise the next look would be (10, -9).
    MouseMotion(5, 5);
    EXPECT_EQ(Poll().look, Vec2::Zero());

    MouseButton(SDL_BUTTON_RIGHT, true);
    MouseMotion(4, 3);
    MouseMotion(1, 1);
    // The motions of a frame are summed: 4 + 1 across and 3 + 1 down. The sign of y flips because
    // SDL counts downwards and pitch counts upwards.
    EXPECT_EQ(Poll().look, Vec2(5.0f, -4.0f));
    // Look is a delta of the frame: a still mouse looks nowhere.
    EXPECT_EQ(Poll().look, Vec2::Zero());
}

TEST_F(SdlInputSourceTest, LosingFocusLetsGoOfEverything)
{
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_E, true);
    EXPECT_TRUE(Poll().interact);

    // No key-up events are pushed. A window without focus may never hear of the releases, so
    // without this rule W and E would stay held.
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
    // The release is still reported for one frame, so code that reads touches can react to it; the
    // touch is gone in the next poll.
    EXPECT_EQ(touches[0].phase, TouchPhase::Ended);

    Poll();
    EXPECT_TRUE(touches.empty());
}

TEST_F(SdlInputSourceTest, FingersAreTouchesInTheOrderTheyCameDownUntilLiftedOrCancelled)
{
    // The higher id comes down first, so a list sorted by id would fail the check on order.
    Finger(SDL_FINGERDOWN, 40, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    // A finger SDL makes up from the mouse is not a second touch of the mouse's.
    Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
    Poll();
    EXPECT_EQ(Phases(), (std::vector<std::string>{"40:Began", "3:Began"}));
    // SDL measures y from the top, so 0.75 becomes 1 - 0.75 = 0.25.
    EXPECT_EQ(touches[0].position, Vec2(0.25f, 0.25f)) << "y up from the bottom";
    EXPECT_TRUE(source.HasTouchScreen());

    Finger(SDL_FINGERMOTION, 3, 0.75f, 0.5f);
    Poll();
    EXPECT_EQ(Phases(), (std::vector<std::string>{"40:Stationary", "3:Moved"}));
    // The finger went from x 0.5 to 0.75, a delta of 0.25, with y unchanged.
    EXPECT_EQ(touches[1].deltaPosition, Vec2(0.25f, 0.0f));

    Finger(SDL_FINGERUP, 40, 0.25f, 0.75f);
    Poll();
    EXPECT_EQ(Phases(), (std::vector<std::string>{"40:Ended", "3:Stationary"}));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Poll();
    // Finger 40 had already ended and is not cancelled as well. Only a touch still down when focus
    // goes is reported as Cancelled, for one frame.
    EXPECT_EQ(Phases(), (std::vector<std::string>{"3:Cancelled"}));
    Poll();
    EXPECT_TRUE(touches.empty());
}

TEST_F(SdlInputSourceTest, AWindowCloseAsksTheSceneToQuit)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    int heard = 0;
    // Added after the event was pushed, but still in time: listeners are called during Poll, not
    // when an event enters the queue. Counting quit events alone keeps other events in the queue
    // from mattering.
    source.AddEventListener([&heard](const SDL_Event& seen) { heard += seen.type == SDL_QUIT ? 1 : 0; });

    Poll();

    EXPECT_TRUE(scene.IsQuitRequested());
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace hh
