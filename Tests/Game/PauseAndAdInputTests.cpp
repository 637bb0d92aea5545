/*
 * Plays the whole game on several screens through GameOnScreen and checks who gets the input: the
 * player, the menu, the pause panel or an ad. Most checks compare the player's position and the
 * camera's yaw before and after the same stretch of walking, looking and swiping. Tests about
 * pausing and quitting switch the ads off with NoAds, so that no interstitial covers the panels,
 * while the ad tests keep the default options and first give the ads time to load.
 */
#include "Apps/handhold/GameStart.h"
#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Ads/TestAdView.h"
#include "Tests/Game/GameOnScreen.h"

#include <gtest/gtest.h>

using namespace hh;
using namespace hh::test;

namespace
{

// A fill rate of zero leaves the network with no ad to show, so a tap on the pause button leads
// straight to the pause panel.
GameLoop::Options NoAds()
{
    GameLoop::Options options;
    options.ads.fillRate = 0.0f;
    return options;
}

} // namespace

TEST(PauseAndAdInput, EscapePausesThePlayerWhoThenTakesNoInputAndEscapeAgainResumes)
{
    for (const Screen& screen : Screens)
    {
        SCOPED_TRACE(screen.name);
        GameOnScreen on(screen, "pause-ads", NoAds());
        GameLoop& game = *on.game;
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
        game.Run(1.0f); // the player lands

        on.PressEscape();
        ASSERT_TRUE(game.IsShown("Player/HUD/Pause")) << "Escape in play opens the pause panel";
        EXPECT_FALSE(game.GetScene().IsQuitRequested()) << "and does not quit";
        const Vec3 pausedAt = on.Position();
        const float pausedYaw = on.Yaw();
        on.WalkLookAndSwipe(2.0f);
        // The position may drift by up to 5 cm, but the yaw below has to be exactly the same.
        EXPECT_LT((on.Position() - pausedAt).Length(), 0.05f)
            << "keys and fingers do not move a paused player";
        EXPECT_EQ(on.Yaw(), pausedYaw) << "nor turn the camera";

        on.PressEscape();
        EXPECT_FALSE(game.IsShown("Player/HUD/Pause")) << "Escape again resumes";
        // The same input as under the pause now has to move the player by more than a metre, which
        // shows that the stillness before came from the pause and not from input that did nothing.
        on.WalkLookAndSwipe(1.0f);
        EXPECT_GT((on.Position() - pausedAt).Length(), 1.0f) << "and the player walks again";
        EXPECT_NE(on.Yaw(), pausedYaw);

        ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
        ASSERT_TRUE(game.IsShown("Player/HUD/Pause"));
        // Taken anew, since the player has walked away from pausedAt in the meantime.
        const Vec3 pausedByButton = on.Position();
        on.WalkLookAndSwipe(1.0f);
        EXPECT_LT((on.Position() - pausedByButton).Length(), 0.05f) << "the pause button pauses as well";
        ASSERT_TRUE(game.Tap("Player/HUD/Pause/Resume"));
        EXPECT_FALSE(game.IsShown("Player/HUD/Pause"));
    }
}

TEST(PauseAndAdInput, TheBrowsersPauseRequestPausesOnlyAGameInPlay)
{
    GameOnScreen on(Screens[1], "pause-ads", NoAds());
    GameLoop& game = *on.game;
    EXPECT_FALSE(RequestPause(game.GetScene())) << "nothing to pause on the menu";
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_TRUE(RequestPause(game.GetScene()));
    EXPECT_TRUE(game.IsShown("Player/HUD/Pause"));
    // RequestPause answers whether the game is paused after the call, not whether this call paused
    // it. A second request therefore answers true and must not act as a toggle the way Escape
    // does.
    EXPECT_TRUE(RequestPause(game.GetScene())) << "a second request keeps it paused";
    EXPECT_TRUE(game.IsShown("Player/HUD/Pause"));
    // The panel is put up directly, so the test needs no fall and no wait for the death. The pause
    // panel was open until now, and the request must not bring it back.
    game.Hud()->GameOverScreen(true);
    EXPECT_FALSE(RequestPause(game.GetScene())) << "a game that is over stays on its panel";
    EXPECT_TRUE(game.IsShown("Player/HUD/Game Over"));
}

TEST(PauseAndAdInput, TheBrowsersPauseShowsNoAdForNobodyAsksForItAndNobodySeesIt)
{
    GameOnScreen on(Screens[1], "pause-no-ad");
    GameLoop& game = *on.game;
    game.Run(1.0f); // the ads load
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    game.Run(1.0f);
    ASSERT_TRUE(RequestPause(game.GetScene()));
    // Half a second gives an ad that is shown late the time to appear before its absence is
    // checked.
    game.Run(0.5f);
    EXPECT_FALSE(game.adNetwork.IsShowingAd());
    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Resume")) << "the pause panel is on top, and Resume works";
    // The counter-check: an ad was ready all along, so its absence above was due to the way the
    // pause came about and not to an empty network.
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    EXPECT_TRUE(game.adNetwork.IsShowingAd()) << "the player's own pause still brings its interstitial";
}

