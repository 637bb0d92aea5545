#include "Assets/Scripts/Components/Mover.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Game/GameOnScreen.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;
using namespace hh::test;

namespace
{

/// How many sounds of that clip (named by its file) the game has started so far.
int TimesPlayed(GameLoop& game, const std::string& file)
{
    int count = 0;
    for (const PlayedSound& sound : AudioSystem::Of(game.GetScene()).Played())
    {
        count += sound.clip.ends_with(file) ? 1 : 0;
    }
    return count;
}

void PlayEachSound(const Screen& screen);

} // namespace

TEST(FeedbackSounds, AButtonClickAJumpAGrabOfTheWallAndDeathEachSoundOnceOnEveryScreen)
{
    for (const Screen& screen : LayoutScreens())
    {
        SCOPED_TRACE(screen.name);
        PlayEachSound(screen);
    }
}

namespace
{

/// Taps the menu, jumps, jumps at the tutorial wall and takes hold of its top, falls into the pit and taps
/// the game-over panel on that screen, counting each sound.
void PlayEachSound(const Screen& screen)
{
    GameOnScreen on(screen, "feedback-sounds");
    GameLoop& game = *on.game;
    game.Run(1.0f);
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    EXPECT_EQ(TimesPlayed(game, "click.wav"), 1) << "the menu's button clicks";
    game.Run(1.0f);
    EXPECT_EQ(TimesPlayed(game, "jump.wav"), 0) << "the spawn's drop onto the ground is no jump";

    game.PressJump();
    EXPECT_EQ(TimesPlayed(game, "jump.wav"), 1);
    EXPECT_EQ(TimesPlayed(game, "grab.wav"), 0);

    // Right in front of the 3 m tutorial wall, pushing towards it: the jump takes hold of its top.
    GameObject& player = *game.Player();
    player.Node().SetRotation(Quat::LookRotation({1.0f, 0.0f, 0.0f}));
    player.GetComponent<Mover>()->SetPosition({11.4f, 0.0f, -15.0f});
    game.Run(0.5f);
    game.PressJump({1.0f, 0.0f});
    EXPECT_EQ(TimesPlayed(game, "jump.wav"), 2);
    EXPECT_EQ(TimesPlayed(game, "grab.wav"), 1) << "the character hangs from the wall's top";

    EXPECT_EQ(TimesPlayed(game, "death.wav"), 0);
    player.GetComponent<Mover>()->SetPosition({-34.0f, 0.5f, 0.0f});
    game.Run(3.0f);
    ASSERT_TRUE(game.IsShown("Player/HUD/Game Over"));
    EXPECT_EQ(TimesPlayed(game, "death.wav"), 1);
    ASSERT_TRUE(game.Tap("Player/HUD/Game Over/Menu"));
    EXPECT_EQ(TimesPlayed(game, "click.wav"), 2) << "the HUD's buttons click too";
}

} // namespace
