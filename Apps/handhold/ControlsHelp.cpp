#include "Apps/handhold/ControlsHelp.h"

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
    _panel.labels.push_back({std::string(QuitKey) + ": quit"});
}

void ControlsHelp::Update()
{
    if (_window.WasKeyPressed(QuitKey))
    {
        GetScene().RequestQuit();
    }
    if (_window.WasKeyPressed(ToggleKey))
    {
        _panel.SetShown(!_panel.IsShown());
    }
    if (const UiContext* ui = UiContext::Current(); ui != nullptr && ui->IsFrameOpen())
    {
        _panel.Draw(ui->GetSafeArea().Rect());
    }
}

} // namespace hh
