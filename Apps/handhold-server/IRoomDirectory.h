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
    /// The fullest open, visible room that still has space (the oldest of equally full ones), if any.
    virtual std::optional<std::string> FindRandom() const = 0;
};

} // namespace hh
