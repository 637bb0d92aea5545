/*
 * Switches the menu's panels and passes the chosen mode to the network manager. Operations arrive
 * by name through ReceiveMessage from the buttons, while Update turns the back key into the same
 * AskQuit and CancelQuit calls. The manager answers through two callbacks, one for status text and
 * one that shows or hides the panels. Which panel is up is read from the objects themselves, not
 * kept in a separate state.
 */
#include "Assets/Scripts/UI/UIMenu.h"

#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/UI/GameSettings.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIText.h"

#include <array>
#include <utility>

namespace hh
{

// The manager is looked up only here; if there is none yet, the menu stays without its callbacks
// and _listening remains false.
void UIMenu::Start()
{
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->onInfoUpdate.Add(this, &UIMenu::OnStatusUpdated);
        manager->onMainMenu.Add(this, &UIMenu::ShowMainMenu);
        _listening = true;
    }
}

void UIMenu::OnDestroy()
{
    NetworkManager* manager = NetworkManager::instance.Get();
    if (_listening && manager != nullptr)
    {
        manager->onInfoUpdate.Remove(this, &UIMenu::OnStatusUpdated);
        manager->onMainMenu.Remove(this, &UIMenu::ShowMainMenu);
    }
}

void UIMenu::Singleplayer()
{
    // The panels go away before the game is started, so that a show-menu callback raised during
    // StartGame has the last word. The other modes keep the same order.
    ShowMainMenu(false);
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->StartGame(Mode::OFFLINE);
    }
}

void UIMenu::JoinRandom()
{
    ShowMainMenu(false);
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->StartGame(Mode::RANDOM);
    }
}

void UIMenu::Creative()
{
    ShowMainMenu(false);
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->StartGame(Mode::CREATIVE);
    }
}

void UIMenu::QuitGame()
{
    ShowMainMenu(false);
    SetActive(quitConfirm, false);
    GetScene().RequestQuit();
}

void UIMenu::AskQuit()
{
    if (!_canQuit)
    {
        return;
    }
    ShowMainMenu(false);
    SetActive(quitConfirm, true);
}

void UIMenu::CancelQuit()
{
    SetActive(quitConfirm, false);
    ShowMainMenu(true);
}

void UIMenu::SetCanQuit(bool canQuit)
{
    _canQuit = canQuit;
    SetActive(quitButton, canQuit);
    // Withdrawing the offer while the question is up also takes the question down and brings the
    // menu back.
    if (!canQuit && IsShown(quitConfirm))
    {
        CancelQuit();
    }
}

void UIMenu::OpenSettings()
{
    GameSettings* settings = GameSettings::instance.Get();
    if (settings == nullptr)
    {
        return;
    }
    ShowMainMenu(false);
    // The callback may run long after this call, so it holds a Ref and checks it instead of
    // capturing a bare pointer to the menu.
    settings->Open(
        [menu = hh::Ref<UIMenu>(this)]
        {
            if (UIMenu* shown = menu.Get())
            {
                shown->ShowMainMenu(true);
            }
        });
}

bool UIMenu::IsShowingPanels() const
{
    return IsShown(mainMenu) || IsShown(quitConfirm);
}

void UIMenu::Update()
{
    const hh::InputSystem* input = hh::InputSystem::Of(GetScene());
    const GameSettings* settings = GameSettings::instance.Get();
    // While the settings claim the back key the menu leaves it alone; otherwise one press could
    // act on both.
    if (input == nullptr || !input->MenuKeysPressed().back ||
        (settings != nullptr && settings->HasTheBackKey()))
    {
        return;
    }
    // The else matters: CancelQuit shows the main panel again, so a second independent check would
    // reopen the question on the same press.
    if (IsShown(quitConfirm))
    {
        CancelQuit();
    }
    else if (IsShown(mainMenu))
    {
        AskQuit();
    }
}

bool UIMenu::IsShown(const hh::Ref<hh::GameObject>& panel)
{
    const hh::GameObject* object = panel.Get();
    return object != nullptr && object->IsActiveSelf();
}

void UIMenu::SetActive(const hh::Ref<hh::GameObject>& panel, bool active)
{
    if (hh::GameObject* object = panel.Get())
    {
        object->SetActive(active);
    }
}

void UIMenu::ShowMainMenu(bool state)
{
    SetActive(mainMenu, state);
    SetActive(characterMenu, state);
}

void UIMenu::OnStatusUpdated(const std::string& msg)
{
    if (hh::UIText* label = statusText.Get())
    {
        label->text = msg;
    }
    hh::Log::Info(msg);
}

bool UIMenu::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    // Operations without an argument share this table; ShowMainMenu needs the message's integer
    // and is matched separately below, where any value but zero shows the panels.
    static constexpr std::array<std::pair<std::string_view, void (UIMenu::*)()>, 7> buttons{{
        {"Singleplayer", &UIMenu::Singleplayer},
        {"JoinRandom", &UIMenu::JoinRandom},
        {"Creative", &UIMenu::Creative},
        {"QuitGame", &UIMenu::QuitGame},
        {"AskQuit", &UIMenu::AskQuit},
        {"CancelQuit", &UIMenu::CancelQuit},
        {"OpenSettings", &UIMenu::OpenSettings},
    }};
    for (const auto& [name, operationOf] : buttons)
    {
        if (operation == name)
        {
            (this->*operationOf)();
            return true;
        }
    }
    if (operation == "ShowMainMenu")
    {
        ShowMainMenu(message.intValue != 0);
        return true;
    }
    return Component::ReceiveMessage(operation, message);
}

} // namespace hh
