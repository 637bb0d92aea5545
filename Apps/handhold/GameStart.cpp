/*
 * Readies a scene for one of two starts: it tells the UIMenu components under the root objects not
 * to show the main menu, or destroys the object tagged Player when there is one.
 */
#include "Apps/handhold/GameStart.h"

#include "Assets/Scripts/UI/UIMenu.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

void StartScripted(Scene& scene)
{
    for (const GameObject* root : scene.RootObjects())
    {
        for (UIMenu* menu : root->GetComponentsInChildren<UIMenu>(true))
        {
            menu->ShowMainMenu(false);
        }
    }
}

void StartOnMenu(Scene& scene)
{
    if (GameObject* placed = scene.FindWithTag("Player"))
    {
        scene.Destroy(*placed);
    }
}

} // namespace hh
