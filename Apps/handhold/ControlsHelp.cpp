#include "Apps/handhold/ControlsHelp.h"

#include "Assets/Scripts/Player/Tutorial.h"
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

#include <algorithm>

namespace hh
{

ControlsHelp::ControlsHelp(Window& window) : _window(window)
{
    // Placed in the room it has each frame (`FitInto`).
    _panel.rect = UiRectTransform::Fill();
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
    _shown = ui != nullptr && ui->IsFrameOpen() && IsWanted() && !IsTouchScreen() && IsGameInPlay() &&
             FitInto(Room(ui->GetSafeArea().Rect()));
    _panel.SetShown(_shown);
    if (_shown)
    {
        _panel.Draw(_rect);
    }
}

UiRect ControlsHelp::Room(const UiRect& safe) const
{
    // The HUD keeps its height, health and pause button along the top and the tutorial its prompt below
    // them; the touch controls, which would lie in the corner, put the help away when they show.
    constexpr float Margin = 12.0f;
    UiRect room{{safe.min.x + Margin, safe.min.y + Margin}, {safe.max.x - Margin, safe.max.y - Margin}};
    const Tutorial* tutorial = Tutorial::instance.Get();
    const UiRect prompt = tutorial != nullptr ? tutorial->PromptArea() : UiRect{};
    if (prompt.Size().y > 0.0f)
    {
        room.min.y = std::max(room.min.y, prompt.max.y + Margin);
    }
    return room;
}

bool ControlsHelp::FitInto(const UiRect& room)
{
    _panel.textScale = 1.0f;
    const Vec2 full = _panel.ContentSize();
    if (full.x <= 0.0f || room.Size().x <= 0.0f || room.Size().y <= 0.0f)
    {
        return false;
    }
    // Padding does not shrink with the text, so the scale that fits is found a little short and measured.
    const float fit = std::min({1.0f, room.Size().x / full.x, room.Size().y / full.y});
    _panel.textScale = fit;
    const Vec2 size = _panel.ContentSize();
    if (fit < SmallestTextScale || size.x > room.Size().x || size.y > room.Size().y)
    {
        return false;
    }
    _rect = {room.max - size, room.max};
    return true;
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
