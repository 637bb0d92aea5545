/*
 * Runs input through scene ticks and checks what arrives at the receiving end. Sources fill an
 * ActionState, the InputSystem merges them, and an enabled PlayerInput passes the result to the
 * receiver beside it on the same object. A receiver gets the full set of values first and only
 * changes after that, so most checks compare a journal of calls over a stretch of game time. The
 * last two tests skip the receivers and read the merged actions and the control scheme directly.
 */
#include "Engine/Input/IInputReceiver.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/PlayerInput.h"
#include "Engine/Input/ScriptedInputSource.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hh
{
namespace
{

/// Writes every call it receives into a journal, as "Jump=1" or "Move=(0,1)".
class RecordingReceiver : public Component, public IInputReceiver
{
public:
    // Calls stay in the order they arrived, so a test can check the order of delivery as well as
    // the values.
    std::vector<std::string> calls;

    void OnMove(Vec2 value) override { calls.push_back("Move=" + Text(value)); }
    void OnLook(Vec2 value) override { calls.push_back("Look=" + Text(value)); }
    void OnJump(bool pressed) override { Button("Jump", pressed); }
    void OnSprint(bool pressed) override { Button("Sprint", pressed); }
    void OnCrouch(bool pressed) override { Button("Crouch", pressed); }
    void OnDrop(bool pressed) override { Button("Drop", pressed); }
    void OnCrawl(bool pressed) override { Button("Crawl", pressed); }
    void OnRoll(bool pressed) override { Button("Roll", pressed); }
    void OnInteract(bool pressed) override { Button("Interact", pressed); }

    // Hands over the journal and leaves it empty, so each expectation covers only the calls made
    // since the last Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

private:
    // The casts cut fractions off, so 0.2 would read as 0; the script below moves by whole numbers
    // only.
    static std::string Text(Vec2 value)
    {
        return "(" + std::to_string(static_cast<int>(value.x)) + "," +
               std::to_string(static_cast<int>(value.y)) + ")";
    }
    void Button(const char* name, bool pressed)
    {
        calls.push_back(std::string(name) + "=" + (pressed ? "1" : "0"));
    }
};

/// A source that holds whatever the test sets.
class ManualSource : public InputSource
{
public:
    ActionState actions;
    InputDevice device = InputDevice::Gamepad;

    // Overwrites the whole state on every poll, so an action stays held until the test changes the
    // field. The touches are left alone.
    void Poll(Scene&, ActionState& out, std::vector<Touch>&) override { out = actions; }
    InputDevice LastUsedDevice() const override { return device; }
};

InputScript::Step At(double time, ActionState actions)
{
    return InputScript::Step{time, actions, {}};
}

class PlayerInputTest : public testing::Test
{
protected:
    // The script is at rest from 0.05 s, moves and jumps from 0.5 s, and only moves from 1.0 s.
    // Both later steps have the same move, so the single change at 1.0 s is the release of jump.
    PlayerInputTest()
    {
        InputSystem& system = scene.AddSystem<InputSystem>();
        ActionState jump;
        jump.move = Vec2(0, 1);
        jump.jump = true;
        ActionState run;
        run.move = Vec2(0, 1);
        system.AddSource(std::make_unique<ScriptedInputSource>(
            InputScript({At(0.05, ActionState{}), At(0.5, jump), At(1.0, run)})));
        player = &scene.CreateObject("Player");
        input = &player->AddComponent<PlayerInput>();
        receiver = &player->AddComponent<RecordingReceiver>();
    }

    /// Runs frames until the game clock passes the time.
    void RunUntil(double time)
    {
        // Time advances in whole frames: 0.45 s takes 27 of them and 0.5 s takes 30. The small
        // margin keeps a clock that rounding left just under the target from running one frame
        // more. A time already reached runs no frame at all.
        while (scene.Clock().TimePrecise() < time - 1e-9)
        {
            scene.Tick(1.0f / 60.0f);
        }
    }

    Scene scene;
    GameObject* player = nullptr;
    PlayerInput* input = nullptr;
    RecordingReceiver* receiver = nullptr;
};

TEST_F(PlayerInputTest, FirstDeliveryHasEveryActionThenOnlyChanges)
{
    // One frame ends near 0.017 s, before the script's first step, yet all nine actions are
    // delivered with their resting values.
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(receiver->Take(),
              (std::vector<std::string>{"Move=(0,0)", "Look=(0,0)", "Jump=0", "Sprint=0", "Crouch=0",
                                        "Drop=0", "Crawl=0", "Roll=0", "Interact=0"}));

    RunUntil(0.45);
    EXPECT_TRUE(receiver->Take().empty());

    RunUntil(0.5);
    EXPECT_EQ(receiver->Take(), (std::vector<std::string>{"Move=(0,1)", "Jump=1"}));

    // Held: nothing new until the release.
    RunUntil(0.95);
    EXPECT_TRUE(receiver->Take().empty());
    RunUntil(1.0);
    // Move is absent because it is still (0,1); a value that did not change is not sent again.
    EXPECT_EQ(receiver->Take(), (std::vector<std::string>{"Jump=0"}));
}

TEST_F(PlayerInputTest, AReceiverThatWasOffHearsEveryValueWhenItIsBack)
{
    RunUntil(0.05);
    // Throws away the full first delivery, so that the later check for an empty journal sees only
    // what came while the receiver was off.
    receiver->Take();
    receiver->SetEnabled(false);
    // Jump goes down at 0.5 s, while the receiver is off. If only changes were sent on its return,
    // it would never learn of the held button.
    RunUntil(0.6);
    EXPECT_TRUE(receiver->Take().empty());

    receiver->SetEnabled(true);
    scene.Tick(1.0f / 60.0f);
    const std::vector<std::string> calls = receiver->Take();
    // Nine calls are one for each action, in the same order as a first delivery: index 0 is Move
    // and index 2 is Jump.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], "Move=(0,1)");
    EXPECT_EQ(calls[2], "Jump=1");
}

TEST_F(PlayerInputTest, NothingArrivesWithoutAnEnabledPlayerInput)
{
    input->SetEnabled(false);
    RunUntil(0.6);
    EXPECT_TRUE(receiver->Take().empty());

    // Has a receiver but no PlayerInput of its own. The run to 1.1 s takes in the release of jump
    // at 1.0 s, a change that would be sent if anything were.
    GameObject& bystander = scene.CreateObject("Bystander");
    auto& lonely = bystander.AddComponent<RecordingReceiver>();
    RunUntil(1.1);
    EXPECT_TRUE(lonely.calls.empty());
}

TEST(InputSystem, MergesSourcesAsAPlayerHoldingSeveralDevicesExpects)
{
    Scene scene;
    InputSystem& system = scene.AddSystem<InputSystem>();
    // The system owns the source from here on. The cast back is valid because the object passed in
    // is a ManualSource, and the reference lets the test change it later.
    auto& pad = static_cast<ManualSource&>(system.AddSource(std::make_unique<ManualSource>()));
    auto& keys = static_cast<ManualSource&>(system.AddSource(std::make_unique<ManualSource>()));
    keys.device = InputDevice::KeyboardMouse;
    pad.actions.move = Vec2(0.2f, 0.0f);
    pad.actions.look = Vec2(1.0f, 2.0f);
    pad.actions.jump = true;
    keys.actions.move = Vec2(0.0f, -1.0f);
    keys.actions.look = Vec2(10.0f, 0.0f);
    keys.actions.crouch = true;

    scene.Tick(1.0f / 60.0f);

    const ActionState& merged = system.Actions();
    // Moves are not added up, which would give (0.2, -1): the longer one, from the keys, stands
    // alone.
    EXPECT_EQ(merged.move, Vec2(0.0f, -1.0f));
    // Looks are added: 1 + 10 and 2 + 0. A button counts as pressed when either source holds it.
    EXPECT_EQ(merged.look, Vec2(11.0f, 2.0f));
    EXPECT_TRUE(merged.jump);
    EXPECT_TRUE(merged.crouch);
    EXPECT_FALSE(merged.sprint);
}

TEST(InputSystem, ControlSchemeFollowsTheDeviceInUseUnlessSwitchingIsOff)
{
    Scene scene;
    InputSystem& system = scene.AddSystem<InputSystem>();
    auto& source = static_cast<ManualSource&>(system.AddSource(std::make_unique<ManualSource>()));
    GameObject& player = scene.CreateObject("Player");
    PlayerInput& following = player.AddComponent<PlayerInput>();
    GameObject& phone = scene.CreateObject("Phone");
    PlayerInput& fixed = phone.AddComponent<PlayerInput>();
    fixed.SetControlScheme(InputDevice::Gamepad);
    // A true result shows that something on the object answered to the message name.
    EXPECT_TRUE(phone.SendMessage("DisableAutoSwitchControls"));

    // Jump stays held through both ticks, so only the reported device differs between them. The
    // first tick cannot tell the two players apart, as both expect Gamepad; the change to Touch
    // does.
    source.actions.jump = true;
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(following.ControlScheme(), InputDevice::Gamepad);

    source.device = InputDevice::Touch;
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(following.ControlScheme(), InputDevice::Touch);
    EXPECT_EQ(fixed.ControlScheme(), InputDevice::Gamepad);
    EXPECT_EQ(system.LastUsedDevice(), InputDevice::Touch);
}

} // namespace
} // namespace hh
