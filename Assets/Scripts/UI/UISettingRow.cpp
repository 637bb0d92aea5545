/*
 * Keeps no value of its own: the buttons step the setting in GameSettings by one up or down, and
 * Update writes its description back every frame, so a change made elsewhere shows up too.
 */
#include "Assets/Scripts/UI/UISettingRow.h"

#include "Assets/Scripts/UI/GameSettings.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UIText.h"

namespace hh
{

void UISettingRow::Increase()
{
    if (GameSettings* settings = GameSettings::instance.Get())
    {
        settings->Step(setting, 1);
    }
}

void UISettingRow::Decrease()
{
    if (GameSettings* settings = GameSettings::instance.Get())
    {
        settings->Step(setting, -1);
    }
}

void UISettingRow::Update()
{
    const GameSettings* settings = GameSettings::instance.Get();
    // Without settings the row keeps the text it last had.
    if (settings == nullptr)
    {
        return;
    }
    const std::string text = settings->Describe(setting);
    // Label and button are filled independently, so a row may have either one or both.
    if (hh::UIText* label = valueText.Get())
    {
        label->text = text;
    }
    if (hh::UIButton* button = valueButton.Get())
    {
        button->label = text;
    }
}

bool UISettingRow::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "Increase")
    {
        Increase();
        return true;
    }
    if (operation == "Decrease")
    {
        Decrease();
        return true;
    }
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
