/*
 * Checks the HUD's parts on hand-built scenes, without starting the game. The Hud fixture makes a
 * player with three panels and a label and wires them into a PlayerUI, whose calls are then judged
 * by which panels are switched on. The height tests move that same player and tick the scene,
 * since the label is written during a tick. The safe area tests need no player: they check the
 * fractions as plain arithmetic and then the fitter on an element.
 */
#include "Assets/Scripts/UI/HeightCounter.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Assets/Scripts/UI/SafeAreaFitter.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIImage.h"
#include "Engine/UI/UIText.h"
#include "Engine/UI/UiTouchInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// A HUD of three bare panels and a label, in a scene without ads or a network manager.
struct Hud
{
    // Members are initialised in the order they are declared, so the scene exists before the
    // objects made in it, and the player before the panels that become its children.
    Hud()
        : player(scene.CreateObject("Player")), play(scene.CreateObject("Play", &player)),
          pause(scene.CreateObject("Pause", &player)), gameOver(scene.CreateObject("Game Over", &player)),
          ui(player.AddComponent<PlayerUI>())
    {
        // The play panel serves as the safe area, so what PlayerUI does to safeArea is what the
        // tests read as the play panel.
        ui.safeArea = &play;
        ui.menuPause = &pause;
        ui.gameOver = &gameOver;
        ui.heightCounter = &scene.CreateObject("Height", &play).AddComponent<UIText>();
    }

    void SetPanels(bool playShown, bool pauseShown, bool gameOverShown)
    {
        play.SetActive(playShown);
        pause.SetActive(pauseShown);
        gameOver.SetActive(gameOverShown);
    }
    // Reads the panels' own flags in the order play, pause, game over, the same order as the
    // vectors in Transition.
    std::vector<bool> Panels() const
    {
        return {play.IsActiveSelf(), pause.IsActiveSelf(), gameOver.IsActiveSelf()};
    }

    Scene scene;
    GameObject& player;
    GameObject& play;
    GameObject& pause;
    GameObject& gameOver;
    PlayerUI& ui;
};

// One row of the table. The event takes the PlayerUI as a parameter because the row is run on a
// Hud that is made only inside the loop.
struct Transition
{
    const char* name;
    std::function<void(PlayerUI&)> event;
    /// What each panel (play, pause, game over) is after the event, from all shown and from all hidden;
    /// "unchanged" panels keep the state they started in.
    std::vector<bool> fromShown;
    std::vector<bool> fromHidden;
};

} // namespace

TEST(PlayerUI, PanelTransitionsFollowTheTable)
{
    // Two opposite starts tell a panel that is set from one that is left alone. ShowPause(true)
    // ends with play off both times, so it switches play off, but the game over panel ends on from
    // all shown and off from all hidden, so it is not touched.
    const std::vector<Transition> table{
        {"ShowPause(true)",
         [](PlayerUI& ui) { ui.ShowPause(true); },
         {false, true, true},
         {false, true, false}},
        {"ShowPause(false)",
         [](PlayerUI& ui) { ui.ShowPause(false); },
         {true, false, true},
         {true, false, false}},
        {"GameOverScreen(true)",
         [](PlayerUI& ui) { ui.GameOverScreen(true); },
         {false, false, true},
         {false, false, true}},
        {"GameOverScreen(false)",
         [](PlayerUI& ui) { ui.GameOverScreen(false); },
         {true, false, false},
         {true, false, false}},
        {"Show()", [](PlayerUI& ui) { ui.Show(); }, {true, true, true}, {true, false, false}},
        {"Hide()", [](PlayerUI& ui) { ui.Hide(); }, {false, false, false}, {false, false, false}},
    };
    for (const Transition& row : table)
    {
        Hud hud;
        hud.SetPanels(true, true, true);
        row.event(hud.ui);
        EXPECT_EQ(hud.Panels(), row.fromShown) << row.name << " from all shown";
        // The second start reuses the same Hud, so all three flags have to be set again to wipe
        // out what the first event left.
        hud.SetPanels(false, false, false);
        row.event(hud.ui);
        EXPECT_EQ(hud.Panels(), row.fromHidden) << row.name << " from all hidden";
    }
}

TEST(PlayerUI, PausingAndResumingLeavesTheGameOverPanelAsItWas)
{
    for (const bool gameOverShown : {false, true})
    {
        Hud hud;
        hud.SetPanels(true, false, gameOverShown);
        hud.ui.ShowPause(true);
        hud.ui.ShowPause(false);
        EXPECT_EQ(hud.gameOver.IsActiveSelf(), gameOverShown);
    }
}

