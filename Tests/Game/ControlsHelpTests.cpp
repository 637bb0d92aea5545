/*
 * Opens the game in a real window on a virtual display and checks when the controls help shows and
 * where it lies. A fixture builds the game, attaches a renderer and adds the help to the scene;
 * the tests then steer it with mouse clicks and key events, running some frames after each so that
 * the game can react. They cover the panels that hide the help, the F1 choice kept in the prefs
 * across launches, the touch controls, and the layout on a range of screen sizes.
 */
#include "Apps/handhold/ControlsHelp.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UiContext.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Game/LayoutScreens.h"
#include "Tests/Game/WindowMouse.h"
#include "Tests/Support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace hh;
using namespace hh::test;

namespace
{

/// The game in a window with the controls help the windowed game adds, and the window's own keys.
struct HelpInAWindow
{
    // With keepPrefs the window starts from what an earlier window of the same test saved;
    // otherwise the prefs are cleared first.
    explicit HelpInAWindow(bool keepPrefs = false, Vec2 size = {1280.0f, 720.0f})
    {
        GameLoop::Options options;
        options.ads.fillRate = 0.0f;
        options.clearPrefs = !keepPrefs;
        // A prefs folder per test (kept between the windows of one test): ctest runs the tests side by side.
        game = std::make_unique<GameLoop>(std::string("controls-help-") +
                                              testing::UnitTest::GetInstance()->current_test_info()->name(),
                                          options);
        WindowSettings settings;
        settings.width = static_cast<int>(size.x);
        settings.height = static_cast<int>(size.y);
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        render = RenderSystem::Attach(game->GetScene(), settings, error);
        EXPECT_NE(render, nullptr) << error;
        help =
            &game->GetScene().CreateObject("Controls Help").AddComponent<ControlsHelp>(render->GetWindow());
        // Lets the scene run for a moment, so a test's first check sees a help that has already
        // been updated.
        game->Run(0.2f);
    }

    // Sends F1 through SDL's event queue, the way a real key arrives, rather than calling the help
    // directly.
    void PressF1()
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        // Addressed to this window, as the event's source would be for a real key press.
        event.key.windowID = SDL_GetWindowID(render->GetWindow().NativeWindow());
        event.key.keysym.scancode = SDL_SCANCODE_F1;
        event.key.keysym.sym = SDLK_F1;
        SDL_PushEvent(&event);
        // SDL copies the event when it is pushed, so the same struct can go in again as the
        // release.
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
        game->Run(2 * GameLoop::Frame);
    }

    /// Clicks the button with the window's mouse: a finger would show the touch controls, which put the help
    /// away.
    bool Click(const std::string& path)
    {
        GameObject* object = game->Find(path);
        // A missing button and a hidden one both give false, so a test's ASSERT_TRUE also proves
        // that the panel holding the button is open.
        if (object == nullptr || !object->IsActiveInHierarchy())
        {
            return false;
        }
        const Vec2 centre = object->GetComponent<UIButton>()->ScreenRect().Center();
        ClickAt(*game, *render, centre);
        game->Run(2 * GameLoop::Frame);
        return true;
    }

    // Owns the game and with it the scene; the two pointers below refer to things attached to that
    // scene and are not deleted here.
    std::unique_ptr<GameLoop> game;
    RenderSystem* render = nullptr;
    ControlsHelp* help = nullptr;
};

} // namespace

TEST(ControlsHelp, ShowsInPlayOnlyNeverOverAPanelAndF1KeepsItsStateInThePrefs)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    {
        // The inner scope closes this window before the next launch below opens, so the second one
        // has only the saved prefs to go by.
        HelpInAWindow window;
        GameLoop& game = *window.game;
        ASSERT_NE(window.render, nullptr);
        EXPECT_FALSE(window.help->IsShown()) << "not over the menu's panels";
        ASSERT_TRUE(window.Click("Menu/Main Menu/Singleplayer"));
        game.Run(0.2f);
        EXPECT_TRUE(window.help->IsShown()) << "in play";
        ASSERT_TRUE(window.Click("Player/HUD/Play/Pause Button"));
        EXPECT_FALSE(window.help->IsShown()) << "not over the pause panel";
        ASSERT_TRUE(window.Click("Player/HUD/Pause/Settings"));
        EXPECT_FALSE(window.help->IsShown()) << "nor the settings";
        ASSERT_TRUE(window.Click("Settings/Panel/Back"));
        ASSERT_TRUE(window.Click("Player/HUD/Pause/Resume"));
        EXPECT_TRUE(window.help->IsShown());
        // Called on the HUD directly, which shows the panel without having to play until the game
        // is lost.
        game.Hud()->GameOverScreen(true);
        game.Run(GameLoop::Frame);
        EXPECT_FALSE(window.help->IsShown()) << "nor the game-over panel";
        game.Hud()->GameOverScreen(false);
        game.Run(GameLoop::Frame);

        window.PressF1();
        EXPECT_FALSE(window.help->IsShown()) << "F1 hides it";
        // Read through a fresh Prefs object on the same folder. The default is 1, so a key that
        // was never saved cannot pass for the expected 0.
        EXPECT_EQ(Prefs(game.prefsFolder).GetInt("ControlsHelp", 1), 0) << "and the prefs keep that";
    }
    // Same test name, so same prefs folder, and true keeps its contents.
    HelpInAWindow nextLaunch(true);
    ASSERT_TRUE(nextLaunch.Click("Menu/Main Menu/Singleplayer"));
    nextLaunch.game->Run(0.2f);
    EXPECT_FALSE(nextLaunch.help->IsShown()) << "the next launch keeps it hidden";
    nextLaunch.PressF1();
    EXPECT_TRUE(nextLaunch.help->IsShown()) << "until F1 brings it back";
}

