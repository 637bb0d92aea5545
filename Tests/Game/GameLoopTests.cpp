/*
 * Plays whole sessions of the game through its own buttons, with no render system attached, and
 * checks which panels are showing, what the labels say, where the player stands and whether an ad
 * is up. A test builds a GameLoop, which opens on the menu, and most go on to Singleplayer by a
 * tap or through StartSingleplayer. The rest is a chain of taps and stretches of game clock, where
 * each step relies on the state the one before it left. The player is looked up again after a
 * respawn, because a new object takes the old one's place.
 */
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Player/Tutorial.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIText.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Support/Stepping.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace hh;
using namespace hh::test;

namespace
{

const char* const MenuPanel = "Menu/Main Menu";
const char* const CharacterPanel = "Menu/Character Menu";
const Vec3 FirstSpawnPoint{0.0f, 0.0f, -15.0f};
/// The network manager's spawn radius, and a little for the drop onto the ground.
constexpr float SpawnReach = 10.0f * 1.5f + 0.5f;

// Looks the label up on each call and expects it to exist; there is no check for a missing object.
std::string StatusText(GameLoop& game)
{
    return game.Find("Menu/Status")->GetComponent<UIText>()->text;
}

// Height is left out, so a player still dropping to the ground or standing on a slope measures the
// same as one at the spawn point's level.
float HorizontalDistance(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, 0.0f, a.z - b.z).Length();
}

/// Drops the character into the pit, whose floor lies below the height that kills.
void FallIntoThePit(GameLoop& game)
{
    game.Player()->Node().SetPosition({-34.0f, 0.5f, 0.0f});
    game.Run(3.0f);
}

/// Menu, Singleplayer and a spawned player with its HUD showing the height.
void StartSingleplayer(GameLoop& game)
{
    // Must be called with the game on its menu and nobody spawned. A failed ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_TRUE(game.IsShown(MenuPanel));
    ASSERT_TRUE(game.IsShown(CharacterPanel));
    ASSERT_EQ(game.Player(), nullptr) << "the game opens on the menu, with nobody in the park";
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_FALSE(game.IsShown(MenuPanel));
    EXPECT_FALSE(game.IsShown(CharacterPanel));
    EXPECT_TRUE(game.IsShown("Menu/Status")) << "the status label lies outside the panels";
    ASSERT_NE(game.Player(), nullptr);
    // SpawnReach comes to 10 x 1.5 + 0.5 = 15.5, measured from the first spawn point.
    EXPECT_LT(HorizontalDistance(game.Player()->Node().Position(), FirstSpawnPoint), SpawnReach);
    // Gives the player time to land, so that the height label reads a settled 0 m.
    game.Run(1.0f);
    EXPECT_TRUE(game.IsShown("Player/HUD/Play"));
    EXPECT_FALSE(game.IsShown("Player/HUD/Pause"));
    EXPECT_FALSE(game.IsShown("Player/HUD/Game Over"));
    EXPECT_EQ(game.Find("Player/HUD/Play/Height")->GetComponent<UIText>()->text, "0 m");
}

/// Holds the stick for that long (the camera looks north, so [0, -1] walks south).
void ScriptedWalk(GameLoop& game, Vec2 stick, float seconds, float frame)
{
    // The script has one step and no release, so the stick stays as given until other input
    // replaces it. Calling again with a zero stick is how a walk is stopped.
    InputScript::Step walk;
    walk.time = game.GetScene().Clock().TimePrecise();
    walk.actions.move = stick;
    game.runner.SetInput(InputScript({walk}));
    game.Run(seconds, frame);
}

} // namespace

