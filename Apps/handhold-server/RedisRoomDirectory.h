#pragma once

#include "Apps/handhold-server/IRoomDirectory.h"
#include "Engine/Net/RedisClient.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

namespace hh
{

/// The room directory shared by several server processes (nodes) through one Redis. Each node keeps its
/// own entries there, all expiring a few seconds after its last heartbeat, so a node that dies drops out
/// by itself and a Redis that restarts empty is filled again at the next heartbeat. Keys (docs/net.md):
/// `handhold:nodes` (a set of node ids), `handhold:node:<id>` (its address, region and load),
/// `handhold:node:<id>:rooms` (room name to its listing) and `handhold:room:<name>` (the node holding it,
/// which also keeps names unique across nodes).
class RedisRoomDirectory : public IRoomDirectory
{
public:
    /// Seconds a node's entries outlive its last heartbeat.
    static constexpr int EntrySeconds = 3;

    RedisRoomDirectory(std::unique_ptr<RedisClient> redis, NodeAddress self, std::string region);

    bool Add(const RoomListing& listing) override;
    void SetPlayerCount(const std::string& name, uint8_t playerCount) override;
    void Close(const std::string& name) override;
    void Remove(const std::string& name) override;
    std::optional<std::string> FindRandom() const override;
    std::optional<NodeAddress> NodeOf(const std::string& name) const override;
    void Heartbeat() override;

    /// This node's id in Redis: "HOST:PORT".
    const std::string& NodeId() const { return _nodeId; }

private:
    struct Entry
    {
        RoomListing listing;
        /// Milliseconds since the epoch at creation: the oldest of equally full rooms across nodes wins.
        int64_t createdMs = 0;
    };

    std::optional<RedisReply> Run(const std::vector<std::string>& arguments) const;
    /// Runs the commands in one round trip, logging an unreachable Redis once per outage.
    std::optional<std::vector<RedisReply>>
    RunAll(const std::vector<std::vector<std::string>>& commands) const;
    void WriteRoom(const Entry& entry) const;
    void AppendRoomCommands(const Entry& entry, std::vector<std::vector<std::string>>& commands) const;
    std::vector<std::vector<std::string>> NodeCommands() const;
    std::map<std::string, Entry> ReadRemoteRooms() const;

    std::unique_ptr<RedisClient> _redis;
    NodeAddress _self;
    std::string _region;
    std::string _nodeId;
    std::map<std::string, Entry, std::less<>> _rooms;
    int64_t _lastCreatedMs = 0;
    mutable bool _reachable = true;
};

} // namespace hh
