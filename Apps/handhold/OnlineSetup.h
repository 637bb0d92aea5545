#pragma once

#include "Assets/Scripts/Network/NetworkManager.h"

#include <string>

namespace hh
{

class Scene;

/// Gives the scene its room client with the stored settings (Assets/Net/NetSettings.json) and, when
/// `serverAddress` is not empty, the server it names ("HOST:PORT") in place of the stored one. Called before
/// the level is loaded, so that its network manager finds the client configured. In the browser only a given
/// address counts: the stored one is an ENet port, so without one the page has no server. False, with `error`
/// naming the file or the argument, when either is wrong.
bool AttachRoomClient(Scene& scene, const std::string& serverAddress, std::string& error);

/// The game mode of a `--mode` value ("offline", "random" or "creative", checked by the command line).
Mode ModeNamed(const std::string& name);

/// Networked players of others in the scene's room.
int RemotePlayers(Scene& scene);

} // namespace hh