TEST(GameLoop, MenuSingleplayerDeathRespawnAfterTheRewardedAdPauseAndBackToTheMenu)
{
    GameLoop game("whole-loop");
    game.Run(1.0f); // the ads load
    StartSingleplayer(game);
    FallIntoThePit(game);
    EXPECT_TRUE(game.IsShown("Player/HUD/Game Over")) << "the death notice brings the game-over panel";
    EXPECT_FALSE(game.IsShown("Player/HUD/Play"));

    GameObject* const dead = game.Player();
    // The id is kept because the respawn replaces the player object; comparing ids needs no access
    // to the old one.
    const uint64_t deadId = dead->Id();
    ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Respawn"));
    EXPECT_TRUE(game.adNetwork.IsShowingAd());
    EXPECT_EQ(game.Player()->Id(), deadId) << "no respawn before the reward is earned";
    // The full length of the rewarded ad from the same settings file the game was started with,
    // and half a second for the reward and the respawn.
    game.Run(GameAdSettings().rewardedSeconds + 0.5f);
    ASSERT_NE(game.Player(), nullptr);
    EXPECT_NE(game.Player()->Id(), deadId) << "the old player is gone, a new one has come";
    // Guards against a respawn that adds a new player and leaves the dead one in the scene.
    EXPECT_EQ(game.GetScene().FindAllWithTag("Player").size(), 1u);
    EXPECT_LT(HorizontalDistance(game.Player()->Node().Position(), FirstSpawnPoint), SpawnReach);
    EXPECT_TRUE(game.IsShown("Player/HUD/Play")) << "the HUD shown is the new player's";
    EXPECT_FALSE(game.IsShown("Player/HUD/Game Over"));

    game.Run(1.0f); // the next ads load
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    EXPECT_TRUE(game.IsShown("Player/HUD/Pause"));
    EXPECT_FALSE(game.IsShown("Player/HUD/Play"));
    ASSERT_TRUE(game.adNetwork.IsShowingAd());
    EXPECT_EQ(game.adNetwork.ShowingKind(), AdKind::Interstitial);
    // While the ad is up it takes the taps, so the pause panel's Menu button could not be pressed.
    game.adNetwork.CloseShowingAd();
    game.Run(0.5f);

    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Menu"));
    game.Run(0.1f);
    EXPECT_EQ(game.Player(), nullptr);
    EXPECT_TRUE(game.IsShown(MenuPanel));
    EXPECT_TRUE(game.IsShown(CharacterPanel));
    ASSERT_TRUE(game.adNetwork.IsShowingAd()) << "the way back to the menu shows an interstitial";
    // Tap answers true because the button is active in the scene; it does not know about the ad
    // above it. Whether the press got through shows in the missing player on the next line.
    EXPECT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_EQ(game.Player(), nullptr) << "the menu beneath the ad takes no tap";
    game.adNetwork.CloseShowingAd();
    // No extra frames are needed after closing the ad, as Tap itself runs four.
    EXPECT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << "the menu works again";
    EXPECT_NE(game.Player(), nullptr);
}

TEST(GameLoop, WithNoRewardedAdReadyRespawnWaitsAndTheMenuStillWorks)
{
    GameLoop::Options noFill;
    // With a fill rate of zero no request is answered with an ad, so the respawn button has
    // nothing to show.
    noFill.ads.fillRate = 0.0f;
    GameLoop game("no-ads", noFill);
    game.Run(1.0f);
    StartSingleplayer(game);
    FallIntoThePit(game);
    ASSERT_TRUE(game.IsShown("Player/HUD/Game Over"));
    const uint64_t deadId = game.Player()->Id();

    EXPECT_EQ(game.Find("Player/HUD/Game Over/Hint")->GetComponent<UIText>()->text, "Watch an ad to respawn");
    ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Respawn"));
    game.Run(2.0f);
    EXPECT_FALSE(game.adNetwork.IsShowingAd());
    // The same id means that the dead player is still there and that no respawn was given away
    // without an ad.
    EXPECT_EQ(game.Player()->Id(), deadId);
    EXPECT_TRUE(game.IsShown("Player/HUD/Game Over")) << "the player may press respawn again, or leave";
    EXPECT_EQ(game.Find("Player/HUD/Game Over/Hint")->GetComponent<UIText>()->text, PlayerUI::NoAdReadyText)
        << "and is told why nothing happened";

    ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Menu"));
    game.Run(0.1f);
    EXPECT_EQ(game.Player(), nullptr);
    EXPECT_TRUE(game.IsShown(MenuPanel));
    EXPECT_TRUE(game.IsShown(CharacterPanel));
    EXPECT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_NE(game.Player(), nullptr);
}

