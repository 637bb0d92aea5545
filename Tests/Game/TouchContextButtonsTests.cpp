#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/PushAbility.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualButton.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Tests/Game/GameLoopFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;
using namespace hh::test;

namespace
{

const std::string Controls = "Player/Touch Controls/";

/// The game on the desktop window's screen, a player spawned by a finger on Singleplayer (which shows the
/// touch controls, as on a phone).
struct TouchGame
{
    TouchGame()
    {
        game.Run(0.5f);
        EXPECT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
        game.Run(0.5f);
    }

    bool Shown(const char* button) { return game.IsShown(Controls + button); }
    /// The context buttons showing, in a fixed order, as one word each: "Interact Drop Crouch Crawl".
    std::string ContextShown()
    {
        std::string shown;
        for (const char* button : {"Interact", "Drop", "Crouch", "Crawl"})
        {
            if (Shown((std::string(button) + " Button").c_str()))
            {
                shown += shown.empty() ? button : std::string(" ") + button;
            }
        }
        return shown;
    }
    void TapButton(const char* button)
    {
        const GameObject* object = game.Find(Controls + button);
        ASSERT_NE(object, nullptr);
        game.TapAt(object->GetComponent<UIVirtualButton>()->ScreenRect().Center());
    }
    const AbstractAbility* Current()
    {
        return game.Player()->GetComponent<AbilityScheduler>()->CurrentAbility.Get();
    }
    Mover& PlayerMover() { return *game.Player()->GetComponent<Mover>(); }
    /// The stick that walks the character along that world direction, as the camera looks now.
    Vec2 StickTowards(const Vec3& direction)
    {
        const SceneNode& camera = game.GetScene().MainCamera()->Node();
        const Vec3 forward = Vec3(camera.Forward().x, 0.0f, camera.Forward().z).Normalized();
        const Vec3 right = Vec3(camera.Right().x, 0.0f, camera.Right().z).Normalized();
        return {Vec3::Dot(direction, right), Vec3::Dot(direction, forward)};
    }

    GameLoop game{"touch-context"};
};

} // namespace

TEST(TouchContextButtons, EachShowsOnlyWhereItDoesSomethingAndAFingerWorksIt)
{
    TouchGame touch;
    EXPECT_EQ(touch.ContextShown(), "Crouch Crawl") << "on foot at the spawn point";
    for (const char* always : {"Jump Button", "Sprint Button", "Roll Button"})
    {
        EXPECT_TRUE(touch.Shown(always)) << always;
    }

    // In the Open Block's south grab zone: Interact shows, and a tap on it takes hold of the block, which
    // leaves the ground's buttons nothing to do; a second tap lets go.
    touch.PlayerMover().SetPosition({-12.0f, 0.0f, 70.7f});
    touch.game.Run(0.5f);
    EXPECT_EQ(touch.ContextShown(), "Interact Crouch Crawl");
    touch.TapButton("Interact Button");
    touch.game.Run(0.5f);
    ASSERT_NE(dynamic_cast<const PushAbility*>(touch.Current()), nullptr) << "the tap grabbed the block";
    EXPECT_EQ(touch.ContextShown(), "Interact");
    touch.TapButton("Interact Button");
    touch.game.Run(0.5f);
    EXPECT_EQ(dynamic_cast<const PushAbility*>(touch.Current()), nullptr) << "the second tap let go";
    EXPECT_EQ(touch.ContextShown(), "Interact Crouch Crawl");

    // Hanging from the tutorial wall's top: Drop, in the slot Crouch had; a tap on it lets go of the wall.
    touch.game.Player()->Node().SetRotation(Quat::LookRotation({1.0f, 0.0f, 0.0f}));
    touch.PlayerMover().SetPosition({11.4f, 0.0f, -15.0f});
    touch.game.Run(0.5f);
    EXPECT_EQ(touch.ContextShown(), "Crouch Crawl") << "out of the grab zone";
    InputScript::Step jump;
    jump.time = touch.game.GetScene().Clock().TimePrecise();
    jump.actions.jump = true;
    jump.actions.move = {1.0f, 0.0f};
    InputScript::Step hang;
    hang.time = jump.time + 0.1;
    touch.game.runner.SetInput(InputScript({jump, hang}));
    touch.game.Run(1.0f);
    ASSERT_NE(dynamic_cast<const ClimbAbility*>(touch.Current()), nullptr)
        << "the jump took hold of the wall";
    EXPECT_EQ(touch.ContextShown(), "Drop");
    touch.TapButton("Drop Button");
    touch.game.Run(1.5f);
    EXPECT_EQ(dynamic_cast<const ClimbAbility*>(touch.Current()), nullptr) << "the tap on Drop let go";
    EXPECT_TRUE(touch.PlayerMover().IsGrounded());
    EXPECT_EQ(touch.ContextShown(), "Crouch Crawl");
}

TEST(TouchContextButtons, RunningOffAMetreHighEdgeKeepsTheGroundsButtonsWithoutABlink)
{
    TouchGame touch;
    // Running north off the movement section's 1 m platform: a moment in the air, nothing the buttons
    // should blink for.
    touch.PlayerMover().SetPosition({0.0f, 1.0f, -2.5f});
    touch.game.Run(0.5f);
    InputScript::Step walk;
    walk.time = touch.game.GetScene().Clock().TimePrecise();
    walk.actions.move = touch.StickTowards({0.0f, 0.0f, 1.0f});
    walk.actions.sprint = true;
    touch.game.runner.SetInput(InputScript({walk}));
    int framesWithout = 0;
    for (int frame = 0; frame < 90; ++frame)
    {
        touch.game.Run(GameLoop::Frame);
        framesWithout += touch.ContextShown() == "Crouch Crawl" ? 0 : 1;
    }
    EXPECT_LT(touch.game.Player()->Node().Position().y, 0.1f) << "the run went off the edge";
    EXPECT_GT(touch.game.Player()->Node().Position().z, 1.0f);
    EXPECT_EQ(framesWithout, 0);
}
