#include "Assets/Scripts/Network/NetworkPlayerSetup.h"

#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Scene/Scene.h"

void NetworkPlayerSetup::Awake()
{
    networkView = GetComponent<hh::NetworkView>();
    const hh::RoomClient& client = hh::NetSystem::ClientOf(GetScene());
    if (client.IsOfflineMode())
    {
        for (auto& behaviour : networkBehaviours)
        {
            if (behaviour)
            {
                behaviour->SetEnabled(false);
            }
        }
        return;
    }
    if (networkView && networkView->IsMine())
    {
        return;
    }
    if (audioListener)
    {
        audioListener->SetEnabled(false);
    }
    for (auto& behaviour : localBehaviours)
    {
        if (behaviour)
        {
            behaviour->SetEnabled(false);
        }
    }
    for (auto& object : localObjects)
    {
        if (object)
        {
            object->SetActive(false);
        }
    }
}

void NetworkPlayerSetup::DestroyPlayer(bool leave)
{
    hh::RoomClient& client = hh::NetSystem::ClientOf(GetScene());
    if (client.IsOfflineMode() || !networkView)
    {
        GetScene().Destroy(GetGameObject());
        return;
    }
    client.Destroy(*networkView);
    if (leave)
    {
        client.LeaveRoom(true);
    }
}