TEST(ControlsHelp, IsOffWhileTheTouchControlsShow)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    HelpInAWindow window;
    ASSERT_NE(window.render, nullptr);
    // Set before the first tap, so that the whole way into play is made with the touch input on.
    UiTouchInput::Of(window.game->GetScene()).SetMouseActsAsFinger(true);
    ASSERT_TRUE(window.game->Tap("Menu/Main Menu/Singleplayer"));
    window.game->Run(0.2f);
    EXPECT_FALSE(window.help->IsShown());
}

TEST(ControlsHelp, KeepsClearOfTheTutorialsPromptAndInsideTheSafeAreaOnEveryScreen)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    for (const Screen& screen : LayoutScreens())
    {
        // The virtual display is 1280 x 720: no window of 4K can be opened on it.
        if (screen.size.x > 2000.0f)
        {
            continue;
        }
        // A new window for each screen. They share this test's prefs folder, so false clears it
        // each time and no screen inherits state from the one before.
        HelpInAWindow window(false, screen.size);
        ASSERT_NE(window.render, nullptr) << screen.name;
        GameLoop& game = *window.game;
        // A desktop window has no notch, so the screen's insets are set by hand, before play
        // starts and the prompt is laid out.
        UiContext::Current()->SetSafeAreaInsets(screen.left, screen.top, screen.right, screen.bottom);
        ASSERT_TRUE(window.Click("Menu/Main Menu/Singleplayer")) << screen.name;
        const Tutorial& tutorial = *Tutorial::instance.Get();
        // The prompt alone, then with a checkpoint's confirmation under it.
        for (const bool confirmed : {false, true})
        {
            if (confirmed)
            {
                // Puts the character just above the first checkpoint, which brings up the
                // confirmation in the half second that follows.
                game.Player()->GetComponent<Mover>()->SetPosition(tutorial.points[0]->Node().Position() +
                                                                  Vec3(0.0f, 0.1f, 0.0f));
            }
            game.Run(0.5f);
            ASSERT_FALSE(tutorial.CurrentPrompt().empty()) << screen.name;
            // Guards the setup: the first pass must have no confirmation and the second must have
            // one, or the layout checks would measure the wrong case.
            ASSERT_EQ(tutorial.Confirmation().empty(), !confirmed) << screen.name;
            const UiRect prompt = tutorial.PromptArea();
            const UiRect safe = UiContext::Current()->GetSafeArea().Rect();
            EXPECT_TRUE(prompt.min.y >= safe.min.y && prompt.max.y <= safe.max.y) << screen.name;
            // Hiding is an accepted answer to a lack of room, so there is no rectangle to check;
            // the expectation after the loop limits which screens may do so.
            if (!window.help->IsShown())
            {
                continue;
            }
            const UiRect help = window.help->ShownRect();
            EXPECT_TRUE(help.min.x >= safe.min.x && help.min.y >= safe.min.y && help.max.x <= safe.max.x &&
                        help.max.y <= safe.max.y)
                << screen.name << ": the help leaves the safe area";
            // Touching is allowed: the help may begin exactly where the prompt ends.
            EXPECT_GE(help.min.y, prompt.max.y)
                << screen.name << ": the help lies over the tutorial's prompt";
        }
        // A phone's screen may leave the help too little room; a desktop window always has enough.
        EXPECT_TRUE(window.help->IsShown() || screen.size.x < screen.size.y || screen.size.y < 500.0f)
            << screen.name << ": a window of this size has room for the help";
    }
}
