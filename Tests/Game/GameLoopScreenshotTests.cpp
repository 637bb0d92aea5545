/*
 * Plays the game in a window on a virtual display, saves what is drawn as PNG files and judges the
 * pictures mostly by the share of pixels of one colour inside fixed rectangles. Open has to come
 * first in a test, since it creates both the game loop and the render system that Screenshot works
 * with. From there a test alternates between input sent through GameLoop, a stretch of game clock
 * for the screen to change, and a picture. The rectangles are tied to the window size the test
 * opened, so a change of size or layout means new rectangles.
 */
#include "Assets/Scripts/Components/CourseBests.h"
#include "Assets/Scripts/Components/CourseGhost.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Prefs.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Game/WindowMouse.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace hh;
using namespace hh::test;

namespace
{

constexpr int Width = 1280;
constexpr int Height = 720;

// Left and top are inside the rectangle, right and bottom just outside it: {20, 20, 92, 92} covers
// 72 x 72 pixels.
struct Region
{
    int left;
    int top;
    int right;
    int bottom;
};

/// Share of the region's pixels for which the test holds.
float Share(const Image& image, const Region& region, const std::function<bool(const uint8_t*)>& test)
{
    int hits = 0;
    int total = 0;
    // The right and bottom edges are cut off at the picture's own, and the total counts just the
    // pixels visited. Left and top must not be negative.
    for (int y = region.top; y < region.bottom && y < image.height; ++y)
    {
        for (int x = region.left; x < region.right && x < image.width; ++x)
        {
            hits += test(image.At(x, y)) ? 1 : 0;
            ++total;
        }
    }
    // A rectangle wholly beyond the picture has no pixels and gives 0, so a lower bound on it
    // fails while an upper bound passes.
    return total > 0 ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

// Nearly white: all three channels must be bright, so a strongly coloured pixel such as (255, 255,
// 100) does not count.
bool IsText(const uint8_t* p)
{
    return p[0] > 215 && p[1] > 215 && p[2] > 215;
}

// Dark in all three channels, with a little more room for blue: (50, 50, 65) counts, (50, 65, 50)
// does not.
bool IsPanel(const uint8_t* p)
{
    return p[0] < 60 && p[1] < 60 && p[2] < 70;
}

// Red must lead green and blue by more than 25 and green must stay below 80. So (120, 40, 40)
// counts, while a pale pink such as (240, 200, 200) does not.
bool IsGameOverRed(const uint8_t* p)
{
    return p[0] > p[1] + 25 && p[0] > p[2] + 25 && p[1] < 80;
}

/// The game loop in a window on the virtual display. The pictures go to $HANDHOLD_SCREENSHOT_DIR when it
/// is set (the README's pictures are made so), to a temporary folder otherwise.
class GameLoopScreenshots : public testing::Test
{
protected:
    // A failed assertion in here returns from Open alone, with render still null. Callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE so that the test stops there too.
    void Open(int width = Width, int height = Height)
    {
        // A prefs folder per test: ctest runs this fixture's tests side by side.
        game = std::make_unique<GameLoop>(std::string("screenshots-") +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
        WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        // The tests' rectangles are in fixed pixels, so the window must keep the size it was
        // given.
        settings.resizable = false;
        std::string error;
        render = RenderSystem::Attach(game->GetScene(), settings, error);
        ASSERT_NE(render, nullptr) << error;
        game->Run(1.0f);
    }

    Image Screenshot(const std::string& name)
    {
        const char* kept = std::getenv("HANDHOLD_SCREENSHOT_DIR");
        const std::string path = kept != nullptr ? std::string(kept) + "/" + name : pictures / name;
        // The request only marks the picture as wanted; the frame run next produces the file,
        // which can be loaded after that. A screenshot therefore also moves the game on by one
        // frame.
        render->RequestScreenshot(path);
        game->Run(GameLoop::Frame);
        EXPECT_EQ(render->LastScreenshotError(), "");
        return LoadPng(path);
    }

    // Declared before the game, so it is destroyed after it and the folder object outlives the
    // loop that draws into it.
    TemporaryDirectory pictures{"game-loop"};
    std::unique_ptr<GameLoop> game;
    RenderSystem* render = nullptr;
};

} // namespace

TEST_F(GameLoopScreenshots, MenuHudPauseAndGameOverAreDrawnInTheWindow)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Open());

