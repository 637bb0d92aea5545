#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hh
{

/// What matchmaking knows of a room.
struct RoomListing
{
    std::string name;
    uint8_t playerCount = 0;
    uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
};

/// Where another server process of a shared directory takes connections.
struct NodeAddress
{
    std::string host;
    uint16_t port = 0;
    /// Its WebSocket port for browsers; 0 when it has none.
    uint16_t webSocketPort = 0;
};

/// The index of rooms that random joins search. The server keeps each room's live state itself and tells
/// the directory only names and player counts, so a directory shared by several server processes (see
/// docs/net.md) can take the place of the in-memory one without touching the room logic.
class IRoomDirectory
{
public:
    virtual ~IRoomDirectory() = default;

    /// Lists a new room; false when the name is already taken.
    virtual bool Add(const RoomListing& listing) = 0;
    virtual void SetPlayerCount(const std::string& name, uint8_t playerCount) = 0;
    /// Takes a room out of random joins for good (it has given out every player number).
    virtual void Close(const std::string& name) = 0;
    virtual void Remove(const std::string& name) = 0;
    /// The fullest open, visible room that still has space (the oldest of equally full ones), if any. A
    /// shared directory searches the rooms of every live node.
    virtual std::optional<std::string> FindRandom() const = 0;
    /// The node that holds a room this process does not, in a shared directory; nothing otherwise.
    virtual std::optional<NodeAddress> NodeOf(const std::string&) const { return std::nullopt; }
    /// Called by the server about every second: a shared directory renews this node's entries there.
    virtual void Heartbeat() {}
};

} // namespace hh
