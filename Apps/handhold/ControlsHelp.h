#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/UI/UiPanel.h"

namespace hh
{

class Window;

/// The windowed game's help overlay: lists the controls in a corner panel, until a touch screen shows up. F1
/// shows or hides it. Draws nothing headless (no UI frame is open there).
class ControlsHelp : public Component
{
public:
    static constexpr std::string_view ToggleKey = "F1";

    explicit ControlsHelp(Window& window);

protected:
    void Update() override;

private:
    void HideOnTouchScreen();

    Window& _window;
    bool _touchScreenSeen = false;
    UiPanel _panel{"Controls"};
};

} // namespace hh
