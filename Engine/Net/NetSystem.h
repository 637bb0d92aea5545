#pragma once

#include "Engine/Net/RoomClient.h"
#include "Engine/Scene/SceneSystem.h"

namespace hh
{

/// Gives a scene its room client and pumps it at the start of every frame, so that network notices and
/// received records reach the game between frames, before the frame's updates.
class NetSystem : public SceneSystem
{
public:
    explicit NetSystem(Scene& scene) : _client(scene) {}

    RoomClient& Client() { return _client; }
    /// The scene's room client, adding the system if the scene has none yet.
    static RoomClient& ClientOf(Scene& scene);
    void OnInput(Scene& scene) override;

private:
    RoomClient _client;
};

} // namespace hh