    const Image menu = Screenshot("game-menu.png");
    ASSERT_EQ(menu.width, Width);
    // The two panels mirror each other about x = 640, the middle of the window: each reaches from
    // 40 to 400 pixels away from it.
    const Region mainPanel{240, 150, 600, 570};
    const Region characterPanel{680, 150, 1040, 570};
    EXPECT_GT(Share(menu, mainPanel, IsPanel), 0.5f) << "the main menu's panel left of the middle";
    EXPECT_GT(Share(menu, characterPanel, IsPanel), 0.5f) << "the character panel right of it";
    EXPECT_GT(Share(menu, mainPanel, IsText), 0.002f) << "the title and the button labels";

    ASSERT_TRUE(game->Tap("Menu/Main Menu/Singleplayer"));
    game->Run(1.0f);
    const Image play = Screenshot("game-hud.png");
    // The bound is not zero because dark parts of the park behind the menu count as panel pixels
    // too.
    EXPECT_LT(Share(play, mainPanel, IsPanel), 0.3f) << "the menu is gone";
    EXPECT_GT(Share(play, {560, 10, 720, 70}, IsText), 0.005f) << "the height label at the top";
    // Of 72 x 72 = 5184 pixels, six bright ones are enough.
    EXPECT_GT(Share(play, {20, 20, 92, 92}, IsText), 0.001f) << "the pause button's label";

    ASSERT_TRUE(game->Tap("Player/HUD/Play/Pause Button"));
    // Pausing brings up an interstitial that is drawn over the pause panel, so it has to go before
    // the picture is taken.
    game->adNetwork.CloseShowingAd();
    game->Run(0.5f);
    const Image paused = Screenshot("game-pause.png");
    const Region middle{440, 220, 840, 500};
    EXPECT_GT(Share(paused, middle, IsPanel), 0.5f) << "the pause panel";
    EXPECT_GT(Share(paused, middle, IsText), 0.002f) << "its title and buttons";

    ASSERT_TRUE(game->Tap("Player/HUD/Pause/Resume"));
    // Puts the player in the pit; the three seconds that follow cover the fall, the death and the
    // panel's appearance.
    game->Player()->Node().SetPosition({-34.0f, 0.5f, 0.0f});
    game->Run(3.0f);
    const Image over = Screenshot("game-over.png");
    EXPECT_GT(Share(over, middle, IsGameOverRed), 0.5f) << "the game-over panel";
    EXPECT_GT(Share(over, middle, IsText), 0.002f) << "its title and buttons";
}

TEST_F(GameLoopScreenshots, OnAPhoneHeldUprightTheMenuPanelsStackAndThePausePanelFitsTheWidth)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    constexpr int PhoneWidth = 390;
    constexpr int PhoneHeight = 844;
    ASSERT_NO_FATAL_FAILURE(Open(PhoneWidth, PhoneHeight));

    const Image menu = Screenshot("game-menu-phone.png");
    ASSERT_EQ(menu.width, PhoneWidth);
    // The main panel lies over the sky, where its dark face shows clearly; the character panel's text
    // shows below it.
    const Region mainPanel{40, 60, 350, 380};
    // The screen's middle is at y = 422: the main panel's rectangle ends above it at 380, this one
    // starts below it at 500.
    const Region characterPanel{40, 500, 350, 780};
    EXPECT_GT(Share(menu, mainPanel, IsPanel), 0.5f) << "the main menu's panel above the middle";
    EXPECT_GT(Share(menu, mainPanel, IsText), 0.002f) << "the title and the button labels";
    EXPECT_GT(Share(menu, characterPanel, IsText), 0.002f) << "the character panel's lines below it";
    // Strips six pixels wide along both edges, over the same rows as the main panel, catch a panel
    // that is too wide for the screen.
    EXPECT_LT(Share(menu, {0, 60, 6, 380}, IsPanel), 0.1f) << "the main panel keeps clear of the left edge";
    EXPECT_LT(Share(menu, {384, 60, 390, 380}, IsPanel), 0.1f) << "and of the right edge";

    ASSERT_TRUE(game->Tap("Menu/Main Menu/Singleplayer"));
    game->Run(1.0f);
    ASSERT_TRUE(game->Tap("Player/HUD/Play/Pause Button"));
    game->adNetwork.CloseShowingAd();
    game->Run(0.5f);
    const Image paused = Screenshot("game-pause-phone.png");
    EXPECT_GT(Share(paused, {40, 330, 350, 510}, IsPanel), 0.5f) << "the pause panel across the middle";
    EXPECT_LT(Share(paused, {0, 330, 6, 510}, IsPanel), 0.1f) << "inside the screen's width";
}

