#include "Apps/handhold/ControlsHelp.h"

#include "Assets/Scripts/UI/GameSettings.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/SdlInputSource.h"
#include "Engine/Render/DebugView.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiTouchInput.h"

namespace hh
{

ControlsHelp::ControlsHelp(Window& window) : _window(window)
{
    // The bottom right corner: the HUD keeps its height, health and pause button along the top, and the
    // touch controls, which would lie here, put the help away when they show.
    _panel.rect = UiRectTransform::At({1.0f, 1.0f}, {1.0f, 1.0f}, {-12.0f, -12.0f}, {300.0f, 0.0f});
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
    if (_window.WasKeyPressed(ToggleKey))
    {
        Toggle();
    }
    const UiContext* ui = UiContext::Current();
    _shown = ui != nullptr && ui->IsFrameOpen() && IsWanted() && !IsTouchScreen() && IsGameInPlay();
    _panel.SetShown(_shown);
    if (_shown)
    {
        _panel.Draw(ui->GetSafeArea().Rect());
    }
}

void ControlsHelp::Toggle()
{
    if (GameSettings* settings = GameSettings::instance.Get())
    {
        settings->Step(GameSettings::ControlsHelpKey, 1);
        return;
    }
    _wanted = !_wanted;
}

bool ControlsHelp::IsWanted() const
{
    const GameSettings* settings = GameSettings::instance.Get();
    return settings != nullptr ? settings->ShowControlsHelp() : _wanted;
}

bool ControlsHelp::IsTouchScreen() const
{
    const InputSystem* input = InputSystem::Of(GetScene());
    const UiTouchInput* touches = GetScene().FindSystem<UiTouchInput>();
    return (input != nullptr && input->HasTouchScreen()) || (touches != nullptr && touches->ControlsShown());
}

bool ControlsHelp::IsGameInPlay() const
{
    const LocalAdNetwork* ads = GetScene().FindSystem<LocalAdNetwork>();
    if (ads != nullptr && ads->IsShowingAd())
    {
        return false;
    }
    for (GameObject* player : GetScene().FindAllWithTag("Player"))
    {
        const PlayerUI* hud = player->GetComponent<PlayerUI>();
        // A remote copy's HUD is switched off.
        if (hud != nullptr && hud->IsActiveAndEnabled() && hud->IsInPlay())
        {
            return true;
        }
    }
    return false;
}

} // namespace hh
