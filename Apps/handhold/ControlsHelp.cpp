#include "Apps/handhold/ControlsHelp.h"

#include "Engine/Input/InputSystem.h"
#include "Engine/Input/SdlInputSource.h"
#include "Engine/Render/DebugView.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiContext.h"

namespace hh
{

ControlsHelp::ControlsHelp(Window& window) : _window(window)
{
    _panel.rect = UiRectTransform::At({1.0f, 0.0f}, {1.0f, 0.0f}, {-12.0f, 12.0f}, {300.0f, 0.0f});
    _panel.fitContent = true;
    _panel.labels.push_back({"Controls", Rgba::Yellow()});
    for (const SdlInputSource::Binding& binding : SdlInputSource::Bindings())
    {
        _panel.labels.push_back({binding.keys + ": " + binding.action});
    }
    _panel.labels.push_back({std::string(DebugView::ToggleKey) + ": debug view"});
    _panel.labels.push_back({std::string(ToggleKey) + ": hide this help"});
    _panel.labels.push_back({"Escape: pause, back"});
}

void ControlsHelp::Update()
{
    HideOnTouchScreen();
    if (_window.WasKeyPressed(ToggleKey))
    {
        _panel.SetShown(!_panel.IsShown());
    }
    if (const UiContext* ui = UiContext::Current(); ui != nullptr && ui->IsFrameOpen())
    {
        _panel.Draw(ui->GetSafeArea().Rect());
    }
}

void ControlsHelp::HideOnTouchScreen()
{
    // A phone has no keys to list, and its on-screen controls speak for themselves: the help goes once a
    // touch screen shows up (F1 still brings it back).
    const InputSystem* input = InputSystem::Of(GetScene());
    if (_touchScreenSeen || input == nullptr || !input->HasTouchScreen())
    {
        return;
    }
    _touchScreenSeen = true;
    _panel.SetShown(false);
}

} // namespace hh