TEST(GameLoop, TheStatusLabelShowsTheManagersTextsAndEmptiesAfterTheSpawn)
{
    GameLoop game("status");
    // The text is sent straight through the manager's event, which tests the label's subscription
    // without a connection.
    NetworkManager::instance->onInfoUpdate.Invoke("Wait, connecting..");
    EXPECT_EQ(StatusText(game), "Wait, connecting..");
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_EQ(StatusText(game), "") << "the spawn's empty status text empties the label";
    // Sent after the spawn's own status text, so this is the last text the label has when the menu
    // returns.
    NetworkManager::instance->onInfoUpdate.Invoke("kept");
    // No time is given for ads to load before this; an ad over the pause panel would take the tap
    // on Menu.
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Menu"));
    EXPECT_TRUE(game.IsShown(MenuPanel));
    EXPECT_EQ(StatusText(game), "kept") << "back at the menu the label keeps its last text";
}

TEST(GameLoop, QuitAskedAndConfirmedHidesThePanelsAndEndsTheGame)
{
    GameLoop game("quit");
    // The first tap only opens the confirmation; the second, on the confirmation's own button,
    // asks the game to quit.
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Quit"));
    ASSERT_TRUE(game.Tap("Menu/Quit Confirm/Quit"));
    EXPECT_FALSE(game.IsShown(MenuPanel));
    EXPECT_FALSE(game.IsShown(CharacterPanel));
    // The scene records the request and the test reads it there; the process itself runs on.
    EXPECT_TRUE(game.GetScene().IsQuitRequested());
}

TEST(GameLoop, AModeButtonHidesBothPanelsBeforeTheFirstStatusText)
{
    GameLoop game("first-status");
    std::vector<bool> panelsAtFirstText;
    NetworkManager::instance->onInfoUpdate.Add(
        &panelsAtFirstText, 1,
        [&](const std::string&)
        {
            // Records the panels at the first text alone; later texts find the list filled and
            // leave it as it is.
            if (panelsAtFirstText.empty())
            {
                panelsAtFirstText = {game.IsShown(MenuPanel), game.IsShown(CharacterPanel)};
            }
        });
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    // Had no text come at all, the list would be empty and differ from two false values, so this
    // also proves that a text was sent.
    EXPECT_EQ(panelsAtFirstText, (std::vector<bool>{false, false}));
}