TEST_F(GameLoopScreenshots, OnAPhoneAnAdIsDrawnAboveEveryPanelAndAClickMeantForThemReachesNone)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    constexpr int PhoneWidth = 390;
    constexpr int PhoneHeight = 844;
    ASSERT_NO_FATAL_FAILURE(Open(PhoneWidth, PhoneHeight));
    ASSERT_TRUE(game->Tap("Menu/Main Menu/Singleplayer"));
    game->Run(1.0f);
    // Pausing asks for the interstitial, which comes up over the HUD, the touch controls and the pause panel
    // drawn after it in the same frame.
    ASSERT_TRUE(game->Tap("Player/HUD/Play/Pause Button"));
    ASSERT_TRUE(game->adNetwork.IsShowingAd());
    game->Run(0.2f);
    const Image ad = Screenshot("ad-over-panels-phone.png");
    // Blue has to lead red by more than 18, which tells the ad from a neutral dark panel: (20, 20,
    // 50) counts, (45, 45, 50) does not.
    const auto isAdBackdrop = [](const uint8_t* p) { return p[2] > p[0] + 18 && p[2] > 40 && p[2] < 90; };
    const Region pausePanel{40, 330, 350, 510};
    EXPECT_GT(Share(ad, pausePanel, isAdBackdrop), 0.6f) << "the ad, not the pause panel, across the middle";
    EXPECT_GT(Share(ad, {0, 700, 390, 844}, isAdBackdrop), 0.6f) << "and over the touch controls low down";

    // The window's own mouse clicks Resume beneath the ad.
    const Vec2 resume =
        game->Find("Player/HUD/Pause/Resume")->GetComponent<UIButton>()->ScreenRect().Center();
    // Both clicks go to the same point, so the ad is what makes the difference between them.
    ClickAt(*game, *render, resume);
    EXPECT_TRUE(game->IsShown("Player/HUD/Pause")) << "the click through the ad did not resume";
    EXPECT_TRUE(game->adNetwork.IsShowingAd());
    game->adNetwork.CloseShowingAd();
    game->Run(GameLoop::Frame);
    ClickAt(*game, *render, resume);
    EXPECT_FALSE(game->IsShown("Player/HUD/Pause")) << "once the ad is gone the same click resumes";
}

