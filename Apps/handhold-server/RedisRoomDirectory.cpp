/*
 * Keeps this node's rooms in a local map and mirrors them to Redis, where other nodes read them.
 * Each change of a room is written out as a listing and a name key with a short expiry, and
 * Heartbeat renews both together with the node's own entry. FindRandom merges the local map with
 * the listings of other live nodes, while NodeOf follows a name key to the address of its holder.
 * All commands pass through RunAll, which turns a failed round trip into an empty result, so the
 * local rooms keep working while Redis is away.
 */
#include "Apps/handhold-server/RedisRoomDirectory.h"

#include "Engine/Core/Log.h"

#include <charconv>
#include <sstream>

namespace hh
{
namespace
{

const std::string NodesKey = "handhold:nodes";
// SET with EX and EXPIRE both take seconds, and commands are sent as text.
const std::string Ttl = std::to_string(RedisRoomDirectory::EntrySeconds);

std::string NodeKey(const std::string& id)
{
    return "handhold:node:" + id;
}
std::string RoomsKey(const std::string& id)
{
    return "handhold:node:" + id + ":rooms";
}
std::string RoomKey(const std::string& name)
{
    return "handhold:room:" + name;
}

// Wall clock time, because the values are compared between nodes and a steady clock counts from a
// different origin on each machine.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// A listing as the rooms hash holds it: "players max open visible createdMs".
std::string EncodeListing(const RoomListing& room, int64_t createdMs)
{
    return std::to_string(room.playerCount) + " " + std::to_string(room.maxPlayers) + " " +
           (room.isOpen ? "1" : "0") + " " + (room.isVisible ? "1" : "0") + " " + std::to_string(createdMs);
}

// "3 8 1 1 1700000000000" reads as 3 of 8 players, open and visible. A missing or non-numeric
// field gives false, and so does a count outside 0 to 255, which would wrap in the casts below:
// 256 players would become 0.
bool DecodeListing(const std::string& text, RoomListing& room, int64_t& createdMs)
{
    std::istringstream in(text);
    int players = 0;
    int max = 0;
    int open = 0;
    int visible = 0;
    if (!(in >> players >> max >> open >> visible >> createdMs) || players < 0 || max < 0 || players > 255 ||
        max > 255)
    {
        return false;
    }
    room.playerCount = static_cast<uint8_t>(players);
    room.maxPlayers = static_cast<uint8_t>(max);
    room.isOpen = open != 0;
    room.isVisible = visible != 0;
    return true;
}

// The fullest room that still has space wins, and the older one on a tie: 3 of 4 beats 2 of 8,
// while 4 of 4 is out before anything is compared. bestMs counts only when best is set.
bool IsBetter(const RoomListing& room, int64_t createdMs, const RoomListing* best, int64_t bestMs)
{
    if (!room.isOpen || !room.isVisible || room.playerCount >= room.maxPlayers)
    {
        return false;
    }
    return best == nullptr || room.playerCount > best->playerCount ||
           (room.playerCount == best->playerCount && createdMs < bestMs);
}

} // namespace

// The id is built from the member _self, since the parameter has been moved from by then. This
// relies on _self being declared before _nodeId.
RedisRoomDirectory::RedisRoomDirectory(std::unique_ptr<RedisClient> redis, NodeAddress self,
                                       std::string region)
    : _redis(std::move(redis)), _self(std::move(self)), _region(std::move(region)),
      _nodeId(_self.host + ":" + std::to_string(_self.port))
{
}

// Nullopt means that the round trip failed. An error reply from Redis is logged in RunAll but
// still returned, so a caller that cares must look at the reply itself.
std::optional<RedisReply> RedisRoomDirectory::Run(const std::vector<std::string>& arguments) const
{
    auto replies = RunAll({arguments});
    if (!replies)
    {
        return std::nullopt;
    }
    return std::move(replies->front());
}

std::optional<std::vector<RedisReply>>
RedisRoomDirectory::RunAll(const std::vector<std::vector<std::string>>& commands) const
{
    std::string error;
    auto replies = _redis->Pipeline(commands, error);
    if (!replies)
    {
        // Said once per outage: a heartbeat a second would fill the log while Redis is away.
        if (_reachable)
        {
            Log::Warning("server: directory: ", error,
                         "; serving this node's rooms alone until Redis is back");
        }
        _reachable = false;
        return std::nullopt;
    }
    if (!_reachable)
    {
        Log::Info("server: directory: Redis at ", _redis->Address(), " is back");
        _reachable = true;
    }
    // Replies stand in the order of their commands, so the index finds the name of the refused
    // one. One refusal does not fail the rest of the batch.
    for (size_t index = 0; index < replies->size(); ++index)
    {
        if ((*replies)[index].IsError())
        {
            Log::Warning("server: directory: Redis refused ", commands[index][0], ": ",
                         (*replies)[index].text);
        }
    }
    return replies;
}

// Claims the name for the whole cluster with SET NX before the room exists locally. With Redis out
// of reach there is no claim to lose, and the local map alone decides.
bool RedisRoomDirectory::Add(const RoomListing& listing)
{
    if (_rooms.contains(listing.name))
    {
        return false;
    }
    const auto claim = Run({"SET", RoomKey(listing.name), _nodeId, "NX", "EX", Ttl});
    // Nil means that the name key already exists. If it holds this node's id, left from an earlier
    // room that has not expired yet, the name may be used again.
    if (claim && claim->IsNil())
    {
        const auto holder = Run({"GET", RoomKey(listing.name)});
        if (!holder || holder->text != _nodeId)
        {
            return false;
        }
    }
    // Strictly increasing on one node, so rooms made in the same millisecond keep their order.
    _lastCreatedMs = std::max(NowMs(), _lastCreatedMs + 1);
    // The map entry comes first, so the next heartbeat repeats the write if this one fails.
    // WriteRoom also renews the expiry of a name key that was already ours.
    const Entry& entry = _rooms[listing.name] = Entry{listing, _lastCreatedMs};
    WriteRoom(entry);
    return true;
}

void RedisRoomDirectory::SetPlayerCount(const std::string& name, uint8_t playerCount)
{
    if (const auto found = _rooms.find(name); found != _rooms.end())
    {
        found->second.listing.playerCount = playerCount;
        WriteRoom(found->second);
    }
}

// The room stays listed and keeps its name, but IsBetter passes it over from now on.
void RedisRoomDirectory::Close(const std::string& name)
{
    if (const auto found = _rooms.find(name); found != _rooms.end())
    {
        found->second.listing.isOpen = false;
        WriteRoom(found->second);
    }
}

void RedisRoomDirectory::Remove(const std::string& name)
{
    if (_rooms.erase(name) == 0)
    {
        return;
    }
    Run({"HDEL", RoomsKey(_nodeId), name});
    // The name key may have expired and been claimed by another node since, so it is deleted only
    // while it still names this one.
    const auto holder = Run({"GET", RoomKey(name)});
    if (holder && holder->text == _nodeId)
    {
        Run({"DEL", RoomKey(name)});
    }
}

// The pick follows IsBetter and is not random. Without Redis only this node's rooms compete.
std::optional<std::string> RedisRoomDirectory::FindRandom() const
{
    std::map<std::string, Entry> rooms = ReadRemoteRooms();
    for (const auto& [name, entry] : _rooms)
    {
        // The local entry replaces a remote one of the same name, so this node's own state wins.
        rooms[name] = entry;
    }
    const Entry* best = nullptr;
    for (const auto& [name, entry] : rooms)
    {
        if (IsBetter(entry.listing, entry.createdMs, best ? &best->listing : nullptr,
                     best ? best->createdMs : 0))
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

// Nullopt stands for a room held here, an unknown name, an unreachable Redis and an unusable
// address alike; in each case there is nowhere to send the player.
std::optional<NodeAddress> RedisRoomDirectory::NodeOf(const std::string& name) const
{
    if (_rooms.contains(name))
    {
        return std::nullopt;
    }
    const auto holder = Run({"GET", RoomKey(name)});
    if (!holder || holder->kind != RedisReply::Kind::String || holder->text == _nodeId)
    {
        return std::nullopt;
    }
    const auto fields = Run({"HMGET", NodeKey(holder->text), "host", "port", "wsPort"});
    // HMGET answers a missing key with nil fields, as happens when the node's entry has expired
    // before the name key.
    if (!fields || fields->elements.size() != 3 || fields->elements[0].IsNil())
    {
        return std::nullopt;
    }
    NodeAddress node;
    node.host = fields->elements[0].text;
    unsigned port = 0;
    unsigned webSocketPort = 0;
    // from_chars leaves the number alone when it can't parse, so the zeros above stand. A zero
    // port is rejected below, but a zero WebSocket port is passed on.
    std::from_chars(fields->elements[1].text.data(),
                    fields->elements[1].text.data() + fields->elements[1].text.size(), port);
    std::from_chars(fields->elements[2].text.data(),
                    fields->elements[2].text.data() + fields->elements[2].text.size(), webSocketPort);
    if (port == 0 || port > 65535 || webSocketPort > 65535)
    {
        return std::nullopt;
    }
    node.port = static_cast<uint16_t>(port);
    node.webSocketPort = static_cast<uint16_t>(webSocketPort);
    return node;
}

// Has to run more often than once in EntrySeconds, or this node and its rooms vanish for the
// others between two calls.
void RedisRoomDirectory::Heartbeat()
{
    // One round trip for the node and all its rooms, since the server's thread waits for it. A Redis that
    // went away fails the whole of it; the next heartbeat writes everything afresh.
    std::vector<std::vector<std::string>> commands = NodeCommands();
    for (const auto& [name, entry] : _rooms)
    {
        AppendRoomCommands(entry, commands);
    }
    RunAll(commands);
}

void RedisRoomDirectory::WriteRoom(const Entry& entry) const
{
    std::vector<std::vector<std::string>> commands;
    AppendRoomCommands(entry, commands);
    RunAll(commands);
}

// EXPIRE applies to the whole hash, not to one field, so writing one room renews the listings of
// all. A plain SET drops an earlier expiry, hence EX each time.
void RedisRoomDirectory::AppendRoomCommands(const Entry& entry,
                                            std::vector<std::vector<std::string>>& commands) const
{
    commands.push_back(
        {"HSET", RoomsKey(_nodeId), entry.listing.name, EncodeListing(entry.listing, entry.createdMs)});
    commands.push_back({"EXPIRE", RoomsKey(_nodeId), Ttl});
    commands.push_back({"SET", RoomKey(entry.listing.name), _nodeId, "EX", Ttl});
}

// Members of a set have no expiry of their own, so a dead node's id stays in the set until
// ReadRemoteRooms on another node takes it out. The load is the sum of players over the rooms
// here.
std::vector<std::vector<std::string>> RedisRoomDirectory::NodeCommands() const
{
    int load = 0;
    for (const auto& [name, entry] : _rooms)
    {
        load += entry.listing.playerCount;
    }
    return {{"HSET", NodeKey(_nodeId), "host", _self.host, "port", std::to_string(_self.port), "wsPort",
             std::to_string(_self.webSocketPort), "region", _region, "load", std::to_string(load), "rooms",
             std::to_string(_rooms.size())},
            {"EXPIRE", NodeKey(_nodeId), Ttl},
            {"SADD", NodesKey, _nodeId}};
}

// Costs one round trip for the set and up to two more for each other node, all while the caller
// waits.
std::map<std::string, RedisRoomDirectory::Entry> RedisRoomDirectory::ReadRemoteRooms() const
{
    std::map<std::string, Entry> rooms;
    const auto nodes = Run({"SMEMBERS", NodesKey});
    if (!nodes)
    {
        return rooms;
    }
    for (const RedisReply& node : nodes->elements)
    {
        if (node.text == _nodeId)
        {
            continue;
        }
        const auto alive = Run({"EXISTS", NodeKey(node.text)});
        if (alive && alive->integer == 0)
        {
            // Its heartbeats stopped: its rooms have expired with it, and the set forgets it.
            Run({"SREM", NodesKey, node.text});
            continue;
        }
        const auto listings = Run({"HGETALL", RoomsKey(node.text)});
        if (!listings)
        {
            continue;
        }
        // HGETALL answers with a flat list of name, listing, name, listing, hence the step of two.
        // A listing that does not decode is left out.
        for (size_t index = 0; index + 1 < listings->elements.size(); index += 2)
        {
            Entry entry;
            entry.listing.name = listings->elements[index].text;
            if (DecodeListing(listings->elements[index + 1].text, entry.listing, entry.createdMs))
            {
                rooms[entry.listing.name] = entry;
            }
        }
    }
    return rooms;
}

} // namespace hh
