#include "Assets/Scripts/Network/NetworkPlayerSetup.h"

#include "Assets/Scripts/Network/RemotePlayerColours.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Render/RenderTint.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

namespace
{

/// The scene's room client while it plays online in a room, else nullptr. Outside a room no networked object
/// can exist, so a player there (placed by the level, or made at launch before the network manager has
/// switched offline mode on) is set up as offline play; so is a game without networking (tools, tests).
hh::RoomClient* OnlineClient(hh::Scene& scene)
{
    auto* net = scene.FindSystem<hh::NetSystem>();
    if (net == nullptr || net->Client().IsOfflineMode() || !net->Client().IsInRoom())
    {
        return nullptr;
    }
    return &net->Client();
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
    if (networkView)
    {
        auto& tint = GetGameObject().AddComponent<hh::RenderTint>();
        tint.color = RemotePlayerColours::ForPlayer(networkView->OwnerActor());
        tint.nameTag = "Player " + std::to_string(networkView->OwnerActor());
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

} // namespace hh
