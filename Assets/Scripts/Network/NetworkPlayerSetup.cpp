#include "Assets/Scripts/Network/NetworkPlayerSetup.h"

#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Scene/Scene.h"

namespace
{

/// The scene's room client, or nullptr where the game runs without networking (tools, tests), which plays
/// like offline mode.
hh::RoomClient* OnlineClient(hh::Scene& scene)
{
    auto* net = scene.FindSystem<hh::NetSystem>();
    return net != nullptr && !net->Client().IsOfflineMode() ? &net->Client() : nullptr;
}

} // namespace

void NetworkPlayerSetup::Awake()
{
    networkView = GetComponent<hh::NetworkView>();
    if (OnlineClient(GetScene()) == nullptr)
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
    hh::RoomClient* client = OnlineClient(GetScene());
    if (client == nullptr || !networkView)
    {
        GetScene().Destroy(GetGameObject());
        return;
    }
    client->Destroy(*networkView);
    if (leave)
    {
        client->LeaveRoom(true);
    }
}
