#pragma once

#include "Assets/Scripts/Interfaces/IPlayerUI.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class UIText;
class NetworkPlayerSetup;

/// The player's heads-up display: the height label, the play panel with its pause button, the pause panel
/// and the game-over panel. It switches the panels, respawns the player after a rewarded ad and takes the
/// player back to the menu after an interstitial. On the player object, so that every spawned player brings
/// its own; its operations are bound to the HUD's buttons and to the character's death in the template.
///
/// Pausing pauses the player: while the pause panel is up the character's input is muted. The back key
/// (Escape, a phone's back button) opens the pause panel during play and closes it again.
class PlayerUI : public hh::Component, public IPlayerUI
{
public:
    hh::Ref<hh::UIText> heightCounter;
    /// The play panel: shown during play, hidden while the pause or game-over panel is up.
    hh::Ref<hh::GameObject> safeArea;
    hh::Ref<hh::GameObject> menuPause;
    hh::Ref<hh::GameObject> gameOver;
    hh::Ref<NetworkPlayerSetup> playerSetup;
    /// The game-over panel's line under its title: says so when Respawn finds no ad ready.
    hh::Ref<hh::UIText> respawnHint;

    /// The play panel's health line: shown while the character is hurt, empty at full health.
    hh::Ref<hh::UIText> healthText;

    static constexpr std::string_view NoAdReadyText = "No ad is ready yet. Try again in a moment.";

    /// The label's text for a height: whole metres (halves to the even neighbour) and " m".
    static std::string HeightText(float height);

    void HeightUpdate(float height);
    void Show();
    void Hide();
    void ShowPause(bool state);
    /// Pauses a game in play (not one paused already or over), without the pause button's interstitial;
    /// what the browser asks for when its tab is hidden. Answers whether the game is paused now.
    bool RequestPause();
    bool IsPaused() const;
    /// Whether the game is in play: the play panel up, neither paused nor over.
    bool IsInPlay() const;
    /// From the pause panel: the settings panel, which brings the pause panel back when it closes.
    void OpenSettings();
    /// "Health 60 %" below full health, "" at full.
    static std::string HealthText(int current, int maximum);
    void GameOverScreen(bool state) override;
    /// Respawns once a rewarded ad has been watched; at once when no ad manager can be asked. With no ad
    /// ready it says so on the game-over panel instead of doing nothing.
    void Respawn();
    void RespawnEvent();
    void MainMenu();

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Update() override;

private:
    /// The pause panel in or out, and the character muted while it is in.
    void SwitchPausePanel(bool state);
    static void SetActive(const hh::Ref<hh::GameObject>& panel, bool active);
    static bool IsShown(const hh::Ref<hh::GameObject>& panel);
    void MuteCharacter(bool muted);
    void SetRespawnHint(bool noAdReady);
    void ShowHealth();

    /// The hint's text as the level wrote it, once it has been replaced.
    std::string _respawnHintText;
};

} // namespace hh
