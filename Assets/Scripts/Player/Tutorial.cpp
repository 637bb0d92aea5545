#include "Assets/Scripts/Player/Tutorial.h"

#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Prefs.h"

namespace
{

hh::Prefs OpenPrefs()
{
    return hh::Prefs(NetworkManager::prefsFolder);
}

} // namespace

void Tutorial::Start()
{
    const hh::Prefs prefs = OpenPrefs();
    if (prefs.HasKey(PreferenceKey) && prefs.GetInt(PreferenceKey) == 1)
    {
        GetGameObject().SetActive(false);
        return;
    }
    SetPointActive(currentPoint, true);
}

bool Tutorial::NextPoint()
{
    const int last = static_cast<int>(points.size()) - 1;
    if (currentPoint < last)
    {
        SetPointActive(currentPoint, false);
        ++currentPoint;
        SetPointActive(currentPoint, true);
    }
    else
    {
        Complete();
    }
    return currentPoint >= last;
}

void Tutorial::Complete()
{
    OpenPrefs().SetInt(PreferenceKey, 1);
    GetGameObject().SetActive(false);
    if (NetworkManager* manager = NetworkManager::instance.Get())
    {
        manager->TutorialCompleted(true);
    }
}

void Tutorial::SetPointActive(int index, bool active)
{
    if (index < 0 || index >= static_cast<int>(points.size()))
    {
        return;
    }
    if (hh::GameObject* point = points[static_cast<size_t>(index)].Get())
    {
        point->SetActive(active);
    }
}
