/*
 * Plays the real game's tutorial from the menu to the last pad on each layout screen, checking
 * prompts, beacons, chimes, confirmations and the saved result. PlayTheTutorial takes the points
 * in order: it places the character on the two ground pads, then reaches the grab, shimmy and
 * climb by scripted input through Play. The shimmy and the climb start from the hang the step
 * before left, so the order cannot change. A second test finishes the tutorial in one game and
 * opens another on the same preferences.
 */
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIElement.h"
#include "Engine/UI/UIText.h"
#include "Engine/UI/UiTouchInput.h"
#include "Tests/Game/GameOnScreen.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;
using namespace hh::test;

namespace
{

const char* const MenuHint = "Menu/Character Menu/Line 4";

// Counts over the sounds listed so far, not just new ones, so a caller takes the number before a
// step and compares afterwards.
int PadChimes(GameLoop& game)
{
    int count = 0;
    for (const PlayedSound& sound : AudioSystem::Of(game.GetScene()).Played())
    {
        count += sound.clip.ends_with("pad.wav") ? 1 : 0;
    }
    return count;
}

/// Holds the stick (and Jump, for the first tenth of a second when asked) for that long, then lets go,
/// through the player's input as the keys would.
void Play(GameLoop& game, Vec2 stick, bool jump, float seconds)
{
    InputScript::Step press;
    // Step times are on the scene's own clock, so the script starts now, however long the game has
    // already run.
    press.time = game.GetScene().Clock().TimePrecise();
    press.actions.move = stick;
    press.actions.jump = jump;
    InputScript::Step hold;
    hold.time = press.time + 0.1;
    hold.actions.move = stick;
    InputScript::Step release;
    // The stick is let go 0.05 before the run ends: for 0.5 seconds the steps fall at 0, 0.1 and
    // 0.45. The length must stay above 0.15, or the release would no longer come after the hold
    // step.
    release.time = press.time + seconds - 0.05;
    game.runner.SetInput(InputScript({press, hold, release}));
    game.Run(seconds);
}

// Declared here and defined further down: unnamed namespaces in one source file are the same
// namespace, so both name one function.
void PlayTheTutorial(const Screen& screen);

} // namespace

TEST(TutorialSteps, EachStepPromptsForTheDeviceConfirmsItsCheckpointAndTheMenuKnowsWhenItIsDoneOnEveryScreen)
{
    for (const Screen& screen : LayoutScreens())
    {
        SCOPED_TRACE(screen.name);
        // A failed ASSERT inside the helper returns from the helper only, so the remaining screens
        // are still played.
        PlayTheTutorial(screen);
    }
}

TEST(TutorialSteps, TheNextLaunchKeepsTheMenuHintOfADoneTutorial)
{
    {
        GameLoop game("tutorial-done");
        Tutorial& tutorial = *game.Find("Tutorial")->GetComponent<Tutorial>();
        // The index only counts: one NextPoint for each point, which walks past the last and saves
        // the completion.
        for (int point = 0; point < static_cast<int>(tutorial.points.size()); ++point)
        {
            tutorial.NextPoint();
        }
        ASSERT_EQ(Prefs(game.prefsFolder).GetInt("Tutorial"), 1);
    }
    GameLoop::Options sameDataFolder;
    // The same name together with kept preferences lets the second game find what the first one
    // saved.
    sameDataFolder.clearPrefs = false;
    GameLoop secondLaunch("tutorial-done", sameDataFolder);
    EXPECT_EQ(secondLaunch.Find(MenuHint)->GetComponent<UIText>()->text,
              "Tutorial done: the whole park is yours to climb.");
}

