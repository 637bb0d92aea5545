#include "Apps/handhold/OnlineSetup.h"

#include "Engine/Net/NetSettings.h"
#include "Engine/Net/NetSystem.h"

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
    if (!serverAddress.empty() && !settings->SetServerAddress(serverAddress, error))
    {
        error = "--server: " + error;
        return false;
    }
    NetSystem::ClientOf(scene).SetSettings(*settings);
    return true;
}

} // namespace hh
