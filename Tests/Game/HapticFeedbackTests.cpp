#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Player/HapticFeedback.h"
#include "Engine/Input/Haptics.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UIButton.h"
#include "Tests/Game/GameLoopFixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace hh;
using namespace hh::test;

namespace
{

/// Collects the pulses in place of the platform's vibration while it exists.
struct PulseRecorder
{
    PulseRecorder() : previous(Haptics::SetSink([this](int milliseconds) { pulses.push_back(milliseconds); }))
    {
    }
    ~PulseRecorder()
    {
        Haptics::SetSink(previous);
        Haptics::SetEnabled(true);
    }

    std::vector<int> pulses;
    Haptics::Sink previous;
};

/// Plays what a player feels: a walk and a jump (nothing), a fall of 4.5 m (a hard landing), a jump that
/// takes hold of the 3 m tutorial wall (a grab) and a fall into the pit (death). Answers the pulses.
std::vector<int> PlayTheMoments(GameLoop& game, PulseRecorder& recorder)
{
    game.Run(1.0f);
    EXPECT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    game.Run(1.0f);
    game.PressJump({0.0f, 1.0f});
    EXPECT_TRUE(recorder.pulses.empty()) << "a walk, a jump and its soft landing do not vibrate";

    GameObject& player = *game.Player();
    player.GetComponent<Mover>()->SetPosition({-5.0f, 4.5f, -15.0f});
    game.Run(2.0f);
    player.Node().SetRotation(Quat::LookRotation({1.0f, 0.0f, 0.0f}));
    player.GetComponent<Mover>()->SetPosition({11.4f, 0.0f, -15.0f});
    game.Run(0.5f);
    game.PressJump({1.0f, 0.0f});
    player.GetComponent<Mover>()->SetPosition({-34.0f, 0.5f, 0.0f});
    game.Run(3.0f);
    EXPECT_TRUE(game.IsShown("Player/HUD/Game Over"));
    return recorder.pulses;
}

} // namespace

TEST(HapticFeedback, AHardLandingAGrabOfALedgeAndDeathEachVibrateOnce)
{
    PulseRecorder recorder;
    GameLoop game("haptics-on");
    const HapticFeedback settings;
    EXPECT_EQ(PlayTheMoments(game, recorder),
              (std::vector<int>{settings.hardLandingMilliseconds, settings.grabMilliseconds,
                                settings.deathMilliseconds}));
}

TEST(HapticFeedback, ThePlayersSettingSwitchesEveryPulseOff)
{
    PulseRecorder recorder;
    GameLoop game("haptics-off");
    // Switched off as a player does, with a tap on the settings panel's Vibration button.
    game.Run(1.0f);
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Settings"));
    ASSERT_TRUE(game.Tap("Settings/Panel/Vibration"));
    EXPECT_EQ(game.Find("Settings/Panel/Vibration")->GetComponent<UIButton>()->label, "Vibration: off");
    ASSERT_TRUE(game.Tap("Settings/Panel/Back"));
    EXPECT_TRUE(PlayTheMoments(game, recorder).empty());
    EXPECT_EQ(Prefs(game.prefsFolder).GetInt("Haptics", 1), 0) << "kept for the next launch";
}
