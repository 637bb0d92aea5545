#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UiFocus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// Buttons that write their name into a log when pressed, the way a level binds them.
class Counter : public Component
{
public:
    std::vector<std::string> pressed;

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

struct Buttons
{
    Buttons()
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

    Scene scene;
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
    focus.Move(-2);
    focus.Confirm();
    EXPECT_EQ(buttons.log.pressed, (std::vector<std::string>{"First", "Second", "Third"}))
        << "down from the first, then up past it round to the last";

    buttons.objects[1]->SetActive(false);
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
    object.SetActive(false);
    UIButton& button = object.AddComponent<UIButton>();
    button.navigable = false;
    object.SetActive(true);
    EXPECT_EQ(UiFocus::Of(scene).Focused(), nullptr);
}
