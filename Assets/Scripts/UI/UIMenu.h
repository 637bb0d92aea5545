#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class UIText;

/// The main menu: the four mode buttons call its operations, each of which hides the panels and hands the
/// choice to the network manager; the status label shows every status text the manager reports and stays
/// visible while the panels are hidden (it lies outside them). The HUD brings the panels back through the
/// manager's show-menu callback. On the menu's object in the level.
///
/// Quit asks first: its button opens `quitConfirm`, whose buttons quit (`QuitGame`) or go back
/// (`CancelQuit`); the back key (Escape, a phone's back button) opens it from the menu and closes it again.
/// Where the game cannot end itself (a browser page) `SetCanQuit(false)` takes the Quit button away.
class UIMenu : public hh::Component
{
public:
    hh::Ref<hh::UIText> statusText;
    /// The panel with the mode buttons.
    hh::Ref<hh::GameObject> mainMenu;
    /// Shown and hidden together with `mainMenu`.
    hh::Ref<hh::GameObject> characterMenu;
    /// The panel that asks whether to quit.
    hh::Ref<hh::GameObject> quitConfirm;
    /// The main panel's Quit button.
    hh::Ref<hh::GameObject> quitButton;

    void Singleplayer();
    void JoinRandom();
    void Creative();
    void QuitGame();
    /// Puts the panels away and asks whether to quit; nothing where quitting is not offered.
    void AskQuit();
    /// Back from the question to the menu.
    void CancelQuit();
    void SetCanQuit(bool canQuit);
    /// Puts the panels away for the settings panel, which brings them back when it closes.
    void OpenSettings();
    /// Whether any of the menu's panels is up (the main panel or the quit question).
    bool IsShowingPanels() const;
    bool CanQuit() const { return _canQuit; }
    void ShowMainMenu(bool state);
    void OnStatusUpdated(const std::string& msg);

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static bool IsShown(const hh::Ref<hh::GameObject>& panel);
    static void SetActive(const hh::Ref<hh::GameObject>& panel, bool active);

    bool _canQuit = true;
    /// Whether the listeners sit on the manager (it may be gone before the menu is).
    bool _listening = false;
};

} // namespace hh
