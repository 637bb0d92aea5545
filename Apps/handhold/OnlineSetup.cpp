#include "Apps/handhold/OnlineSetup.h"

#include "Engine/Net/NetSettings.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"

namespace hh
{

bool AttachRoomClient(Scene& scene, const std::string& serverAddress, std::string& error)
{
    std::optional<NetSettings> settings =
        NetSettings::Load(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Net/NetSettings.json", error);
    if (!settings)
    {
        return false;
    }
#if defined(__EMSCRIPTEN__)
    // The stored address is the server's ENet port, which a page cannot reach: a page plays online only
    // with the WebSocket port it is given.
    if (serverAddress.empty())
    {
        settings->host.clear();
    }
#endif
    if (!serverAddress.empty() && !settings->SetServerAddress(serverAddress, error))
    {
        error = "--server: " + error;
        return false;
    }
    NetSystem::ClientOf(scene).SetSettings(*settings);
    return true;
}

Mode ModeNamed(const std::string& name)
{
    // Any other name, the empty one included, falls through to OFFLINE.
    return name == "random" ? Mode::RANDOM : name == "creative" ? Mode::CREATIVE : Mode::OFFLINE;
}

int RemotePlayers(Scene& scene)
{
    int players = 0;
    for (GameObject* root : scene.RootObjects())
    {
        const auto* view = root->GetComponent<NetworkView>();
        // A view with id 0 or one on an object already marked destroyed does not count, nor does
        // the player's own.
        players += view != nullptr && !root->IsDestroyed() && view->ViewId() != 0 && !view->IsMine() ? 1 : 0;
    }
    return players;
}

} // namespace hh