namespace
{

/// The tutorial played through by a newcomer on that screen: a finger on Singleplayer, the stick and Jump
/// through the player's input, each pad reached chiming and confirmed, the prompt at the top of the safe
/// area clear of the HUD.
void PlayTheTutorial(const Screen& screen)
{
    {
        GameOnScreen on(screen, "tutorial-steps");
        GameLoop& game = *on.game;
        Tutorial& tutorial = *game.Find("Tutorial")->GetComponent<Tutorial>();
        EXPECT_EQ(game.Find(MenuHint)->GetComponent<UIText>()->text,
                  "New here? The glowing pads lead the way.");
        EXPECT_EQ(tutorial.CurrentPrompt(), "Walk to the glowing pad with W A S D")
            << "keys until a finger touches";
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
        EXPECT_EQ(tutorial.CurrentPrompt(), "Drag the stick to walk to the glowing pad")
            << "a finger: touch words";
        EXPECT_TRUE(game.IsShown("Tutorial/Walk Point/Beacon")) << "the active pad glows under its beacon";
        const UiRect prompt = tutorial.PromptArea();
        const UiRect safe = UiTouchInput::Of(game.GetScene()).Screen().Rect();
        EXPECT_TRUE(prompt.min.x >= safe.min.x && prompt.min.y >= safe.min.y && prompt.max.x <= safe.max.x &&
                    prompt.max.y <= safe.max.y)
            << "the prompt lies in the safe area";
        for (const char* hud : {"Player/HUD/Play/Height", "Player/HUD/Play/Pause Button"})
        {
            const UiRect rect = game.Find(hud)->GetComponent<UIElement>()->ScreenRect();
            // Clear means wholly above or wholly below. An element beside the prompt at the same
            // height would fail.
            EXPECT_TRUE(rect.max.y <= prompt.min.y || rect.min.y >= prompt.max.y)
                << "the prompt is clear of " << hud;
        }
        Mover& mover = *game.Player()->GetComponent<Mover>();

        // The two pads on the ground, stepped onto.
        for (const char* pad : {"Tutorial/Walk Point", "Tutorial/Jump Point"})
        {
            const int chimes = PadChimes(game);
            mover.SetPosition(game.Find(pad)->Node().Position() + Vec3(0.0f, 0.1f, 0.0f));
            game.Run(0.5f);
            EXPECT_FALSE(game.IsShown(pad)) << pad;
            EXPECT_EQ(PadChimes(game), chimes + 1) << pad << " chimes when reached";
            EXPECT_FALSE(tutorial.Confirmation().empty()) << pad << " is confirmed on the screen";
        }
        EXPECT_EQ(tutorial.CurrentPrompt(), "Run at the wall and tap Jump to grab its top");
        EXPECT_TRUE(game.IsShown("Tutorial/Grab Point/Beacon"));

        // The grab: a jump at the wall from right in front of it, pushing towards it.
        game.Player()->Node().SetRotation(Quat::LookRotation({1.0f, 0.0f, 0.0f}));
        mover.SetPosition({11.4f, 0.0f, -15.0f});
        // This wait does two jobs: the last confirmation runs out, and the character stands at the
        // wall long enough to show that standing there does not count.
        game.Run(2.5f);
        EXPECT_TRUE(tutorial.Confirmation().empty()) << "the confirmation goes after a moment";
        EXPECT_TRUE(game.IsShown("Tutorial/Grab Point")) << "standing at the wall does not reach the hang";
        Play(game, {1.0f, 0.0f}, true, 0.5f);
        EXPECT_FALSE(game.IsShown("Tutorial/Grab Point")) << "the hang reached it";
        EXPECT_EQ(tutorial.CurrentPrompt(), "Push the stick right to shimmy to the glow");

        // Hanging still, the camera comes round behind: the stick's right is the climber's right.
        game.Run(1.6f);
        // The same stick value that pushed into the wall now moves along it, because the camera
        // has turned.
        Play(game, {1.0f, 0.0f}, false, 6.0f);
        EXPECT_FALSE(game.IsShown("Tutorial/Shimmy Point")) << "the shimmy to the wall's end reached it";
        EXPECT_EQ(tutorial.CurrentPrompt(), "Tap Jump to climb up onto the pad");

        Play(game, {0.0f, 0.0f}, true, 0.2f);
        // Stops on the frame the point disappears, so the confirmation is still up for the check
        // below. The limit of 240 frames turns a missed climb into failed checks, not an endless
        // loop.
        for (int frame = 0; frame < 240 && game.IsShown("Tutorial/Climb Point"); ++frame)
        {
            game.Run(GameLoop::Frame);
        }
        EXPECT_GT(game.Player()->Node().Position().y, 2.9f) << "up on the wall";
        EXPECT_EQ(Prefs(game.prefsFolder).GetInt("Tutorial"), 1) << "the last pad completes the tutorial";
        EXPECT_EQ(tutorial.Confirmation(), "Tutorial complete: the park is yours!");
        EXPECT_EQ(game.Find(MenuHint)->GetComponent<UIText>()->text,
                  "Tutorial done: the whole park is yours to climb.");
        game.Run(Tutorial::ConfirmationSeconds);
        EXPECT_FALSE(game.IsShown("Tutorial"));
    }
}

} // namespace
