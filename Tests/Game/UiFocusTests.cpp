#include "Engine/Input/InputSource.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UiFocus.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace hh;

namespace
{

/// Buttons that write their name into a log when pressed, the way a level binds them.
class Counter : public Component
{
public:
    std::vector<std::string> pressed;

    // Takes the one operation the buttons send and hands any other to the base class; the name is
    // copied into the log's own string.
    bool ReceiveMessage(std::string_view operation, const Message& message) override
    {
        if (operation == "Pressed")
        {
            pressed.emplace_back(message.stringValue);
            return true;
        }
        return Component::ReceiveMessage(operation, message);
    }
};

/// A keyboard and mouse whose menu keys and clicks the test gives for the next frame.
class Keyboard : public InputSource
{
public:
    MenuKeys next;
    bool clickNext = false;

    void Poll(Scene&, ActionState&, std::vector<Touch>& touches) override
    {
        // Takes the keys and leaves an empty set behind, so a key given once lasts for one poll
        // and is not pressed again in the next frame.
        _pressed = std::exchange(next, MenuKeys{});
        // The click is used up in the same way, and arrives as a touch with the mouse's finger id.
        if (std::exchange(clickNext, false))
        {
            touches.push_back({Touch::MouseFingerId, {10.0f, 10.0f}, {}, TouchPhase::Began});
        }
    }
    InputDevice LastUsedDevice() const override { return InputDevice::KeyboardMouse; }
    MenuKeys MenuKeysPressed() const override { return _pressed; }

private:
    MenuKeys _pressed;
};

struct Buttons
{
    // The source is handed over with its unique_ptr and a reference kept to it; the cast is right
    // because the object was made as a Keyboard in the same expression.
    Buttons()
        : keyboard(
              static_cast<Keyboard&>(scene.AddSystem<InputSystem>().AddSource(std::make_unique<Keyboard>())))
    {
        for (const char* name : {"First", "Second", "Third"})
        {
            GameObject& object = scene.CreateObject(name);
            UIButton& button = object.AddComponent<UIButton>();
            LevelEvent::Argument argument;
            argument.stringValue = name;
            button.onClick.AddListener(log.GetGameObject(), "Pressed", argument);
            objects.push_back(&object);
        }
    }

    /// One frame with these menu keys.
    void Press(MenuKeys keys)
    {
        keyboard.next = keys;
        scene.Tick(1.0f / 60.0f);
    }

    Scene scene;
    Keyboard& keyboard;
    // This initialiser runs before the constructor's body, so the log exists when the buttons are
    // bound to it.
    Counter& log = scene.CreateObject("Log").AddComponent<Counter>();
    std::vector<GameObject*> objects;
};

} // namespace

TEST(UiFocus, TheFocusRingsThroughTheShowingButtonsAndConfirmPressesTheFocusedOne)
{
    Buttons buttons;
    UiFocus& focus = UiFocus::Of(buttons.scene);
    focus.Confirm();
    focus.Move(1);
    focus.Confirm();
    // From Second, index 1, two back is -1, which wraps round to index 2, Third.
    focus.Move(-2);
    focus.Confirm();
    EXPECT_EQ(buttons.log.pressed, (std::vector<std::string>{"First", "Second", "Third"}))
        << "down from the first, then up past it round to the last";

    buttons.objects[1]->SetActive(false);
    // With Second hidden the ring is First and Third, so one back from Third is First.
    focus.Move(-1);
    focus.Confirm();
    EXPECT_EQ(buttons.log.pressed.back(), "First") << "a hidden button is left out of the ring";
    for (GameObject* object : buttons.objects)
    {
        object->SetActive(false);
    }
    EXPECT_EQ(focus.Focused(), nullptr);
    focus.Confirm();
    EXPECT_EQ(buttons.log.pressed.size(), 4u) << "nothing to press while no button shows";
}

TEST(UiFocus, TheHudsOwnButtonsAreNotNavigable)
{
    Scene scene;
    GameObject& object = scene.CreateObject("Pause Button");
    // The object stays inactive while the button is set up, so navigable is already false when the
    // button first shows.
    object.SetActive(false);
    UIButton& button = object.AddComponent<UIButton>();
    button.navigable = false;
    object.SetActive(true);
    EXPECT_EQ(UiFocus::Of(scene).Focused(), nullptr);
}

TEST(UiFocus, TheKeyboardsFirstMenuKeyShowsTheFocusThenTabStepsAndEnterPressesUntilTheMouseClicks)
{
    Buttons buttons;
    UiFocus& focus = UiFocus::Of(buttons.scene);
    buttons.Press({});
    EXPECT_FALSE(focus.IsShown()) << "no focus drawn before a menu key";

    buttons.Press({1, false});
    EXPECT_TRUE(focus.IsShown());
    EXPECT_EQ(focus.Focused(), buttons.objects[0]->GetComponent<UIButton>()) << "the first key only shows it";
    buttons.Press({1, false});
    // Goes from Second to Third and presses in one frame, so the step has to come before the
    // press.
    buttons.Press({1, true});
    // Three back from index 2 is -1, which wraps to 2 again: a full turn of the ring.
    buttons.Press({-3, true});
    EXPECT_EQ(buttons.log.pressed, (std::vector<std::string>{"Third", "Third"}))
        << "Tab, Tab and Enter on the third; three back rings round to it again";

    buttons.keyboard.clickNext = true;
    buttons.Press({});
    EXPECT_FALSE(focus.IsShown()) << "a click hides the focus";
    buttons.Press({0, true});
    EXPECT_EQ(buttons.log.pressed.size(), 2u)
        << "Enter after a click shows the focus again, it does not press";
    EXPECT_TRUE(focus.IsShown());
}
