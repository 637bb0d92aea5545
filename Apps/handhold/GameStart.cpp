/*
 * Sets a loaded scene up for a scripted run or for the player's game, and passes pause and quit
 * requests on to its UI. Nothing is stored here: each call looks the menus, players and settings
 * up anew, and does nothing for those the scene lacks.
 */
#include "Apps/handhold/GameStart.h"

#include "Assets/Scripts/UI/GameSettings.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Assets/Scripts/UI/UIMenu.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <vector>

namespace hh
{

namespace
{

std::vector<UIMenu*> Menus(Scene& scene)
{
    std::vector<UIMenu*> menus;
    for (const GameObject* root : scene.RootObjects())
    {
        for (UIMenu* menu : root->GetComponentsInChildren<UIMenu>(true))
        {
            menus.push_back(menu);
        }
    }
    return menus;
}

} // namespace

void StartScripted(Scene& scene)
{
    for (UIMenu* menu : Menus(scene))
    {
        menu->ShowMainMenu(false);
    }
}

bool RequestPause(Scene& scene)
{
    bool paused = false;
    for (GameObject* player : scene.FindAllWithTag("Player"))
    {
        PlayerUI* hud = player->GetComponent<PlayerUI>();
        // A remote copy's HUD is switched off: only the local player pauses.
        if (hud != nullptr && hud->IsActiveAndEnabled())
        {
            // The call stands left of the || so that it runs for each active HUD, even once one
            // has answered true.
            paused = hud->RequestPause() || paused;
        }
    }
    return paused;
}

void SetQuitAllowed(Scene& scene, bool allowed)
{
    for (UIMenu* menu : Menus(scene))
    {
        menu->SetCanQuit(allowed);
    }
}

void StartOnMenu(Scene& scene)
{
    if (GameSettings* settings = GameSettings::instance.Get())
    {
        settings->SetAppliesToPlayers(true);
    }
    // Takes away one tagged object at most, so it must run before a game spawns its own player.
    if (GameObject* placed = scene.FindWithTag("Player"))
    {
        scene.Destroy(*placed);
    }
}

} // namespace hh
