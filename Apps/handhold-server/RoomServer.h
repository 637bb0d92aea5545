#pragma once

#include "Apps/handhold-server/IRoomDirectory.h"
#include "Apps/handhold-server/RateLimiter.h"
#include "Apps/handhold-server/RecordDesk.h"
#include "Apps/handhold-server/ServerOptions.h"
#include "Apps/handhold-server/ServerRoom.h"
#include "Apps/handhold-server/WrappingIdAllocator.h"
#include "Engine/Core/LogThrottle.h"
#include "Engine/Net/NetHost.h"
#include "Engine/Net/NetMessage.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace hh
{

/// Counters of a running server, for the stats line and tests.
struct ServerStats
{
    size_t peers = 0;
    size_t rooms = 0;
    size_t players = 0;
    size_t objects = 0;
    uint64_t received = 0;
    uint64_t relayed = 0;
    uint64_t refused = 0;
    uint64_t expelled = 0;
    /// The UDP socket's receive buffer as the system granted it.
    size_t receiveBufferBytes = 0;
    /// Datagrams the system dropped from the full receive buffer of the UDP socket, when it tells.
    std::optional<uint64_t> receiveDrops;
    uint64_t logLinesSuppressed = 0;
    /// Course records waiting for the verifier or being played, and the verdicts given.
    size_t verifyQueue = 0;
    uint64_t recordsAccepted = 0;
    uint64_t recordsRefused = 0;
};

/// The room server: accepts clients that pass the Hello checks, keeps rooms and their objects, relays
/// stream records, and checks every message. Nothing a client says about who it is counts: the server
/// knows each peer by its connection and gives out player numbers and view ids itself. A message that
/// is refused is logged with the peer and the reason; a malformed, oversize or flooding peer is
/// disconnected, and nobody else notices.
class RoomServer
{
public:
    /// Without a verifier the game's own judges the records; without a board they are kept in memory.
    explicit RoomServer(ServerOptions options, std::unique_ptr<IRoomDirectory> directory = nullptr,
                        std::unique_ptr<IRunVerifier> verifier = nullptr,
                        std::unique_ptr<ILeaderboard> board = nullptr);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    /// Binds the port (and the WebSocket port if the options name one); false and `error` if it cannot.
    bool Start(std::string& error);
    /// The bound port (the system's choice when the options asked for 0).
    uint16_t Port() const;
    /// The bound WebSocket port, 0 when the options ask for none.
    uint16_t WebSocketPort() const;
    /// Handles every event that is waiting, waiting at most timeoutMs for the first one.
    void Service(uint32_t timeoutMs);
    /// Tells every peer the server is going and gives them a moment to hear it.
    void Shutdown();

    ServerStats Stats() const;
    std::string StatsLine() const;

private:
    using Clock = std::chrono::steady_clock;

    struct Peer
    {
        NetPeerId id;
        std::string address;
        /// The IP address without the port: what the per-address limits count.
        std::string host;
        Clock::time_point connectedAt;
        RateLimiter limiter;
        bool welcomed = false;
        bool refused = false;
        ServerRoom* room = nullptr;
        uint16_t actor = 0;
    };

    bool ListenWebSocket(std::string& error);
    void OnConnected(NetPeerId id);
    /// Whether the new connection fits the total and the per-address limits; closes it when not.
    bool AdmitConnection(NetPeerId id, const std::string& address, const std::string& host);
    void Forget(NetPeerId id);
    void OnReceived(NetPeerId id, uint8_t channel, std::span<const uint8_t> bytes);
    void OnDisconnected(NetPeerId id, bool timedOut);
    bool PassesGate(Peer& peer, uint8_t channel, const DecodedMessage& decoded);
    void Dispatch(Peer& peer, const NetMessage& message, std::span<const uint8_t> bytes);
    void OnHello(Peer& peer, const HelloMessage& message);
    void OnJoinRandom(Peer& peer);
    void OnCreateRoom(Peer& peer, const CreateRoomMessage& message);
    void OnJoinRoom(Peer& peer, const JoinRoomMessage& message);
    void OnLeaveRoom(Peer& peer);
    void OnInstantiate(Peer& peer, const InstantiateMessage& message);
    void OnDestroy(Peer& peer, const DestroyMessage& message);
    void OnStream(Peer& peer, const StreamMessage& message, std::span<const uint8_t> bytes);
    /// Sends every member's gathered records when the tick is due.
    void TickIfDue(Clock::time_point now);
    void SendBatch(ServerRoom::Member& member);
    /// Milliseconds Service may wait for events before the next tick is due.

    /// The object of the peer's room with the id, or nullptr (also when the peer is in no room).
    static ServerObject* FindInRoom(const Peer& peer, uint32_t viewId);
    void Join(Peer& peer, ServerRoom& room);
    void RemoveFromRoom(Peer& peer, const char* why);
    void FailJoin(Peer& peer, MessageType request, JoinFailure code, const std::string& text);
    /// Sends the peer to the node that holds the room, when another node does; false otherwise.
    bool Redirect(Peer& peer, MessageType request, const std::string& roomName);
    /// The host other nodes' players are sent to for this one.
    std::string NodeHost() const;
    void UseRedisDirectory();
    void RefuseRequest(Peer& peer, MessageType request, uint32_t subject, const std::string& text,
                       bool answer);
    void RefuseConnection(Peer& peer, DisconnectReason reason, const std::string& text);
    void Expel(Peer& peer, DisconnectReason reason, const std::string& detail);
    void Send(NetPeerId peer, const NetMessage& message);
    void SendToRoom(ServerRoom& room, const NetMessage& message, const NetPeerId* except = nullptr);
    /// Logs a warning about a client through the throttle, keyed by its address and the kind.
    void Warn(const std::string& host, std::string_view kind, const std::string& message);
    void SweepSilentPeers();
    void WriteStatsIfDue();
    bool IsRegisteredTemplate(const std::string& name) const;
    double Seconds(Clock::time_point time) const;

    ServerOptions _options;
    std::unique_ptr<IRoomDirectory> _directory;
    std::unique_ptr<RecordDesk> _records;
    std::unique_ptr<NetHost> _host;
    std::unordered_map<uint64_t, Peer> _peers;
    std::unordered_map<std::string, std::unique_ptr<ServerRoom>> _rooms;
    WrappingIdAllocator<uint32_t> _viewIds;
    std::unordered_map<std::string, size_t> _peersPerHost;
    LogThrottle _log;
    NetHostEvent _event;
    std::vector<uint8_t> _sendBuffer;
    ServerStats _counters;
    Clock::time_point _startedAt;
    Clock::time_point _nextSweep;
    Clock::time_point _nextStats;
    /// A tick's period is cut into slots, the rooms dealt out over them in turn: each room's batches still
    /// leave once a period, but a server's thousands of sends do not all leave at one moment, which would
    /// keep the last member of a full server waiting for the sends of all the others.
    static constexpr size_t TickSlots = 10;
    Clock::duration _tickSlotPeriod{};
    Clock::time_point _nextTick;
    size_t _tickSlot = 0;
    size_t _nextRoomSlot = 0;
};

} // namespace hh