TEST(PauseAndAdInput, QuitAsksFirstAndEscapeOnTheMenuAsksTooOrGoesBack)
{
    for (const Screen& screen : Screens)
    {
        SCOPED_TRACE(screen.name);
        GameOnScreen on(screen, "pause-ads", NoAds());
        GameLoop& game = *on.game;
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Quit"));
        EXPECT_FALSE(game.GetScene().IsQuitRequested()) << "Quit asks first";
        EXPECT_TRUE(game.IsShown("Menu/Quit Confirm"));
        EXPECT_FALSE(game.IsShown("Menu/Main Menu"));
        ASSERT_TRUE(game.Tap("Menu/Quit Confirm/Stay"));
        EXPECT_TRUE(game.IsShown("Menu/Main Menu"));
        EXPECT_FALSE(game.IsShown("Menu/Quit Confirm"));

        // Escape goes back and forth between the menu and the question, and neither press may
        // count as the answer to quit.
        on.PressEscape();
        EXPECT_TRUE(game.IsShown("Menu/Quit Confirm")) << "Escape on the menu asks whether to quit";
        on.PressEscape();
        EXPECT_TRUE(game.IsShown("Menu/Main Menu")) << "and Escape again goes back";
        EXPECT_FALSE(game.GetScene().IsQuitRequested());

        ASSERT_TRUE(game.Tap("Menu/Main Menu/Quit"));
        ASSERT_TRUE(game.Tap("Menu/Quit Confirm/Quit"));
        // Quitting is only a request kept in the scene, so the scene can still be asked about its
        // panels afterwards.
        EXPECT_TRUE(game.GetScene().IsQuitRequested());
        EXPECT_FALSE(game.IsShown("Menu/Quit Confirm"));
    }
}

TEST(PauseAndAdInput, WhereTheGameCannotQuitTheMenuOffersNoQuit)
{
    GameOnScreen on(Screens[1], "pause-ads", NoAds());
    GameLoop& game = *on.game;
    // Called while the menu is already on show and checked without running a frame, so the button
    // has to go at once.
    SetQuitAllowed(game.GetScene(), false);
    EXPECT_FALSE(game.IsShown("Menu/Main Menu/Quit"));
    on.PressEscape();
    EXPECT_FALSE(game.IsShown("Menu/Quit Confirm"));
    EXPECT_TRUE(game.IsShown("Menu/Main Menu"));
}

TEST(PauseAndAdInput, WhileAnAdShowsItAloneTakesFingersKeysAndLookAndTheButtonsBeneathDoNothing)
{
    for (const Screen& screen : Screens)
    {
        SCOPED_TRACE(screen.name);
        GameOnScreen on(screen, "pause-ads");
        GameLoop& game = *on.game;
        game.Run(1.0f); // the ads load
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
        game.Run(1.0f);
        game.Player()->Node().SetPosition({-34.0f, 0.5f, 0.0f}); // into the pit
        game.Run(3.0f);
        ASSERT_TRUE(game.IsShown("Player/HUD/Game Over"));
        // The respawn brings a player with a new id, so comparing ids tells whether the dead
        // player is still the one in the scene.
        const uint64_t deadId = game.Player()->Id();

        ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Respawn"));
        ASSERT_TRUE(game.adNetwork.IsShowingAd());
        const float yaw = on.Yaw();
        on.WalkLookAndSwipe(1.0f);
        EXPECT_EQ(on.Yaw(), yaw) << "look keys and the look zone do not turn the camera under an ad";
        // Tap answers true here although the button does nothing, so its answer does not show that
        // the button reacted. The unchanged id below does.
        ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Menu"));
        EXPECT_EQ(game.Player()->Id(), deadId) << "the menu button beneath the ad takes no tap";
        on.PressEscape();
        EXPECT_FALSE(game.IsShown("Player/HUD/Pause")) << "nor does Escape reach the game";
        EXPECT_TRUE(game.adNetwork.IsShowingAd());

        // The ad has already been up during the walking above, so running its full length once
        // more is sure to go past its end.
        game.Run(GameAdSettings().rewardedSeconds);
        // Checked before the id is read, as the dead player is gone and the pointer would be
        // followed on the next line.
        ASSERT_NE(game.Player(), nullptr);
        EXPECT_NE(game.Player()->Id(), deadId) << "the ad played out and earned the respawn";
        ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button")) << "the HUD takes taps again";
        EXPECT_TRUE(game.IsShown("Player/HUD/Pause"));
    }
}

TEST(PauseAndAdInput, ATapOnTheAdsCloseButtonClosesItAndReachesNothingBeneath)
{
    GameOnScreen on(Screens[1], "pause-ads");
    GameLoop& game = *on.game;
    game.Run(1.0f);
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    ASSERT_TRUE(game.adNetwork.IsShowingAd());
    const SafeArea& screen = UiTouchInput::Of(game.GetScene()).Screen();
    const Vec2 close = TestAdView::CloseButtonRect(screen.Rect()).Center();
    // The script's steps are timed on the scene's clock, which has been running since the game
    // began, so they have to start from now and not from zero.
    const double now = game.GetScene().Clock().TimePrecise();
    InputScript::Step down;
    down.time = now;
    // The button's rectangle and the touch count y from opposite edges of the screen, so y is
    // turned over: on a screen 720 high, a centre at 30 becomes 690.
    down.touches.push_back({77, {close.x, screen.screenSize.y - close.y}, TouchPhase::Began});
    InputScript::Step up;
    // A step without touches lifts the finger. Two and a half frames fall between two frames, so
    // rounding cannot shift the release to another frame, and the four frames run below include
    // it.
    up.time = now + 2.5 * GameLoop::Frame;
    game.runner.SetInput(InputScript({down, up}));
    game.Run(4 * GameLoop::Frame);
    EXPECT_FALSE(game.adNetwork.IsShowingAd());
    EXPECT_TRUE(game.IsShown("Player/HUD/Pause")) << "the tap that closed the ad did not reach the game";
}
