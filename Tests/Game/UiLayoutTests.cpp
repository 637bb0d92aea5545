/*
 * Opens the whole game on screens of different sizes and safe areas and measures where its menus,
 * HUD, course panels and touch controls land. GameOnScreen gives the UI context the size and
 * insets first and then starts the game, so the level is laid out against them from its first
 * frame. Tests bring up a panel by a tap or a direct call, then hand its paths to
 * ExpectFitsAndFingerSized. For play, ShownDuringPlay gathers what is visible so that pairs can be
 * tested for overlap. Rectangles are read at the moment of the call, so a check has to follow the
 * step that changes the layout.
 */
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualButton.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualJoystick.h"
#include "Assets/Scripts/UI/GameSettings.h"
#include "Assets/Scripts/UI/UIMenu.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIElement.h"
#include "Engine/UI/UiCanvas.h"
#include "Engine/UI/UiContext.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Game/LayoutScreens.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hh;
using namespace hh::test;

namespace
{

/// A finger needs about 44 of a phone's logical pixels (the UI's pixels) to hit a button reliably.
constexpr float FingerSize = 44.0f;

// Edges may coincide: an element flush with the safe area is inside, but there is no tolerance
// beyond that.
bool Inside(const UiRect& inner, const UiRect& outer)
{
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail on 10 < 10.
bool Overlap(const UiRect& a, const UiRect& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Compares the four edges one by one, which catches a wrong size as well as a wrong place while
// leaving room for rounding.
bool Near(const UiRect& a, const UiRect& b)
{
    constexpr float HalfPixel = 0.5f;
    return std::abs(a.min.x - b.min.x) < HalfPixel && std::abs(a.min.y - b.min.y) < HalfPixel &&
           std::abs(a.max.x - b.max.x) < HalfPixel && std::abs(a.max.y - b.max.y) < HalfPixel;
}

std::string Describe(const UiRect& rect)
{
    return "[" + std::to_string(rect.min.x) + ", " + std::to_string(rect.min.y) + "] - [" +
           std::to_string(rect.max.x) + ", " + std::to_string(rect.max.y) + "]";
}

/// The game opened on the menu on a screen of that size: the UI context reports it, with its safe area, as
/// a platform would.
struct GameOnScreen
{
    explicit GameOnScreen(const Screen& screen)
    {
        // An empty frame is enough to give the context its screen size. Size and insets both have
        // to be in place before the game is built below, and the one frame run at the end lets the
        // level settle on them.
        ui.BeginFrame(screen.size, GameLoop::Frame);
        ui.EndFrame();
        ui.SetSafeAreaInsets(screen.left, screen.top, screen.right, screen.bottom);
        // The process id keeps test processes that run at the same time from using the same name.
        game = std::make_unique<GameLoop>("layout-" + std::to_string(::getpid()));
        game->Run(GameLoop::Frame);
    }

    // The path must exist and carry a UIElement, as neither lookup is checked for null.
    UiRect Rect(const std::string& path) { return game->Find(path)->GetComponent<UIElement>()->ScreenRect(); }
    UiRect SafeRect() { return UiTouchInput::Of(game->GetScene()).Screen().Rect(); }

    /// Every listed element lies inside the safe area, and every button among them is big enough for a
    /// finger.
    void ExpectFitsAndFingerSized(const Screen& screen, const std::vector<std::string>& paths)
    {
        // Nothing here asks whether an element is showing, so callers open the panel first and
        // assert IsShown where that matters.
        for (const std::string& path : paths)
        {
            const UiRect rect = Rect(path);
            EXPECT_TRUE(Inside(rect, SafeRect())) << screen.name << ": " << path << " at " << Describe(rect)
                                                  << " leaves the safe area " << Describe(SafeRect());
            // Only objects with a UIButton are held to the finger size; panels and texts just have
            // to fit.
            if (game->Find(path)->GetComponent<UIButton>() != nullptr)
            {
                EXPECT_GE(rect.Size().x, FingerSize) << screen.name << ": " << path;
                EXPECT_GE(rect.Size().y, FingerSize) << screen.name << ": " << path;
            }
        }
    }

    // Declared before game, so it is built first and destroyed last and outlives the game laid out
    // against it.
    UiContext ui;
    std::unique_ptr<GameLoop> game;
};

/// Something the thumbs see during play: an on-screen control (drawn as the circle in its rectangle) or a
/// HUD element.
struct Shown
{
    std::string path;
    UiRect rect;
    bool round = false;
};

// Two circles are compared by distance, because their rectangles can overlap at the corners while
// the circles stay apart: at 100 wide with centres 80 apart both ways, the distance is about 113,
// more than the 100 at which they would touch. If either item is a plain rectangle, the stricter
// rectangle test decides.
bool Overlap(const Shown& a, const Shown& b)
{
    if (!a.round || !b.round)
    {
        return Overlap(a.rect, b.rect);
    }
    // The sum of the two radii, with the width taken as the diameter. Widths of 100 and 60 give
    // 80, so centres exactly 80 apart touch without overlapping.
    const float reach = (a.rect.Size().x + b.rect.Size().x) * 0.5f;
    return (a.rect.Center() - b.rect.Center()).Length() < reach;
}

/// The touch controls and the HUD's play panel as they show this frame.
std::vector<Shown> ShownDuringPlay(GameLoop& game)
{
    std::vector<Shown> shown;
    const std::string controls = "Player/Touch Controls/";
    if (game.IsShown(controls + "Move Stick"))
    {
        shown.push_back({"Move Stick",
                         game.Find(controls + "Move Stick")->GetComponent<UIVirtualJoystick>()->ScreenRect(),
                         true});
    }
    // Hidden buttons are left out, since the context buttons change with what the character is
    // doing. Drop and Crouch, for example, share a slot and would count as overlapping if both
    // were listed.
    for (const char* button : {"Jump Button", "Sprint Button", "Roll Button", "Crouch Button", "Drop Button",
                               "Crawl Button", "Interact Button"})
    {
        if (game.IsShown(controls + button))
        {
            shown.push_back(
                {button, game.Find(controls + button)->GetComponent<UIVirtualButton>()->ScreenRect(), true});
        }
    }
    for (const char* element : {"Player/HUD/Play/Height", "Player/HUD/Play/Pause Button"})
    {
        // HUD elements are added without asking whether they show, and under their full path,
        // while the controls above carry only their own name.
        shown.push_back({element, game.Find(element)->GetComponent<UIElement>()->ScreenRect(), false});
    }
    return shown;
}

} // namespace

TEST(UiLayout, MenuHudPauseAndGameOverFitTheSafeAreaWithFingerSizedButtonsOnEveryScreen)
{
    for (const Screen& screen : LayoutScreens())
    {
        GameOnScreen on(screen);
        GameLoop& game = *on.game;
        on.ExpectFitsAndFingerSized(screen, {"Menu/Status", "Menu/Main Menu", "Menu/Character Menu",
                                             "Menu/Main Menu/Singleplayer", "Menu/Main Menu/Join Random",
                                             "Menu/Main Menu/Creative", "Menu/Main Menu/Settings",
                                             "Menu/Main Menu/Quit"});
        EXPECT_FALSE(Overlap(on.Rect("Menu/Main Menu"), on.Rect("Menu/Character Menu"))) << screen.name;
        game.Find("Menu")->GetComponent<UIMenu>()->AskQuit();
        on.ExpectFitsAndFingerSized(
            screen, {"Menu/Quit Confirm", "Menu/Quit Confirm/Quit", "Menu/Quit Confirm/Stay"});
        // The question is withdrawn before the settings open, so each panel is measured in its own
        // state and not on top of the one before.
        game.Find("Menu")->GetComponent<UIMenu>()->CancelQuit();
        game.Find("Menu")->GetComponent<UIMenu>()->OpenSettings();
        on.ExpectFitsAndFingerSized(
            screen,
            {"Settings/Panel", "Settings/Panel/Title", "Settings/Panel/Look Speed/Value",
             "Settings/Panel/Look Speed/Slower", "Settings/Panel/Look Speed/Faster",
             "Settings/Panel/Invert Look", "Settings/Panel/Volume/Value", "Settings/Panel/Volume/Quieter",
             "Settings/Panel/Volume/Louder", "Settings/Panel/Controls Help", "Settings/Panel/Back"});
        EXPECT_FALSE(
            Overlap(on.Rect("Settings/Panel/Look Speed/Value"), on.Rect("Settings/Panel/Look Speed/Slower")))
            << screen.name;
        // Back to the main menu, which the next tap needs.
        game.Find("Settings")->GetComponent<GameSettings>()->Close();

        // The tap goes through the screen position, so it also proves that the button can be
        // reached where the layout put it. A miss ends the whole test, as the later steps need a
        // player.
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << screen.name;
        ASSERT_NE(game.Player(), nullptr) << screen.name << ": the tap on Singleplayer missed";
        game.Run(0.5f);
        on.ExpectFitsAndFingerSized(screen, {"Player/HUD/Play/Height", "Player/HUD/Play/Pause Button"});

        ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button")) << screen.name;
        ASSERT_TRUE(game.IsShown("Player/HUD/Pause"))
            << screen.name << ": the tap on the pause button missed";
        on.ExpectFitsAndFingerSized(screen, {"Player/HUD/Pause", "Player/HUD/Pause/Resume",
                                             "Player/HUD/Pause/Settings", "Player/HUD/Pause/Menu"});
        // Leaves the pause before the game-over panel is brought up by a direct call.
        ASSERT_TRUE(game.Tap("Player/HUD/Pause/Resume")) << screen.name;

        game.Hud()->GameOverScreen(true);
        on.ExpectFitsAndFingerSized(
            screen, {"Player/HUD/Game Over", "Player/HUD/Game Over/Respawn", "Player/HUD/Game Over/Menu"});
    }
}

TEST(UiLayout, TheCourseListTheCourseHudAndTheResultPanelFitTheSafeAreaOnEveryScreen)
{
    const std::vector<Screen> screens{
        {"desktop window", {1280.0f, 720.0f}},
        {"phone held upright", {390.0f, 844.0f}, 0.0f, 47.0f, 0.0f, 34.0f},
        {"phone on its side", {844.0f, 390.0f}, 47.0f, 0.0f, 47.0f, 21.0f},
        {"small phone held upright", {375.0f, 667.0f}, 0.0f, 20.0f, 0.0f, 0.0f},
    };
    std::string error;
    // Loaded once and replayed on each screen, so differences between screens come from the layout
    // and not from the run.
    const std::optional<InputScript> route =
        InputScript::Load(SourcePath("Assets/Courses/FirstSteps.input.json"), error);
    ASSERT_TRUE(route) << error;
    for (const Screen& screen : screens)
    {
        GameOnScreen on(screen);
        GameLoop& game = *on.game;
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses")) << screen.name;
        on.ExpectFitsAndFingerSized(screen, {"Menu/Course List", "Menu/Course List/Course 1",
                                             "Menu/Course List/Course 4", "Menu/Course List/Back"});
        ASSERT_TRUE(game.Tap("Menu/Course List/Course 1")) << screen.name;
        // Stops partway through the route, while time, split and restart are on the screen. The 7
        // seconds run further down let the route play on, so the result panel has to be up by 8.6
        // seconds.
        game.Play(*route, 1.6f);
        on.ExpectFitsAndFingerSized(
            screen, {"Course HUD/Play/Time", "Course HUD/Play/Split", "Course HUD/Play/Restart"});
        // The course HUD and the player's HUD are separate trees shown together, so fitting the
        // safe area one by one does not keep them apart.
        EXPECT_FALSE(Overlap(on.Rect("Course HUD/Play/Restart"), on.Rect("Player/HUD/Play/Pause Button")))
            << screen.name;
        EXPECT_FALSE(Overlap(on.Rect("Course HUD/Play/Time"), on.Rect("Player/HUD/Play/Height")))
            << screen.name;
        game.Run(7.0f);
        ASSERT_TRUE(game.IsShown("Course HUD/Result")) << screen.name;
        on.ExpectFitsAndFingerSized(screen, {"Course HUD/Result", "Course HUD/Result/Retry",
                                             "Course HUD/Result/Next Course", "Course HUD/Result/Menu"});
    }
}

TEST(UiLayout, TheDesktopWindowShowsTheLayoutAsWrittenAndALargerScreenGrowsIt)
{
    struct Row
    {
        Screen screen;
        float scale;
    };
    // The scale is the screen's size over 1280 by 720: 1920 / 1280 and 1080 / 720 both give 1.5,
    // so the 320 by 60 button becomes 480 by 90, and at 3 it becomes 960 by 180.
    for (const Row& row :
         {Row{{"desktop window", {1280.0f, 720.0f}}, 1.0f},
          Row{{"full HD desktop", {1920.0f, 1080.0f}}, 1.5f}, Row{{"4K desktop", {3840.0f, 2160.0f}}, 3.0f}})
    {
        GameOnScreen on(row.screen);
        const UiRect button = on.Rect("Menu/Main Menu/Singleplayer");
        EXPECT_FLOAT_EQ(button.Size().x, 320.0f * row.scale) << row.screen.name;
        EXPECT_FLOAT_EQ(button.Size().y, 60.0f * row.scale) << row.screen.name;
    }
}

TEST(UiLayout, MenuAndHudFollowTheSafeAreaWhenItChangesAfterTheLevelHasLoaded)
{
    // The order of a scripted run with --safe-area, a phone turned in the hand, and a browser that reports
    // new insets: the level (menu and HUD fitters included) exists before the safe area it must follow.
    const Screen upright{"phone held upright", {390.0f, 844.0f}, 0.0f, 47.0f, 0.0f, 34.0f};
    // Turning swaps width and height and moves the insets to other edges: 47 on the left and right
    // and 21 at the bottom leave 750 by 369 of the 844 by 390.
    const Screen sideways{"phone on its side", {844.0f, 390.0f}, 47.0f, 0.0f, 47.0f, 21.0f};
    GameOnScreen on({"phone before its safe area is known", {390.0f, 844.0f}});
    GameLoop& game = *on.game;
    // Repeats what the constructor does, but on a game that is already running. The frame at the
    // end is needed for the fitters to pick up the new insets before anything is measured.
    const auto turnTo = [&](const Screen& screen)
    {
        on.ui.BeginFrame(screen.size, GameLoop::Frame);
        on.ui.EndFrame();
        on.ui.SetSafeAreaInsets(screen.left, screen.top, screen.right, screen.bottom);
        game.Run(GameLoop::Frame);
    };
    const auto menuTouchesTheSafeArea = [&](const Screen& screen)
    {
        const UiRect menu = on.Rect("Menu");
        EXPECT_TRUE(Near(menu, on.SafeRect())) << screen.name << ": the menu is fitted to " << Describe(menu);
    };

    turnTo(upright);
    menuTouchesTheSafeArea(upright);
    on.ExpectFitsAndFingerSized(upright, {"Menu/Main Menu/Singleplayer", "Menu/Main Menu/Quit"});
    turnTo(sideways);
    menuTouchesTheSafeArea(sideways);
    on.ExpectFitsAndFingerSized(sideways, {"Menu/Main Menu/Singleplayer", "Menu/Main Menu/Quit"});

    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    ASSERT_NE(game.Player(), nullptr);
    // The screen is still sideways here, so the first entry is a real turn too. Coming back to
    // upright at the end shows that the fit is worked out afresh and does not build up from turn
    // to turn.
    for (const Screen& screen : {upright, sideways, upright})
    {
        turnTo(screen);
        EXPECT_TRUE(Near(on.Rect("Player/HUD"), on.SafeRect()))
            << screen.name << ": the HUD is fitted to " << Describe(on.Rect("Player/HUD"));
        on.ExpectFitsAndFingerSized(screen, {"Player/HUD/Play/Height", "Player/HUD/Play/Pause Button"});
    }
}

TEST(UiLayout, TouchControlsFitTheSafeAreaFingerSizedWithFittedLabelsAndNothingOverlappingOnEveryScreen)
{
    // Kept outside the loop so that the ratios from the first screen are there to compare the
    // later ones with.
    std::map<std::string, float> desktopWordToCircle;
    for (const Screen& screen : LayoutScreens())
    {
        GameOnScreen on(screen);
        GameLoop& game = *on.game;
        // The finger on Singleplayer shows the touch controls, as on a phone.
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << screen.name;
        ASSERT_NE(game.Player(), nullptr) << screen.name;
        Mover& mover = *game.Player()->GetComponent<Mover>();
        const auto expectLaidOut = [&](const char* state)
        {
            const std::vector<Shown> shown = ShownDuringPlay(game);
            for (size_t index = 0; index < shown.size(); ++index)
            {
                const Shown& item = shown[index];
                EXPECT_TRUE(Inside(item.rect, on.SafeRect()))
                    << screen.name << ", " << state << ": " << item.path << " at " << Describe(item.rect);
                if (item.round)
                {
                    EXPECT_GE(item.rect.Size().x, FingerSize)
                        << screen.name << ", " << state << ": " << item.path;
                }
                // Starting at index + 1 tests each pair once and no item against itself.
                for (size_t other = index + 1; other < shown.size(); ++other)
                {
                    EXPECT_FALSE(Overlap(item, shown[other]))
                        << screen.name << ", " << state << ": " << item.path << " at " << Describe(item.rect)
                        << " overlaps " << shown[other].path << " at " << Describe(shown[other].rect);
                }
            }
            for (const Shown& item : shown)
            {
                // This prefix fits only the controls. A HUD entry already holds a full path and
                // finds nothing here, and the stick has no UIVirtualButton, so both are skipped
                // below.
                const GameObject* object = game.Find("Player/Touch Controls/" + item.path);
                const UIVirtualButton* button =
                    object != nullptr ? object->GetComponent<UIVirtualButton>() : nullptr;
                if (button == nullptr)
                {
                    continue;
                }
                // Measured at the scale the label is drawn with. It may fill the LabelRoom share
                // of the circle's width, plus half a pixel for rounding.
                const float width = UiCanvas::TextSize(button->label, button->LabelScale()).x;
                EXPECT_LE(width, item.rect.Size().x * UIVirtualButton::LabelRoom + 0.5f)
                    << screen.name << ": the word on " << item.path << " leaves its circle";
                // The desktop window comes first: its words set how large each is to its circle.
                const float wordToCircle = button->LabelScale() / item.rect.Size().x;
                // The try_emplace stores a ratio only the first time a button is seen and
                // otherwise hands back the stored one, so the first screen compares with itself
                // and passes. A scale of 2 on a circle of 100 stores 0.02; on a circle of 150 the
                // 2 percent margin then allows 2.94 to 3.06.
                const auto [desktop, first] = desktopWordToCircle.try_emplace(item.path, wordToCircle);
                EXPECT_NEAR(wordToCircle, desktop->second, desktop->second * 0.02f)
                    << screen.name << ": the word on " << item.path << " does not scale with its circle";
            }
        };

        // On foot in the Open Block's south grab zone: every button of the ground shows.
        mover.SetPosition({-12.0f, 0.0f, 70.7f});
        game.Run(0.5f);
        // The layout check skips hidden buttons, so without these two it could pass on a
        // half-empty screen.
        ASSERT_TRUE(game.IsShown("Player/Touch Controls/Interact Button")) << screen.name;
        ASSERT_TRUE(game.IsShown("Player/Touch Controls/Crawl Button")) << screen.name;
        expectLaidOut("on foot in a grab zone");

        // Hanging from the tutorial wall: Drop instead of the ground's buttons.
        game.Player()->Node().SetRotation(Quat::LookRotation({1.0f, 0.0f, 0.0f}));
        mover.SetPosition({11.4f, 0.0f, -15.0f});
        game.Run(0.5f);
        InputScript::Step jump;
        jump.time = game.GetScene().Clock().TimePrecise();
        jump.actions.jump = true;
        jump.actions.move = {1.0f, 0.0f};
        InputScript::Step hang;
        // This step has no actions set, so it lets go of both stick and Jump a tenth of a second
        // after the press, and the character is left hanging still.
        hang.time = jump.time + 0.1;
        game.runner.SetInput(InputScript({jump, hang}));
        game.Run(1.0f);
        ASSERT_TRUE(game.IsShown("Player/Touch Controls/Drop Button")) << screen.name;
        EXPECT_FALSE(game.IsShown("Player/Touch Controls/Crouch Button")) << screen.name;
        expectLaidOut("hanging");
    }
}
