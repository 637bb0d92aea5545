/*
 * Keeps a room's member list and derives from it and the object map who to send to and how many
 * objects a player owns.
 */
#include "Apps/handhold-server/ServerRoom.h"

#include <algorithm>

namespace hh
{

std::optional<uint16_t> ServerRoom::Add(NetPeerId peer)
{
    if (IsFull())
    {
        return std::nullopt;
    }
    // IsFull has refused any _nextActor above 0xFFFF, so the cast loses nothing; the wider counter
    // can reach 65536 without wrapping to 0.
    const auto actor = static_cast<uint16_t>(_nextActor++);
    _members.push_back({actor, peer, {}});
    return actor;
}

void ServerRoom::Remove(NetPeerId peer)
{
    std::erase_if(_members, [peer](const Member& member) { return member.peer == peer; });
}

// Refills one shared buffer, so the next call overwrites the list an earlier call returned.
const std::vector<NetPeerId>& ServerRoom::Peers(const NetPeerId* except)
{
    _peerBuffer.clear();
    for (const Member& member : _members)
    {
        if (except == nullptr || !(member.peer == *except))
        {
            _peerBuffer.push_back(member.peer);
        }
    }
    return _peerBuffer;
}

size_t ServerRoom::ObjectsOwnedBy(uint16_t actor) const
{
    return static_cast<size_t>(std::count_if(_objects.begin(), _objects.end(),
                                             [actor](const auto& entry)
                                             { return entry.second.spawned.ownerActor == actor; }));
}

} // namespace hh