TEST(GameLoop, OnlineStartsThatCannotReachTheServerReturnToTheMenuAndSaySo)
{
    for (const char* button : {"Menu/Main Menu/Join Random", "Menu/Main Menu/Creative"})
    {
        GameLoop::Options unreachable;
        // A port nobody listens on: the connection attempt fails.
        unreachable.server = "127.0.0.1:9";
        // A new game for each button, so the second attempt does not start from what the first
        // left behind.
        GameLoop game("unreachable", unreachable);
        ASSERT_TRUE(game.Tap(button));
        // The connection gives up on the wall clock, not the game's.
        hh::test::StepUntilDeadline(
            15.0,
            [&]
            {
                game.Run(GameLoop::Frame);
                // Frames run faster than real time here; the short sleep lets the wall clock move
                // on without spinning through a great many frames.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            },
            [&] { return StatusText(game) != "Wait, connecting.."; });
        // The wait ends on a changed text or on its 15 second limit; if the limit came first, the
        // checks from here on report it.
        EXPECT_TRUE(game.IsShown(MenuPanel)) << button << ": no dead end, the menu is back";
        EXPECT_TRUE(game.IsShown(CharacterPanel)) << button;
        EXPECT_EQ(StatusText(game), "Disconnected from the game server. No internet connection.") << button;
        EXPECT_EQ(game.Player(), nullptr) << button;
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << button;
        EXPECT_NE(game.Player(), nullptr) << button << ": and Singleplayer plays";
    }
}

TEST(GameLoop, TheTutorialRunWritesThePreferenceAndTheNextRespawnAndLaunchUseTheSecondSpawnPoint)
{
    const Vec3 secondSpawnPoint{20.0f, 0.0f, -20.0f};
    {
        // This game must be gone before the second one is built: its destructor clears the folder
        // held in NetworkManager, which the second launch sets for itself.
        GameLoop game("tutorial-run");
        game.Run(1.0f);
        StartSingleplayer(game);
        ASSERT_TRUE(game.IsShown("Tutorial"));
        for (const char* point : {"Tutorial/Walk Point", "Tutorial/Jump Point", "Tutorial/Grab Point",
                                  "Tutorial/Shimmy Point", "Tutorial/Climb Point"})
        {
            ASSERT_TRUE(game.IsShown(point)) << point << " is the checkpoint to reach now";
            // Puts the player just above the checkpoint instead of walking there. The loop follows
            // the tutorial's order, as a point has to be showing before it is reached.
            game.Player()->Node().SetPosition(game.Find(point)->Node().Position() + Vec3(0.0f, 0.1f, 0.0f));
            game.Run(0.5f);
            EXPECT_FALSE(game.IsShown(point)) << point << " is done once touched";
        }
        game.Run(Tutorial::ConfirmationSeconds);
        EXPECT_FALSE(game.IsShown("Tutorial"));
        // Read through a new Prefs object on the test's folder, and not from the running game, to
        // see that the value was stored.
        EXPECT_EQ(Prefs(game.prefsFolder).GetInt("Tutorial"), 1);
        EXPECT_TRUE(NetworkManager::instance->isTutorialCompleted);

        FallIntoThePit(game);
        ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Respawn"));
        game.Run(GameAdSettings().rewardedSeconds + 0.5f);
        ASSERT_NE(game.Player(), nullptr);
        EXPECT_LT(HorizontalDistance(game.Player()->Node().Position(), secondSpawnPoint), SpawnReach);
    }
    GameLoop::Options sameDataFolder;
    // The same name in the same process gives the same folder, and without clearing it the second
    // launch finds the finished tutorial.
    sameDataFolder.clearPrefs = false;
    GameLoop secondLaunch("tutorial-run", sameDataFolder);
    EXPECT_FALSE(secondLaunch.IsShown("Tutorial")) << "the second launch starts with the tutorial gone";
    ASSERT_TRUE(secondLaunch.Tap("Menu/Main Menu/Singleplayer"));
    ASSERT_NE(secondLaunch.Player(), nullptr);
    EXPECT_LT(HorizontalDistance(secondLaunch.Player()->Node().Position(), secondSpawnPoint), SpawnReach);
}

TEST(GameLoop, TheLiftCarriesThePlayerUpAndStepsOntoTheTowerLetItGo)
{
    // Three frame lengths, because attaching, riding and letting go must not depend on the frame
    // rate: the first half second takes 15, 30 or 60 frames.
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f})
    {
        GameLoop game("lift");
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
        GameObject* player = game.Player();
        const GameObject* lift = game.Find("Lift");
        // Starts 0.3 m above the lift, so the player drops onto it and the landing is what
        // attaches him.
        player->Node().SetPosition(lift->Node().Position() + Vec3(0.0f, 0.3f, 0.0f));
        game.Run(0.5f, frame);
        ASSERT_EQ(player->Node().Parent(), &lift->Node()) << "standing on the lift attaches the player";
        // Half a round trip: the lift is at the top, 2.5 m up.
        game.Run(4.5f, frame);
        // The player's origin rides about 0.15 m above the lift's; a larger gap would mean sinking
        // in or being left behind on the way up.
        EXPECT_NEAR(player->Node().Position().y, lift->Node().Position().y + 0.15f, 0.1f)
            << "1/" << 1.0f / frame;
        // The lift's 2.5 m and the 0.15 m above it put the player near 2.65 m, well over this
        // bound.
        EXPECT_GT(player->Node().Position().y, 2.4f) << "1/" << 1.0f / frame;
        // Walking south onto the tower's top: the first touch of it lets go of the lift.
        ScriptedWalk(game, {0.0f, -1.0f}, 0.6f, frame);
        // Lets go of the stick and gives the player half a second to come to rest before the
        // height is checked.
        ScriptedWalk(game, {0.0f, 0.0f}, 0.5f, frame);
        EXPECT_EQ(player->Node().Parent(), nullptr) << "1/" << 1.0f / frame;
        EXPECT_NEAR(player->Node().Position().y, 3.0f, 0.1f) << "on the tower, 1/" << 1.0f / frame;
    }
}