TEST(PlayerUI, RespawnWithoutAnAdManagerHappensAtOnceAndHidesTheHud)
{
    Hud hud;
    // Puts the game over panel up first, so that Respawn has something to hide. No tick follows,
    // so the panels have to be gone when Respawn returns.
    hud.ui.GameOverScreen(true);
    hud.ui.Respawn();
    EXPECT_EQ(hud.Panels(), (std::vector<bool>{false, false, false}));
}

TEST(HeightCounter, TheLabelShowsTheCurrentHeightInWholeMetresNeverBelowZero)
{
    struct Case
    {
        float y;
        const char* label;
    };
    // Halves go to the even neighbour, as the label's fixed format rounds.
    const std::vector<Case> cases{{12.4f, "12 m"}, {12.6f, "13 m"}, {-3.0f, "0 m"}, {0.0f, "0 m"},
                                  {2.5f, "2 m"},   {3.5f, "4 m"},   {0.49f, "0 m"}, {250.0f, "250 m"}};
    Hud hud;
    HeightCounter& counter = hud.player.AddComponent<HeightCounter>();
    counter.playerUI = &hud.ui;
    std::vector<float> reported;
    counter.OnHeightChanged.Add(&reported, 1, [&reported](float height) { reported.push_back(height); });
    for (const Case& row : cases)
    {
        hud.player.Node().SetPosition({0.0f, row.y, 0.0f});
        // The counter takes up the new position during the tick, so the label may only be read
        // after it.
        hud.scene.Tick(1.0f / 60.0f);
        EXPECT_EQ(hud.ui.heightCounter->text, row.label) << "y = " << row.y;
        EXPECT_GE(counter.CurrentHeight(), 0.0f);
    }
    // The cases at -3 and 0 follow each other and both show 0 m, so a counter that reported only a
    // change of the shown height would come out one short of the eight.
    EXPECT_EQ(reported.size(), cases.size()) << "the height is reported every frame, changed or not";
    hud.player.Node().SetPosition({0.0f, 7.0f, 0.0f});
    hud.scene.Tick(1.0f / 60.0f);
    hud.player.Node().SetPosition({0.0f, 1.0f, 0.0f});
    hud.scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(hud.ui.heightCounter->text, "1 m") << "the current height, not the highest";
}

TEST(SafeAreaFitter, AnchorsAreTheSafeAreaInFractionsOfTheScreen)
{
    const SafeAreaFitter::Anchors whole = SafeAreaFitter::AnchorsFor({0, 0}, {2400, 1080}, {2400, 1080});
    EXPECT_EQ(whole.lowerLeft, Vec2(0.0f, 0.0f));
    EXPECT_EQ(whole.upperRight, Vec2(1.0f, 1.0f));
    // A phone held sideways with its notch on the left and the home bar at the bottom.
    const SafeAreaFitter::Anchors notch = SafeAreaFitter::AnchorsFor({120, 60}, {2160, 1020}, {2400, 1080});
    // The left edge is 120 / 2400 = 0.05 and the right edge (120 + 2160) / 2400 = 0.95. Upwards
    // the area runs from 60 to 60 + 1020 = 1080, which is the full height.
    EXPECT_FLOAT_EQ(notch.lowerLeft.x, 0.05f);
    EXPECT_FLOAT_EQ(notch.lowerLeft.y, 60.0f / 1080.0f);
    EXPECT_FLOAT_EQ(notch.upperRight.x, 0.95f);
    EXPECT_FLOAT_EQ(notch.upperRight.y, 1.0f);
    // A screen of size zero would mean dividing by zero, so it has to be handled apart from the
    // fractions.
    const SafeAreaFitter::Anchors noScreen = SafeAreaFitter::AnchorsFor({0, 0}, {0, 0}, {0, 0});
    EXPECT_EQ(noScreen.upperRight, Vec2(1.0f, 1.0f)) << "no screen yet: the whole of it";
}

TEST(SafeAreaFitter, FitsTheElementOnItsObjectAtCreationAndIgnoresAnObjectWithoutOne)
{
    Scene scene;
    GameObject& hud = scene.CreateObject("HUD");
    UIImage& panel = hud.AddComponent<UIImage>();
    panel.rect = UiRectTransform::At({0.3f, 0.3f}, {0.5f, 0.5f}, {5.0f, 5.0f}, {10.0f, 10.0f});
    // The element has to be on the object before the fitter is added. No tick runs before the
    // check, so the fitting is done while the component is being added.
    hud.AddComponent<SafeAreaFitter>();
    EXPECT_EQ(panel.ScreenRect(), (UiRect{{0.0f, 0.0f}, UiTouchInput::HeadlessScreenSize}))
        << "headless the safe area is the whole screen";
    GameObject& bare = scene.CreateObject("Bare");
    // With no element to fit, the fitter must neither fail nor create one.
    bare.AddComponent<SafeAreaFitter>();
    EXPECT_EQ(bare.GetComponent<UIImage>(), nullptr);
}
