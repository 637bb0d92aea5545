#pragma once

#include "Engine/Net/NetHost.h"
#include "Engine/Net/NetMessage.h"
#include "Engine/Net/StreamBatch.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// A networked object as the server keeps it: enough to recreate it for a late joiner, with the last
/// stream record its owner sent.
struct ServerObject
{
    SpawnedObject spawned;
    /// The whole stream message as received; empty until the first one.
    std::vector<uint8_t> latestStream;
};

/// One room's live state on the server: its players by number, and its objects by view id (in creation
/// order, which late joiners receive them in).
class ServerRoom
{
public:
    struct Member
    {
        uint16_t actor = 0;
        NetPeerId peer;
        /// The others' records that wait for the next tick.
        StreamBatch batch;
    };

    ServerRoom(std::string name, uint8_t maxPlayers, bool visible)
        : _name(std::move(name)), _maxPlayers(maxPlayers), _visible(visible)
    {
    }

    const std::string& Name() const { return _name; }
    uint8_t MaxPlayers() const { return _maxPlayers; }
    bool IsVisible() const { return _visible; }
    /// No place left, or every player number given out: a room never gives a number twice, since the
    /// objects of a player who left may still be on their way to somebody.
    bool IsFull() const { return _members.size() >= _maxPlayers || !HasPlayerNumbersLeft(); }
    bool HasPlayerNumbersLeft() const { return _nextActor <= LastPlayerNumber; }
    bool IsEmpty() const { return _members.empty(); }
    size_t PlayerCount() const { return _members.size(); }

    /// The highest number the wire's u16 can carry.
    static constexpr uint32_t LastPlayerNumber = 0xFFFF;

    /// Adds a player and answers the number the server gives it (never reused within the room); nothing
    /// when the room is full.
    std::optional<uint16_t> Add(NetPeerId peer);
    void Remove(NetPeerId peer);
    const std::vector<Member>& Members() const { return _members; }
    std::vector<Member>& Members() { return _members; }
    /// The peers of every member, or of every member but one.
    const std::vector<NetPeerId>& Peers(const NetPeerId* except = nullptr);

    /// Which of the tick's slots the room's batches leave in.
    size_t TickSlot() const { return _tickSlot; }
    void SetTickSlot(size_t slot) { _tickSlot = slot; }

    std::map<uint32_t, ServerObject>& Objects() { return _objects; }
    size_t ObjectsOwnedBy(uint16_t actor) const;

private:
    std::string _name;
    uint8_t _maxPlayers;
    bool _visible;
    uint32_t _nextActor = 1;
    size_t _tickSlot = 0;
    std::vector<Member> _members;
    std::vector<NetPeerId> _peerBuffer;
    std::map<uint32_t, ServerObject> _objects;
};

} // namespace hh
