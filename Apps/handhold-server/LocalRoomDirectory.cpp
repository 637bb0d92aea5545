/*
 * Keeps the rooms in a map by name and picks one for a random join by scanning them all. Updates
 * to a name that is not listed do nothing.
 */
#include "Apps/handhold-server/LocalRoomDirectory.h"

namespace hh
{

bool LocalRoomDirectory::Add(const RoomListing& listing)
{
    // A taken name leaves the listed room untouched. It still uses up an order number, which is
    // harmless since orders are only compared.
    return _rooms.try_emplace(listing.name, Entry{listing, _nextOrder++}).second;
}

void LocalRoomDirectory::SetPlayerCount(const std::string& name, uint8_t playerCount)
{
    if (const auto found = _rooms.find(name); found != _rooms.end())
    {
        found->second.listing.playerCount = playerCount;
    }
}

void LocalRoomDirectory::Close(const std::string& name)
{
    if (const auto found = _rooms.find(name); found != _rooms.end())
    {
        found->second.listing.isOpen = false;
    }
}

void LocalRoomDirectory::Remove(const std::string& name)
{
    _rooms.erase(name);
}

std::optional<std::string> LocalRoomDirectory::FindRandom() const
{
    const Entry* best = nullptr;
    for (const auto& [name, entry] : _rooms)
    {
        const RoomListing& room = entry.listing;
        if (!room.isOpen || !room.isVisible || room.playerCount >= room.maxPlayers)
        {
            continue;
        }
        // With rooms at 2/8, 3/4 and 4/4 players, the last is skipped as full and 3/4 wins.
        if (best == nullptr || room.playerCount > best->listing.playerCount ||
            (room.playerCount == best->listing.playerCount && entry.order < best->order))
        {
            best = &entry;
        }
    }
    if (best == nullptr)
    {
        return std::nullopt;
    }
    return best->listing.name;
}

} // namespace hh
