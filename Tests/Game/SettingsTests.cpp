/*
 * Follows a setting along its whole path: a tap on the panel changes it, writes it to the prefs
 * folder and applies it to the running game, and the next game started on that folder reads it
 * back. The tests therefore look at the panel's text, at the prefs and at the camera or the sound.
 * The panel can be opened from the menu or from the pause, and closing it has to lead back to
 * where it was opened. The last test covers the health text on the HUD.
 */
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/UI/GameSettings.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UIText.h"
#include "Tests/Game/GameOnScreen.h"

#include <gtest/gtest.h>

using namespace hh;
using namespace hh::test;

namespace
{

// Keeps interstitials away, which would otherwise cover the pause panel that leads to the
// settings.
GameLoop::Options NoAds()
{
    GameLoop::Options options;
    options.ads.fillRate = 0.0f;
    return options;
}

// The path has to lead to an object that carries a UIText, as neither lookup is checked.
std::string Line(GameLoop& game, const std::string& path)
{
    return game.Find(path)->GetComponent<UIText>()->text;
}

} // namespace

TEST(Settings, ThePanelFromTheMenuChangesEachSettingKeepsItInThePrefsAndAppliesItAtOnce)
{
    for (const Screen& screen : Screens)
    {
        SCOPED_TRACE(screen.name);
        GameOnScreen on(screen, "settings", NoAds());
        GameLoop& game = *on.game;
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Settings"));
        ASSERT_TRUE(game.IsShown("Settings/Panel"));
        EXPECT_FALSE(game.IsShown("Menu/Main Menu")) << "the settings take the menu's place";
        game.Run(GameLoop::Frame);
        EXPECT_EQ(Line(game, "Settings/Panel/Look Speed/Value"), "Look speed: 0.40 deg/px")
            << "much slower than the camera rig's own 1.5 degrees per pixel";
        EXPECT_EQ(Line(game, "Settings/Panel/Volume/Value"), "Sound volume: 80 %");

        // One tap is one step: the look speed goes from 0.40 to 0.30 and the volume from 80 to 70
        // percent. The controls help starts switched on, so its tap turns it off.
        ASSERT_TRUE(game.Tap("Settings/Panel/Look Speed/Slower"));
        ASSERT_TRUE(game.Tap("Settings/Panel/Invert Look"));
        ASSERT_TRUE(game.Tap("Settings/Panel/Volume/Quieter"));
        ASSERT_TRUE(game.Tap("Settings/Panel/Controls Help"));
        EXPECT_EQ(Line(game, "Settings/Panel/Look Speed/Value"), "Look speed: 0.30 deg/px");
        EXPECT_EQ(game.Find("Settings/Panel/Invert Look")->GetComponent<UIButton>()->label,
                  "Invert look: on");
        // Opened from the folder while the game is still running, so the values have to be written
        // when they are changed and not only when the game ends.
        const Prefs prefs(game.prefsFolder);
        // The prefs hold whole numbers: the look speed in hundredths of a degree per pixel, so
        // 0.30 is kept as 30, and the volume in percent.
        EXPECT_EQ(prefs.GetInt("LookSensitivity"), 30);
        EXPECT_EQ(prefs.GetInt("InvertLook"), 1);
        EXPECT_EQ(prefs.GetInt("Volume"), 70);
        EXPECT_EQ(prefs.GetInt("ControlsHelp"), 0);
        EXPECT_FLOAT_EQ(AudioSystem::Of(game.GetScene()).MasterVolume(), 0.7f)
            << "the volume changes at once";

        on.PressEscape();
        EXPECT_FALSE(game.IsShown("Settings/Panel")) << "Escape closes the settings";
        EXPECT_TRUE(game.IsShown("Menu/Main Menu")) << "and the menu is back";
        EXPECT_FALSE(game.IsShown("Menu/Quit Confirm")) << "that Escape was the settings' alone";

        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
        game.Run(0.5f);
        const float yaw = on.Yaw();
        const float pitch = game.Player()->GetComponent<CameraFollow>()->TargetPitch();
        InputScript::Step look;
        look.time = game.GetScene().Clock().TimePrecise();
        look.actions.look = {10.0f, 10.0f};
        InputScript::Step rest;
        // The second step carries no look, so the movement ends within the two frames that are run
        // and the 10 pixels are not turned into more than 3 degrees.
        rest.time = look.time + 1.5 * GameLoop::Frame;
        game.runner.SetInput(InputScript({look, rest}));
        game.Run(2 * GameLoop::Frame);
        EXPECT_NEAR(on.Yaw() - yaw, 3.0f, 1e-3f) << "10 pixels at 0.3 degrees each";
        // Invert look was switched on above and turns round the pitch alone: the same 10 pixels
        // give +3 degrees of yaw and -3 of pitch.
        EXPECT_NEAR(game.Player()->GetComponent<CameraFollow>()->TargetPitch() - pitch, -3.0f, 1e-3f)
            << "and the pitch the other way round";
    }
}