TEST_F(GameLoopScreenshots, ACourseShowsItsClockAndAGreenSplitInPlayAndItsResultPanelAtTheFinish)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Open());
    // A best to race: a little slower than the route at each checkpoint.
    CoursePlay& courses = *game->Find("Courses")->GetComponent<CoursePlay>();
    Prefs prefs(game->prefsFolder);
    // Offered before the course is started, so that the run has a best to compare with: 6.4 s in
    // total, 1.1 s and 3.2 s at the checkpoints.
    CourseBests(prefs).Offer(*courses.Courses().front(), 6.4, {1.1, 3.2});
    ASSERT_TRUE(game->Tap("Menu/Main Menu/Courses"));
    game->Run(0.3f);
    const Image list = Screenshot("course-list.png");
    EXPECT_GT(Share(list, {380, 120, 900, 600}, IsPanel), 0.5f) << "the course list in the middle";

    ASSERT_TRUE(game->Tap("Menu/Course List/Course 1"));
    std::string error;
    const std::optional<InputScript> route =
        InputScript::Load(SourcePath("Assets/Courses/FirstSteps.input.json"), error);
    ASSERT_TRUE(route) << error;
    // The first checkpoint comes about 1.2 s into the route.
    game->Play(*route, 1.6f);
    // About 0.4 s after the first checkpoint, while the split is still on the screen.
    const Image play = Screenshot("course-hud.png");
    EXPECT_GT(Share(play, {540, 70, 740, 126}, IsText), 0.01f) << "the clock under the height label";
    // Green must be high with red and blue low, which leaves out the white text: (100, 230, 120)
    // counts, (255, 255, 255) does not.
    EXPECT_GT(Share(play, {380, 130, 900, 170},
                    [](const uint8_t* p) { return p[1] > 200 && p[0] < 150 && p[2] < 160; }),
              0.01f)
        << "the split, green: ahead of the best";
    EXPECT_GT(Share(play, {1110, 20, 1260, 92}, IsText), 0.005f) << "the Restart button's label";

    // The script given to Play stays in force, so the route goes on from 1.6 s to its finish.
    game->Run(7.0f);
    const Image result = Screenshot("course-result.png");
    EXPECT_GT(Share(result, {420, 130, 860, 590}, IsPanel), 0.5f) << "the result panel";
    EXPECT_GT(Share(result, {420, 130, 860, 590}, IsText), 0.002f) << "its time, medal, best and buttons";
    EXPECT_EQ(game->Player()->Node().FindChild("Touch Controls")->Owner().IsActiveSelf(), false)
        << "no controls over the panel's buttons";
}

TEST_F(GameLoopScreenshots, TheBestRunsGhostIsDrawnAheadOfAPlayerWhoWaitsAtTheStart)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Open());
    std::string error;
    const std::optional<InputScript> route =
        InputScript::Load(SourcePath("Assets/Courses/FirstSteps.input.json"), error);
    ASSERT_TRUE(route) << error;
    ASSERT_TRUE(game->Tap("Menu/Main Menu/Courses"));
    ASSERT_TRUE(game->Tap("Menu/Course List/Course 1"));
    // A whole run to the finish, which gives the course a best run for the ghost to repeat.
    game->Play(*route, 9.0f);
    // The tap replaces the route's script with its own finger steps, so after Retry the player
    // stands still while the ghost runs ahead.
    ASSERT_TRUE(game->Tap("Course HUD/Result/Retry"));
    game->Run(1.3f);
    const Image withGhost = Screenshot("course-ghost.png");
    // The second picture differs from the first by the hidden ghost and one frame of game clock,
    // so the changed pixels outline the figure.
    game->Find("Course Ghost")->GetComponent<CourseGhost>()->Hide();
    const Image without = Screenshot("course-ghost-hidden.png");
    ASSERT_EQ(withGhost.pixels.size(), without.pixels.size());
    int changed = 0;
    // Four bytes to a pixel; one channel, the third, is compared, and differences of up to 12 are
    // ignored as too small to be the figure.
    for (size_t index = 0; index + 3 < withGhost.pixels.size(); index += 4)
    {
        changed += std::abs(withGhost.pixels[index + 2] - without.pixels[index + 2]) > 12 ? 1 : 0;
    }
    // The figure ahead on the route, a few metres off: a small share of the picture, and not the whole of it.
    const int total = withGhost.width * withGhost.height;
    // Of 1280 x 720 = 921600 pixels, more than 1843 and fewer than 92160 must have changed.
    EXPECT_GT(changed, total / 500) << "the translucent figure";
    EXPECT_LT(changed, total / 10) << "only the figure";
}
