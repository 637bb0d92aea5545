/*
 * Finds a scene's room client, adding the system on first use, and services it each frame with
 * unscaled time.
 */
#include "Engine/Net/NetSystem.h"

#include "Engine/Scene/Scene.h"

namespace hh
{

RoomClient& NetSystem::ClientOf(Scene& scene)
{
    if (auto* system = scene.FindSystem<NetSystem>())
    {
        return system->Client();
    }
    return scene.AddSystem<NetSystem>(scene).Client();
}

void NetSystem::OnInput(Scene& scene)
{
    _client.Service(scene.Clock().UnscaledDeltaTime());
}

} // namespace hh
