#include "Assets/Scripts/UI/PlayerUI.h"

#include "Assets/Scripts/Ads/MediationManager.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Network/NetworkPlayerSetup.h"
#include "Assets/Scripts/UI/GameSettings.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace hh
{

// For example 2.5 gives "2 m" and 3.5 gives "4 m".
std::string PlayerUI::HeightText(float height)
{
    // nearbyint under the default rounding mode rounds halves to even, as the label's fixed format does.
    const double metres = std::nearbyint(static_cast<double>(height));
    // -0.4 rounds to -0, which must not show as "-0 m".
    return std::to_string(static_cast<long long>(metres == 0.0 ? 0.0 : metres)) + " m";
}

void PlayerUI::HeightUpdate(float height)
{
    if (hh::UIText* label = heightCounter.Get())
    {
        label->text = HeightText(height);
    }
}

void PlayerUI::SetActive(const hh::Ref<hh::GameObject>& panel, bool active)
{
    if (hh::GameObject* object = panel.Get())
    {
        object->SetActive(active);
    }
}

bool PlayerUI::IsShown(const hh::Ref<hh::GameObject>& panel)
{
    const hh::GameObject* object = panel.Get();
    return object != nullptr && object->IsActiveSelf();
}

void PlayerUI::MuteCharacter(bool muted)
{
    if (auto* inputs = GetComponent<hh::MobileInputs>())
    {
        inputs->SetMuted(muted);
    }
}

void PlayerUI::Update()
{
    ShowHealth();
    const hh::InputSystem* input = hh::InputSystem::Of(GetScene());
    const GameSettings* settings = GameSettings::instance.Get();
    if (input == nullptr || !input->MenuKeysPressed().back || IsShown(gameOver) ||
        (settings != nullptr && settings->HasTheBackKey()))
    {
        return;
    }
    ShowPause(!IsPaused());
}

std::string PlayerUI::HealthText(int current, int maximum)
{
    if (current >= maximum || maximum <= 0)
    {
        return "";
    }
    const int percent = std::max(0, current) * 100 / maximum;
    return "Health " + std::to_string(percent) + " %";
}

void PlayerUI::ShowHealth()
{
    hh::UIText* label = healthText.Get();
    const Health* health = GetComponent<Health>();
    if (label != nullptr && health != nullptr)
    {
        label->text = HealthText(health->CurrentHP(), health->MaxHP());
    }
}

bool PlayerUI::IsInPlay() const
{
    return IsShown(safeArea) && !IsPaused() && !IsShown(gameOver);
}

void PlayerUI::OpenSettings()
{
    GameSettings* settings = GameSettings::instance.Get();
    if (settings == nullptr)
    {
        return;
    }
    // The player stays paused (muted) while the settings are up.
    SetActive(menuPause, false);
    settings->Open(
        [hud = hh::Ref<PlayerUI>(this)]
        {
            if (PlayerUI* shown = hud.Get())
            {
                SetActive(shown->menuPause, true);
            }
        });
}

bool PlayerUI::IsPaused() const
{
    // The settings panel opened from the pause panel keeps the game paused while the pause panel is away.
    const auto* inputs = GetComponent<hh::MobileInputs>();
    return IsShown(menuPause) || (inputs != nullptr && inputs->IsMuted());
}

bool PlayerUI::RequestPause()
{
    // Without the interstitial: nobody asked for this pause, and a hidden tab has nobody to see an ad.
    if (!IsPaused() && !IsShown(gameOver))
    {
        SwitchPausePanel(true);
    }
    return IsPaused();
}

void PlayerUI::Show()
{
    SetActive(safeArea, true);
}

void PlayerUI::Hide()
{
    SetActive(safeArea, false);
    SetActive(menuPause, false);
    SetActive(gameOver, false);
}

void PlayerUI::ShowPause(bool state)
{
    if (state)
    {
        if (MediationManager* ads = MediationManager::instance.Get())
        {
            ads->ShowInterstitial(false);
        }
    }
    SwitchPausePanel(state);
}

void PlayerUI::SwitchPausePanel(bool state)
{
    SetActive(safeArea, !state);
    SetActive(menuPause, state);
    // The clock runs on while paused (the level and the other players of a room go on); only the player
    // stops.
    MuteCharacter(state);
}

void PlayerUI::SetRespawnHint(bool noAdReady)
{
    hh::UIText* hint = respawnHint.Get();
    if (hint == nullptr)
    {
        return;
    }
    if (noAdReady && _respawnHintText.empty())
    {
        _respawnHintText = hint->text;
    }
    if (noAdReady)
    {
        hint->text = NoAdReadyText;
    }
    else if (!_respawnHintText.empty())
    {
        hint->text = _respawnHintText;
    }
}

void PlayerUI::GameOverScreen(bool state)
{
    SetRespawnHint(false);
    SetActive(safeArea, !state);
    SetActive(menuPause, false);
    MuteCharacter(false);
    SetActive(gameOver, state);
}

void PlayerUI::Respawn()
{
    MediationManager* ads = MediationManager::instance.Get();
    if (ads == nullptr)
    {
        RespawnEvent();
        return;
    }
    // The player would otherwise press and see nothing happen; the manager keeps trying to load one.
    const bool ready = ads->IsRewardedReady();
    SetRespawnHint(!ready);
    if (!ready)
    {
        return;
    }
    // The reward comes frames later, when this HUD may be gone with its player (the menu button was
    // pressed meanwhile): then there is nobody left to respawn.
    hh::Ref<PlayerUI> self(this);
    ads->ShowRewarded(
        [self]
        {
            if (PlayerUI* ui = self.Get())
            {
                ui->RespawnEvent();
            }
        });
}

void PlayerUI::RespawnEvent()
{
    // The panels are hidden while the player still exists, since this HUD sits on the object that
    // DestroyPlayer is about to remove.
    Hide();
    if (NetworkPlayerSetup* setup = playerSetup.Get())
    {
        setup->DestroyPlayer(false);
    }
    // The old player goes before the new one is spawned. From here on no member of this HUD is
    // read, only the manager's static instance.
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->SpawnPlayer();
    }
}

void PlayerUI::MainMenu()
{
    if (MediationManager* ads = MediationManager::instance.Get())
    {
        ads->ShowInterstitial(false);
    }
    Hide();
    if (NetworkPlayerSetup* setup = playerSetup.Get())
    {
        setup->DestroyPlayer(true);
    }
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->onMainMenu.Invoke(true);
    }
}

bool PlayerUI::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    static constexpr std::array<std::pair<std::string_view, void (PlayerUI::*)()>, 6> plain{{
        {"Show", &PlayerUI::Show},
        {"Hide", &PlayerUI::Hide},
        {"Respawn", &PlayerUI::Respawn},
        {"RespawnEvent", &PlayerUI::RespawnEvent},
        {"MainMenu", &PlayerUI::MainMenu},
        {"OpenSettings", &PlayerUI::OpenSettings},
    }};
    for (const auto& [name, operationOf] : plain)
    {
        if (operation == name)
        {
            (this->*operationOf)();
            return true;
        }
    }
    if (operation == "ShowPause")
    {
        ShowPause(message.intValue != 0);
        return true;
    }
    if (operation == "GameOverScreen")
    {
        GameOverScreen(message.intValue != 0);
        return true;
    }
    if (operation == "HeightUpdate")
    {
        HeightUpdate(message.floatValue);
        return true;
    }
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