TEST(Settings, FromThePauseThePanelKeepsThePlayerPausedAndBackReturnsToThePause)
{
    GameOnScreen on(Screens[2], "settings-pause", NoAds());
    GameLoop& game = *on.game;
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    game.Run(1.0f);
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Settings"));
    EXPECT_TRUE(game.IsShown("Settings/Panel"));
    EXPECT_FALSE(game.IsShown("Player/HUD/Pause"));
    const Vec3 at = on.Position();
    on.WalkLookAndSwipe(1.0f);
    EXPECT_LT((on.Position() - at).Length(), 0.05f) << "still paused under the settings";
    ASSERT_TRUE(game.Tap("Settings/Panel/Look Speed/Faster"));
    // One step up from the default of 0.40. The camera of the paused player already has the new
    // value before the panel is closed.
    EXPECT_FLOAT_EQ(game.Player()->GetComponent<CameraFollow>()->CameraSensetivity, 0.5f);
    ASSERT_TRUE(game.Tap("Settings/Panel/Back"));
    EXPECT_FALSE(game.IsShown("Settings/Panel"));
    EXPECT_TRUE(game.IsShown("Player/HUD/Pause")) << "back to the pause panel, not into play";
    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Resume"));
    on.WalkLookAndSwipe(1.0f);
    EXPECT_GT((on.Position() - at).Length(), 1.0f);
}

TEST(Settings, TheNextLaunchStartsWithTheKeptSettingsAndBringsValuesOutOfRangeBackIntoIt)
{
    {
        // The block ends the first game before the second one opens the same folder.
        GameOnScreen first(Screens[0], "settings-kept");
        Prefs prefs(first.game->prefsFolder);
        prefs.SetInt("Volume", 30);
        // Kept in hundredths, 9999 would be 99.99 degrees per pixel. It comes back as 1.5, the
        // upper limit.
        prefs.SetInt("LookSensitivity", 9999);
        // Any number but zero would be true as a plain bool, so -4 shows that the value is brought
        // back into its range first, which makes it off.
        prefs.SetInt("InvertLook", -4);
    }
    GameLoop::Options sameFolder = NoAds();
    // By default a game loop starts with its prefs cleared, which would wipe out the values
    // written above.
    sameFolder.clearPrefs = false;
    GameOnScreen second(Screens[0], "settings-kept", sameFolder);
    const GameSettings* settings = GameSettings::instance.Get();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(settings->LookSensitivity(), 1.5f) << "a look speed past the fastest is the fastest";
    EXPECT_FALSE(settings->InvertLook());
    EXPECT_TRUE(settings->ShowControlsHelp()) << "an absent setting has its default";
}

TEST(Settings, TheHudShowsHealthOnlyWhileTheCharacterIsHurt)
{
    EXPECT_EQ(PlayerUI::HealthText(100, 100), "");
    EXPECT_EQ(PlayerUI::HealthText(60, 100), "Health 60 %");
    // 1 of 150 is 0.67 percent and shows as 0, so the percentage is cut off and not rounded to the
    // nearest.
    EXPECT_EQ(PlayerUI::HealthText(1, 150), "Health 0 %");
    GameOnScreen on(Screens[1], "health", NoAds());
    GameLoop& game = *on.game;
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    game.Run(0.5f);
    EXPECT_EQ(Line(game, "Player/HUD/Play/Health"), "");
    game.Player()->GetComponent<Health>()->Damage(35);
    // The HUD writes its text during a frame, so the damage shows only after one has run.
    game.Run(GameLoop::Frame);
    EXPECT_EQ(Line(game, "Player/HUD/Play/Health"), "Health 65 %");
}
