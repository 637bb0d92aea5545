#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{
class UIText;
}

/// The main menu: the four mode buttons call its operations, each of which hides the panels and hands the
/// choice to the network manager; the status label shows every status text the manager reports and stays
/// visible while the panels are hidden (it lies outside them). The HUD brings the panels back through the
/// manager's show-menu callback. On the menu's object in the level.
class UIMenu : public hh::Component
{
public:
    hh::Ref<hh::UIText> statusText;
    /// The panel with the mode buttons.
    hh::Ref<hh::GameObject> mainMenu;
    /// Shown and hidden together with `mainMenu`.
    hh::Ref<hh::GameObject> characterMenu;

    void Singleplayer();
    void JoinRandom();
    void Creative();
    void QuitGame();
    void ShowMainMenu(bool state);
    void OnStatusUpdated(const std::string& msg);

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// Whether the listeners sit on the manager (it may be gone before the menu is).
    bool _listening = false;
};
