/*
 * Drives the connections and rooms of a game server from repeated Service calls. Each call drains
 * the network events, sends the record batches that are due, delivers judged records and then does
 * the timed housekeeping. A received message is decoded, checked by PassesGate and handed by
 * Dispatch to the handler for its type. Peers point straight at their room, so a room may be
 * destroyed only when no peer points at it any more. The room directory knows of rooms beyond this
 * process, and Redirect sends a player to the node that holds one. Start must succeed before
 * Service does anything.
 */
#include "Apps/handhold-server/RoomServer.h"

#include "Apps/handhold-server/CourseVerifier.h"
#include "Apps/handhold-server/LocalRoomDirectory.h"
#include "Apps/handhold-server/MemoryLeaderboard.h"
#include "Apps/handhold-server/RedisLeaderboard.h"
#include "Apps/handhold-server/RedisRoomDirectory.h"
#include "Engine/Core/Log.h"

#include <algorithm>
#include <thread>

namespace hh
{
namespace
{

// Also the pace of the directory's heartbeat, so it has to stay well below
// RedisRoomDirectory::EntrySeconds.
constexpr std::chrono::seconds SweepInterval{1};

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

/// "a.b.c.d" of "a.b.c.d:port".
std::string HostOf(const std::string& address)
{
    // Cuts at the last colon, so only the port goes. Without a colon rfind gives npos and the
    // whole text comes back.
    return address.substr(0, address.rfind(':'));
}

} // namespace

// Each collaborator passed as null gets a default here, so tests or other callers can supply their
// own. The exception is the directory, which Start replaces whenever a Redis host is set.
RoomServer::RoomServer(ServerOptions options, std::unique_ptr<IRoomDirectory> directory,
                       std::unique_ptr<IRunVerifier> verifier, std::unique_ptr<ILeaderboard> board)
    : _options(std::move(options)), _directory(std::move(directory)),
      _log(_options.logLinesPerSecond, _options.logBurst)
{
    if (!_directory)
    {
        _directory = std::make_unique<LocalRoomDirectory>();
    }
    // Must be settled before the verifier below is built from it.
    if (_options.levelsFolder.empty())
    {
        _options.levelsFolder = std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels";
    }
    if (!verifier)
    {
        verifier = std::make_unique<CourseVerifier>(_options.levelsFolder, _options.gameVersion,
                                                    _options.longestRunSeconds);
    }
    // A board passed in wins over the options; otherwise a Redis host selects the shared board and
    // its absence the one in memory.
    if (!board && !_options.redisHost.empty())
    {
        board =
            std::make_unique<RedisLeaderboard>(_options.redisHost, _options.redisPort, _options.boardSize);
    }
    else if (!board)
    {
        board = std::make_unique<MemoryLeaderboard>(_options.boardSize);
    }
    // The desk knows peers by key only. An answer may be ready after its peer has left, and then
    // the lookup finds nothing and the answer is dropped.
    _records = std::make_unique<RecordDesk>(_options, std::move(verifier), std::move(board),
                                            [this](uint64_t peerKey, const NetMessage& message)
                                            {
                                                const auto found = _peers.find(peerKey);
                                                if (found != _peers.end())
                                                {
                                                    Send(found->second.id, message);
                                                }
                                            });
}

RoomServer::~RoomServer() = default;

// Opens the sockets first and everything that depends on their ports afterwards. On failure it
// returns false with no host left, so Service and Shutdown do nothing.
bool RoomServer::Start(std::string& error)
{
    const NetHost::Limits limits{_options.maxPeers, NetProtocol::HostPacketLimit,
                                 NetProtocol::HostWaitingDataLimit, _options.receiveBufferBytes};
    _host = NetHost::Listen(_options.bindAddress, _options.port, limits, error);
    if (!_host)
    {
        return false;
    }
    if (_options.webSocketPort && !ListenWebSocket(error))
    {
        _host.reset();
        return false;
    }
    // Comes after both listeners, because the node's entry in Redis carries their ports.
    if (!_options.redisHost.empty())
    {
        UseRedisDirectory();
    }
    _startedAt = Clock::now();
    _nextSweep = _startedAt + SweepInterval;
    // A room ticks once in every TickSlots slots, so a slot is the tick period divided by their
    // number: at 20 Hz with, say, 5 slots, 50 ms / 5 = 10 ms. Without a positive rate the period
    // is left alone and OnStream relays each record at once.
    if (_options.tickHz > 0.0)
    {
        // At least one unit of the clock: zero is how the rest of the server knows there is no tick.
        _tickSlotPeriod = std::max(Clock::duration{1},
                                   std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(1.0 / _options.tickHz / TickSlots)));
        _nextTick = _startedAt + _tickSlotPeriod;
    }
    _nextStats = _startedAt + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(_options.statsSeconds));
    Log::Info("server: listening on ", _options.bindAddress, ":", Port(), ", region ", _options.region,
              ", game version ", _options.gameVersion, ", UDP receive buffer ", _host->ReceiveBufferBytes(),
              " bytes (", _options.receiveBufferBytes, " asked)");
    Log::Info("server: course records from ", _options.levelsFolder, "; ", _records->Board().Describe());
    Log::Info("server: room directory ", _options.redisHost.empty()
                                             ? std::string("in memory (this process alone)")
                                             : "in Redis at " + _options.redisHost + ":" +
                                                   std::to_string(_options.redisPort) + " as node " +
                                                   NodeHost() + ":" + std::to_string(Port()));
    return true;
}

// The host that other nodes hand to players in a redirect. A server bound to a wildcard address
// needs advertiseHost, since nobody can connect to the wildcard from another machine.
std::string RoomServer::NodeHost() const
{
    return _options.advertiseHost.empty() ? _options.bindAddress : _options.advertiseHost;
}

void RoomServer::UseRedisDirectory()
{
    auto redis =
        std::make_unique<RedisClient>(_options.redisHost, _options.redisPort, std::chrono::milliseconds(500));
    _directory = std::make_unique<RedisRoomDirectory>(
        std::move(redis), NodeAddress{NodeHost(), Port(), WebSocketPort()}, _options.region);
    // Announces the node now rather than at the first sweep, a second later.
    _directory->Heartbeat();
}

// Zero before Start has succeeded and after Shutdown.
uint16_t RoomServer::Port() const
{
    return _host ? _host->Port() : 0;
}

uint16_t RoomServer::WebSocketPort() const
{
    return _host ? _host->WebSocketPort() : 0;
}

// Needs _host and a set webSocketPort, which is dereferenced unchecked; Start sees to both.
bool RoomServer::ListenWebSocket(std::string& error)
{
    WebSocketOptions webSocket;
    webSocket.port = *_options.webSocketPort;
    webSocket.allowedOrigins = _options.webSocketOrigins;
    webSocket.maxConnections = _options.maxPeers;
    webSocket.maxConnectionsPerAddress = _options.maxPeersPerAddress;
    webSocket.logBurst = _options.logBurst;
    webSocket.logLinesPerSecond = _options.logLinesPerSecond;
    webSocket.handshakeTimeoutMs = _options.helloTimeoutMs;
    webSocket.maxMessageBytes = NetProtocol::HostPacketLimit;
    webSocket.maxQueuedBytes = NetProtocol::HostWaitingDataLimit;
    if (!_host->ListenWebSocket(_options.bindAddress, webSocket, error))
    {
        return false;
    }
    Log::Info("server: WebSocket on ", _options.bindAddress, ":", WebSocketPort(),
              _options.webSocketOrigins.empty() ? ", every origin allowed"
                                                : ", origins on the allow-list only");
    return true;
}

// Seconds since Start. The rate limiters, the log and the record desk are all fed from this one
// scale, so their times can be compared.
double RoomServer::Seconds(Clock::time_point time) const
{
    return std::chrono::duration<double>(time - _startedAt).count();
}

// timeoutMs bounds the wait for the first event, not the length of the whole call. With a tick the
// wait is a sleep that ends at the next slot if that comes sooner.
void RoomServer::Service(uint32_t timeoutMs)
{
    if (!_host)
    {
        return;
    }
    uint32_t wait = timeoutMs;
    if (_tickSlotPeriod != Clock::duration{})
    {
        // Records wait for their room's slot anyway, so the sockets are drained once a slot, just before
        // it, rather than at each datagram: ENet walks every peer at each pass, which under real-time
        // arrivals would be once or twice per record.
        std::this_thread::sleep_until(
            std::min(_nextTick, Clock::now() + std::chrono::milliseconds(timeoutMs)));
        wait = 0;
    }
    while (_host->Service(_event, wait))
    {
        // Only the first pass may wait. After an event the loop just empties what is already
        // there, so a tick that is due is not held up by another wait.
        wait = 0;
        switch (_event.kind)
        {
        case NetHostEvent::Kind::Connected:
            OnConnected(_event.peer);
            break;
        case NetHostEvent::Kind::Received:
            OnReceived(_event.peer, _event.channel, _event.bytes);
            break;
        case NetHostEvent::Kind::Disconnected:
            OnDisconnected(_event.peer, _event.timedOut);
            break;
        case NetHostEvent::Kind::None:
            break;
        }
    }
    // The tick and the verdicts come before Flush, so what they send leaves in this pass and not
    // in the next one.
    TickIfDue(Clock::now());
    _records->DeliverJudged();
    _host->Flush();
    SweepSilentPeers();
    WriteStatsIfDue();
}

// Asks each peer to go and keeps serving until the last has gone or half a second has passed. With
// nobody connected the loop does not run, and a second call returns at once because the host is
// gone.
void RoomServer::Shutdown()
{
    if (!_host)
    {
        return;
    }
    Log::Info("server: shutting down, ", _peers.size(), " peers connected");
    for (auto& [key, peer] : _peers)
    {
        _host->DisconnectLater(peer.id, static_cast<uint32_t>(DisconnectReason::ServerShutdown));
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    while (!_peers.empty() && Clock::now() < deadline)
    {
        Service(10);
    }
    // Peers hold pointers to rooms, so they are cleared first.
    _peers.clear();
    _peersPerHost.clear();
    _rooms.clear();
    _host.reset();
}

// A connection that is turned away never enters _peers, so later events for it find no entry and
// are ignored.
void RoomServer::OnConnected(NetPeerId id)
{
    const std::string address = _host->Address(id);
    const std::string host = HostOf(address);
    if (!AdmitConnection(id, address, host))
    {
        return;
    }
    _host->SetTimeout(id, _options.peerTimeoutMs);
    Peer peer{id, address, host, Clock::now(),
              RateLimiter(_options.messagesPerSecond, _options.messageBurst)};
    // The entry and the count for its host rise together here and fall together in Forget; the
    // limit per address depends on the two staying in step.
    _peers.insert_or_assign(id.Key(), std::move(peer));
    ++_peersPerHost[host];
}

bool RoomServer::AdmitConnection(NetPeerId id, const std::string& address, const std::string& host)
{
    // Each transport holds up to the total on its own, so the total over both is kept here.
    if (_peers.size() >= _options.maxPeers)
    {
        ++_counters.refused;
        Warn(host, "refusals (server full)",
             Log::Concat("server: refused ", address, ": ", _peers.size(), " peers are connected"));
        _host->DisconnectNow(id, static_cast<uint32_t>(DisconnectReason::ServerFull));
        return false;
    }
    // The count covers connections already open, so with a limit of 4 the fifth from one address
    // is refused. Ports don't matter, as the key is the host alone.
    const auto fromHost = _peersPerHost.find(host);
    if (fromHost != _peersPerHost.end() && fromHost->second >= _options.maxPeersPerAddress)
    {
        ++_counters.refused;
        Warn(host, "refusals (address limit)",
             Log::Concat("server: refused ", address, ": ", fromHost->second,
                         " connections from its address are open"));
        _host->DisconnectNow(id, static_cast<uint32_t>(DisconnectReason::AddressLimit));
        return false;
    }
    return true;
}

// The last step in dropping a peer. It must have left its room by then, since its entry holds the
// pointer to that room, and references to the entry are dead afterwards. An unknown id is ignored.
void RoomServer::Forget(NetPeerId id)
{
    const auto found = _peers.find(id.Key());
    if (found == _peers.end())
    {
        return;
    }
    const auto fromHost = _peersPerHost.find(found->second.host);
    // A host leaves the map with its last connection, so the map does not grow with every address
    // ever seen.
    if (fromHost != _peersPerHost.end() && --fromHost->second == 0)
    {
        _peersPerHost.erase(fromHost);
    }
    _records->Forget(id.Key());
    _peers.erase(found);
}

// The text beside the message holds just the kind and the host, so lines that differ only in port
// or detail carry the same one.
void RoomServer::Warn(const std::string& host, std::string_view kind, const std::string& message)
{
    _log.Write(LogLevel::Warning, Log::Concat("server: ", kind, " from ", host), message,
               Seconds(Clock::now()));
}

void RoomServer::OnReceived(NetPeerId id, uint8_t channel, std::span<const uint8_t> bytes)
{
    // A refused peer stays in _peers until its disconnect completes; what it sends meanwhile is
    // neither counted nor decoded.
    const auto found = _peers.find(id.Key());
    if (found == _peers.end() || found->second.refused)
    {
        return;
    }
    Peer& peer = found->second;
    ++_counters.received;
    const DecodedMessage decoded = DecodeMessage(bytes);
    // When the gate says no, the peer has been expelled and its entry erased, so the reference
    // must not be used after that.
    if (PassesGate(peer, channel, decoded))
    {
        Dispatch(peer, *decoded.message, bytes);
    }
}

// Each false return has already expelled the peer. The rate comes first, so malformed messages use
// up the allowance as well. When it returns true, decoded.message is set.
bool RoomServer::PassesGate(Peer& peer, uint8_t channel, const DecodedMessage& decoded)
{
    if (!peer.limiter.Take(Seconds(Clock::now())))
    {
        Expel(peer, DisconnectReason::MessageFlood,
              "more than " + std::to_string(static_cast<int>(_options.messageBurst)) +
                  " messages at once or " + std::to_string(static_cast<int>(_options.messagesPerSecond)) +
                  " a second");
        return false;
    }
    if (!decoded.message)
    {
        Expel(peer, decoded.oversize ? DisconnectReason::OversizeMessage : DisconnectReason::MalformedMessage,
              decoded.error);
        return false;
    }
    const NetMessage& message = *decoded.message;
    if (!IsClientMessage(message))
    {
        Expel(peer, DisconnectReason::MalformedMessage, "a server message type from a client");
        return false;
    }
    // The reverse is allowed: a stream may arrive on either channel.
    const bool isStream = std::holds_alternative<StreamMessage>(message);
    if (!isStream && channel != NetProtocol::ControlChannel)
    {
        Expel(peer, DisconnectReason::MalformedMessage, "a control message on the stream channel");
        return false;
    }
    const bool isHello = std::holds_alternative<HelloMessage>(message);
    // The two flags must differ: a peer not yet welcomed may send only a hello, and a welcomed one
    // anything but. Equal flags mean a second hello when both are true and a request too early
    // when both are false.
    if (peer.welcomed == isHello)
    {
        Expel(peer, DisconnectReason::MalformedMessage,
              isHello ? "a second hello" : "a request before hello");
        return false;
    }
    return true;
}

// Picks the handler at compile time for each message type. A type without a branch is silently
// ignored, so a new client message needs one here. The raw bytes go along for OnStream, which
// relays them without encoding them again.
void RoomServer::Dispatch(Peer& peer, const NetMessage& message, std::span<const uint8_t> bytes)
{
    std::visit(
        [&](const auto& typed)
        {
            using T = std::decay_t<decltype(typed)>;
            if constexpr (std::is_same_v<T, HelloMessage>)
                OnHello(peer, typed);
            else if constexpr (std::is_same_v<T, JoinRandomMessage>)
                OnJoinRandom(peer);
            else if constexpr (std::is_same_v<T, CreateRoomMessage>)
                OnCreateRoom(peer, typed);
            else if constexpr (std::is_same_v<T, JoinRoomMessage>)
                OnJoinRoom(peer, typed);
            else if constexpr (std::is_same_v<T, LeaveRoomMessage>)
                OnLeaveRoom(peer);
            else if constexpr (std::is_same_v<T, InstantiateMessage>)
                OnInstantiate(peer, typed);
            else if constexpr (std::is_same_v<T, DestroyMessage>)
                OnDestroy(peer, typed);
            else if constexpr (std::is_same_v<T, StreamMessage>)
                OnStream(peer, typed, bytes);
            else if constexpr (std::is_same_v<T, SubmitRecordMessage>)
                _records->OnSubmit(peer.id.Key(), typed, Seconds(Clock::now()));
            else if constexpr (std::is_same_v<T, TopRecordsRequestMessage>)
                _records->OnTopRecords(peer.id.Key(), typed);
            else if constexpr (std::is_same_v<T, FetchRecordMessage>)
                _records->OnFetch(peer.id.Key(), typed);
        },
        message);
}

// The first mismatch decides the reason the client is given: protocol, then application, then game
// version. Until welcomed is set here, PassesGate lets nothing but a hello through.
void RoomServer::OnHello(Peer& peer, const HelloMessage& message)
{
    if (message.protocolVersion != NetProtocol::Version)
    {
        RefuseConnection(peer, DisconnectReason::WrongProtocolVersion,
                         "protocol version " + std::to_string(message.protocolVersion) +
                             " is not spoken here (" + std::to_string(NetProtocol::Version) + " is)");
        return;
    }
    if (message.appId != _options.appId)
    {
        RefuseConnection(peer, DisconnectReason::WrongApplication,
                         "application " + Quoted(message.appId) + " is not served here");
        return;
    }
    if (message.gameVersion != _options.gameVersion)
    {
        RefuseConnection(peer, DisconnectReason::WrongGameVersion,
                         "game version " + Quoted(message.gameVersion) + " is not served here (" +
                             Quoted(_options.gameVersion) + " is)");
        return;
    }
    peer.welcomed = true;
    Send(peer.id, WelcomeMessage{_options.region});
    Log::Info("server: connect ", peer.address, " (game version ", message.gameVersion, ")");
}

// The directory may name a room on another node. Such a room is not in _rooms, so a redirect is
// tried; if its node can't be found, the player is told that no room is open.
void RoomServer::OnJoinRandom(Peer& peer)
{
    if (peer.room != nullptr)
    {
        FailJoin(peer, MessageType::JoinRandom, JoinFailure::AlreadyInRoom, "already in a room");
        return;
    }
    const std::optional<std::string> name = _directory->FindRandom();
    const auto room = name ? _rooms.find(*name) : _rooms.end();
    if (room == _rooms.end() && name && Redirect(peer, MessageType::JoinRandom, *name))
    {
        return;
    }
    // Tests for a missing room first, as the iterator can't be dereferenced then.
    if (room == _rooms.end() || room->second->IsFull())
    {
        FailJoin(peer, MessageType::JoinRandom, JoinFailure::NoOpenRoom, "no open room with space");
        return;
    }
    Join(peer, *room->second);
}

// Options are checked before the name is claimed, so a bad request leaves nothing behind in the
// directory.
void RoomServer::OnCreateRoom(Peer& peer, const CreateRoomMessage& message)
{
    if (peer.room != nullptr)
    {
        FailJoin(peer, MessageType::CreateRoom, JoinFailure::AlreadyInRoom, "already in a room");
        return;
    }
    if (message.name.empty() || message.maxPlayers == 0 ||
        message.maxPlayers > NetProtocol::MaxPlayersPerRoom)
    {
        FailJoin(peer, MessageType::CreateRoom, JoinFailure::BadRoomOptions,
                 "a room needs a name and 1 to " + std::to_string(NetProtocol::MaxPlayersPerRoom) +
                     " players");
        return;
    }
    // The local map is asked first, which spares the directory a name known to be in use. Add
    // claims the name, so nothing after it may fail without giving the name back.
    if (_rooms.contains(message.name) ||
        !_directory->Add({message.name, 0, message.maxPlayers, true, message.visible}))
    {
        FailJoin(peer, MessageType::CreateRoom, JoinFailure::RoomNameTaken,
                 "room " + Quoted(message.name) + " exists");
        return;
    }
    auto& room = _rooms[message.name];
    room = std::make_unique<ServerRoom>(message.name, message.maxPlayers, message.visible);
    // Slots are dealt out in turn, which spreads the rooms over the tick: with 4 slots, four rooms
    // created in a row each get a different one.
    room->SetTickSlot(_nextRoomSlot++ % TickSlots);
    Log::Info("server: room ", Quoted(message.name), " created by ", peer.address, " for ",
              static_cast<int>(message.maxPlayers), " players", message.visible ? "" : ", hidden");
    // The creator joins at once, since a room ends when its last player leaves and an empty one
    // would never be cleaned up.
    Join(peer, *room);
}

// Joining by name ignores visibility, so this is the way into a hidden room. A room not held here
// is looked up in the directory before the player is told that it does not exist.
void RoomServer::OnJoinRoom(Peer& peer, const JoinRoomMessage& message)
{
    if (peer.room != nullptr)
    {
        FailJoin(peer, MessageType::JoinRoom, JoinFailure::AlreadyInRoom, "already in a room");
        return;
    }
    const auto room = _rooms.find(message.name);
    if (room == _rooms.end() && Redirect(peer, MessageType::JoinRoom, message.name))
    {
        return;
    }
    if (room == _rooms.end())
    {
        FailJoin(peer, MessageType::JoinRoom, JoinFailure::RoomNotFound, "no room " + Quoted(message.name));
        return;
    }
    if (room->second->IsFull())
    {
        // A room can also be closed to newcomers because its player numbers have run out, even
        // with seats free, hence the two texts.
        FailJoin(
            peer, MessageType::JoinRoom, JoinFailure::RoomFull,
            "room " + Quoted(message.name) +
                (room->second->HasPlayerNumbersLeft() ? " is full" : " has given out every player number"));
        return;
    }
    Join(peer, *room->second);
}

// The caller must have checked that the room is not full, because the result of Add is
// dereferenced unchecked.
void RoomServer::Join(Peer& peer, ServerRoom& room)
{
    peer.room = &room;
    peer.actor = *room.Add(peer.id);
    _directory->SetPlayerCount(room.Name(), static_cast<uint8_t>(room.PlayerCount()));
    // Leaving players do not bring numbers back into play here, so the directory is told to stop
    // offering the room.
    if (!room.HasPlayerNumbersLeft())
    {
        _directory->Close(room.Name());
    }
    // Goes out before the objects, so the client knows its room and player number when they
    // arrive.
    Send(peer.id, JoinedMessage{room.Name(), peer.actor, room.MaxPlayers()});
    // A late joiner gets every object, then its newest record, on the ordered channel: the record can
    // never arrive before the object it belongs to.
    for (const auto& [viewId, object] : room.Objects())
    {
        // Request id 0 tells the receiver that this object does not answer a request of its own.
        Send(peer.id, ObjectCreatedMessage{0, object.spawned});
        if (!object.latestStream.empty())
        {
            _host->Send(peer.id, NetProtocol::ControlChannel, object.latestStream);
        }
    }
    Log::Info("server: ", peer.address, " joined room ", Quoted(room.Name()), " as player ", peer.actor, " (",
              room.PlayerCount(), "/", static_cast<int>(room.MaxPlayers()), ")");
}

// The player is taken out of the room first and told afterwards, so the notices about its
// destroyed objects go to the others alone.
void RoomServer::OnLeaveRoom(Peer& peer)
{
    if (peer.room == nullptr)
    {
        RefuseRequest(peer, MessageType::LeaveRoom, 0, "not in a room", true);
        return;
    }
    RemoveFromRoom(peer, "left");
    Send(peer.id, LeftMessage{});
}

// Takes the peer out, destroys its objects for those who remain, and ends the room when nobody
// does. Does nothing for a peer without a room, so Expel and OnDisconnected can call it
// unconditionally.
void RoomServer::RemoveFromRoom(Peer& peer, const char* why)
{
    ServerRoom* room = peer.room;
    if (room == nullptr)
    {
        return;
    }
    // Comes before the notices below, so the leaver gets none of them. peer.actor is kept until
    // the loop is done, because ownership is matched against it.
    room->Remove(peer.id);
    peer.room = nullptr;
    auto& objects = room->Objects();
    for (auto object = objects.begin(); object != objects.end();)
    {
        if (object->second.spawned.ownerActor != peer.actor)
        {
            ++object;
            continue;
        }
        SendToRoom(*room, ObjectDestroyedMessage{object->first});
        _viewIds.Release(object->first);
        // erase returns the next element, so the iterator is advanced by hand only for objects
        // that stay.
        object = objects.erase(object);
    }
    Log::Info("server: ", peer.address, " (player ", peer.actor, ") ", why, " room ", Quoted(room->Name()),
              " (", room->PlayerCount(), "/", static_cast<int>(room->MaxPlayers()), ")");
    peer.actor = 0;
    if (room->IsEmpty())
    {
        Log::Info("server: room ", Quoted(room->Name()), " ended with its last player");
        // The directory goes first because the name is read from the room, which the erase
        // destroys. Nothing may touch the room after that, hence the return.
        _directory->Remove(room->Name());
        _rooms.erase(room->Name());
        return;
    }
    _directory->SetPlayerCount(room->Name(), static_cast<uint8_t>(room->PlayerCount()));
}

// The object lives on the server as its spawn data plus the newest stream record, which is empty
// until the owner sends one. Each check refuses with the request id, so the client can tell which
// request failed.
void RoomServer::OnInstantiate(Peer& peer, const InstantiateMessage& message)
{
    if (peer.room == nullptr)
    {
        RefuseRequest(peer, MessageType::Instantiate, message.requestId, "not in a room", true);
        return;
    }
    if (!IsRegisteredTemplate(message.spawn.templateName))
    {
        RefuseRequest(peer, MessageType::Instantiate, message.requestId,
                      "template " + Quoted(message.spawn.templateName) + " is not registered", true);
        return;
    }
    // With a limit of 3, the third object is accepted and the fourth refused.
    if (peer.room->ObjectsOwnedBy(peer.actor) >= _options.maxObjectsPerPlayer)
    {
        RefuseRequest(peer, MessageType::Instantiate, message.requestId,
                      "more than " + std::to_string(_options.maxObjectsPerPlayer) + " objects", true);
        return;
    }
    // Taken only after the checks, so a refused request uses up no id.
    const uint32_t viewId = _viewIds.Take();
    ObjectCreatedMessage created{message.requestId, {viewId, peer.actor, message.spawn}};
    peer.room->Objects().emplace(viewId, ServerObject{created.object, {}});
    // The creator gets its request id back to match the answer with its request. The others get
    // the same object with id 0, and the creator is left out of that round.
    Send(peer.id, created);
    created.requestId = 0;
    SendToRoom(*peer.room, created, &peer.id);
}

// Looks in the sender's room alone, so an object of another room counts as missing even though all
// rooms draw from the same ids. The pointer dies when the object is erased.
ServerObject* RoomServer::FindInRoom(const Peer& peer, uint32_t viewId)
{
    if (peer.room == nullptr)
    {
        return nullptr;
    }
    const auto found = peer.room->Objects().find(viewId);
    return found == peer.room->Objects().end() ? nullptr : &found->second;
}

// Only the owner may destroy an object. The sender is not left out of the notice, so it also
// serves as the answer to the request.
void RoomServer::OnDestroy(Peer& peer, const DestroyMessage& message)
{
    const ServerObject* object = FindInRoom(peer, message.viewId);
    if (object == nullptr)
    {
        RefuseRequest(peer, MessageType::Destroy, message.viewId,
                      "no object " + std::to_string(message.viewId) + " in the sender's room", true);
        return;
    }
    if (object->spawned.ownerActor != peer.actor)
    {
        RefuseRequest(peer, MessageType::Destroy, message.viewId,
                      "object " + std::to_string(message.viewId) + " belongs to player " +
                          std::to_string(object->spawned.ownerActor),
                      true);
        return;
    }
    // Ends the object that the pointer above refers to, so the lines below use the id from the
    // message.
    peer.room->Objects().erase(message.viewId);
    _viewIds.Release(message.viewId);
    SendToRoom(*peer.room, ObjectDestroyedMessage{message.viewId});
}

void RoomServer::OnStream(Peer& peer, const StreamMessage& message, std::span<const uint8_t> bytes)
{
    ServerObject* object = FindInRoom(peer, message.viewId);
    // Refused streams get no answer: they come many times a second and the sender expects none.
    if (object == nullptr)
    {
        RefuseRequest(peer, MessageType::Stream, message.viewId,
                      "stream for object " + std::to_string(message.viewId) +
                          ", which is not in the sender's room",
                      false);
        return;
    }
    if (object->spawned.ownerActor != peer.actor)
    {
        RefuseRequest(peer, MessageType::Stream, message.viewId,
                      "stream for object " + std::to_string(message.viewId) + " of player " +
                          std::to_string(object->spawned.ownerActor),
                      false);
        return;
    }
    // Kept before any relaying and even when nobody else is in the room, because Join sends it to
    // late joiners.
    object->latestStream.assign(bytes.begin(), bytes.end());
    // Records that a batch can't carry, and all records when there is no tick, go straight out.
    if (_options.tickHz <= 0.0 || !StreamBatch::CanCarry(bytes.size()))
    {
        const auto& others = peer.room->Peers(&peer.id);
        _host->Send(others, NetProtocol::StreamChannel, bytes);
        // Counts deliveries, not records: one record to three others adds 3, the same as in the
        // batched path below.
        _counters.relayed += others.size();
        return;
    }
    // Each member has its own batch, as each must miss its own records and get everyone else's.
    for (ServerRoom::Member& member : peer.room->Members())
    {
        if (member.peer == peer.id)
        {
            continue;
        }
        member.batch.Add(bytes);
        ++_counters.relayed;
    }
}

// Serves at most one slot per call. With slots of 10 ms and the next due at 100, a call at 104
// sets the next to 110 and keeps the rhythm; a call at 115 is more than a slot late and sets it to
// 125.
void RoomServer::TickIfDue(Clock::time_point now)
{
    if (_tickSlotPeriod == Clock::duration{} || now < _nextTick)
    {
        return;
    }
    // A server that fell more than a slot behind starts counting afresh rather than ticking in a burst.
    _nextTick = now - _nextTick > _tickSlotPeriod ? now + _tickSlotPeriod : _nextTick + _tickSlotPeriod;
    // Moves on by one even after a delay, so no slot is skipped and each room still gets its turn.
    _tickSlot = (_tickSlot + 1) % TickSlots;
    for (auto& [name, room] : _rooms)
    {
        if (room->TickSlot() != _tickSlot)
        {
            continue;
        }
        for (ServerRoom::Member& member : room->Members())
        {
            if (!member.batch.IsEmpty())
            {
                SendBatch(member);
            }
        }
    }
}

// Without the clearing at the end, the same records would go out again at the room's next tick.
void RoomServer::SendBatch(ServerRoom::Member& member)
{
    for (const std::vector<uint8_t>& message : member.batch.Messages())
    {
        _host->Send(member.peer, NetProtocol::StreamChannel, message);
    }
    member.batch.Clear();
}

// Expelled peers are already forgotten, so an event for one finds nothing. Refused peers do end
// here and, never having been welcomed, leave no disconnect line.
void RoomServer::OnDisconnected(NetPeerId id, bool timedOut)
{
    const auto found = _peers.find(id.Key());
    if (found == _peers.end())
    {
        return;
    }
    Peer& peer = found->second;
    RemoveFromRoom(peer, timedOut ? "timed out of" : "disconnected from");
    if (peer.welcomed)
    {
        Log::Info("server: disconnect ", peer.address, timedOut ? " (timed out)" : "");
    }
    Forget(id);
}

// True means that the request has been answered and the caller must stop. The peer stays connected
// here; moving to the other node is up to the client.
bool RoomServer::Redirect(Peer& peer, MessageType request, const std::string& roomName)
{
    const std::optional<NodeAddress> node = _directory->NodeOf(roomName);
    if (!node)
    {
        return false;
    }
    Send(peer.id, RedirectMessage{request, roomName, node->host, node->port, node->webSocketPort});
    Log::Info("server: ", peer.address, " sent to ", node->host, ":", node->port, " for room ",
              Quoted(roomName));
    return true;
}

void RoomServer::FailJoin(Peer& peer, MessageType request, JoinFailure code, const std::string& text)
{
    // Just these three are counted and logged as refusals. The other codes, such as NoOpenRoom or
    // RoomNameTaken, are only answered.
    if (code == JoinFailure::RoomFull || code == JoinFailure::AlreadyInRoom ||
        code == JoinFailure::BadRoomOptions)
    {
        ++_counters.refused;
        Warn(peer.host, Log::Concat("refused joins (", static_cast<int>(code), ")"),
             Log::Concat("server: refused ", peer.address, ": ", text));
    }
    Send(peer.id, JoinFailedMessage{request, static_cast<int16_t>(code), text});
}

// The subject lets the client match the answer: the request id for an instantiate, the view id for
// a destroy, 0 for a leave. The peer stays connected.
void RoomServer::RefuseRequest(Peer& peer, MessageType request, uint32_t subject, const std::string& text,
                               bool answer)
{
    ++_counters.refused;
    Warn(peer.host, Log::Concat("refused requests (type ", static_cast<int>(request), ")"),
         Log::Concat("server: refused ", peer.address, " (player ", peer.actor, "): ", text));
    if (answer)
    {
        Send(peer.id, RequestRefusedMessage{request, subject, text});
    }
}

// For a hello that does not match. Disconnecting later lets the refusal text go out first, while
// the refused flag makes OnReceived ignore the peer and keeps the sweep from expelling it. Until
// the disconnect completes, it still counts towards the limits.
void RoomServer::RefuseConnection(Peer& peer, DisconnectReason reason, const std::string& text)
{
    ++_counters.refused;
    Warn(peer.host, Describe(reason), Log::Concat("server: refused ", peer.address, ": ", text));
    peer.refused = true;
    Send(peer.id, RefusedMessage{reason, text});
    _host->DisconnectLater(peer.id, static_cast<uint32_t>(reason));
}

void RoomServer::Expel(Peer& peer, DisconnectReason reason, const std::string& detail)
{
    ++_counters.expelled;
    Warn(peer.host, Describe(reason),
         Log::Concat("server: disconnecting ", peer.address, " (", Describe(reason), "): ", detail));
    // Copied because Forget erases the entry that peer refers to. Callers must not touch their
    // reference afterwards either.
    const NetPeerId id = peer.id;
    // Has to precede Forget, which drops the pointer to the room; the others would otherwise keep
    // the objects of a player who is gone.
    RemoveFromRoom(peer, "was removed from");
    // At once, not after its queue drains: a peer that floods or sends garbage gets no more of our time.
    _host->DisconnectNow(id, static_cast<uint32_t>(reason));
    Forget(id);
}

// Shares one reused buffer with SendToRoom, so both belong on a single thread.
void RoomServer::Send(NetPeerId peer, const NetMessage& message)
{
    EncodeMessage(message, _sendBuffer);
    _host->Send(peer, NetProtocol::ControlChannel, _sendBuffer);
}

// Encodes once for all receivers. The peer given as except, if there is one, is left out.
void RoomServer::SendToRoom(ServerRoom& room, const NetMessage& message, const NetPeerId* except)
{
    EncodeMessage(message, _sendBuffer);
    _host->Send(room.Peers(except), NetProtocol::ControlChannel, _sendBuffer);
}

// The housekeeping done about once a second, whatever the rate of Service calls. Because of that
// step, a hello timeout of 5000 ms may take effect up to about a second late.
void RoomServer::SweepSilentPeers()
{
    const Clock::time_point now = Clock::now();
    if (now < _nextSweep)
    {
        return;
    }
    _nextSweep = now + SweepInterval;
    _log.Flush(Seconds(now));
    _directory->Heartbeat();
    const auto limit = std::chrono::milliseconds(_options.helloTimeoutMs);
    // Keys are gathered first, since Expel erases from _peers and would break the loop over it.
    // Each expulsion removes only its own key, so the later lookups still succeed.
    std::vector<uint64_t> silent;
    for (const auto& [key, peer] : _peers)
    {
        if (!peer.welcomed && !peer.refused && now - peer.connectedAt > limit)
        {
            silent.push_back(key);
        }
    }
    for (const uint64_t key : silent)
    {
        Expel(_peers.at(key), DisconnectReason::HelloTimeout,
              "no hello within " + std::to_string(_options.helloTimeoutMs) + " ms");
    }
}

// A period of zero or less turns the line off. The next one is timed from now, so a late line
// moves those after it instead of causing a burst.
void RoomServer::WriteStatsIfDue()
{
    if (_options.statsSeconds <= 0.0 || Clock::now() < _nextStats)
    {
        return;
    }
    _nextStats = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(_options.statsSeconds));
    Log::Info("server: ", StatsLine());
}

// Names must match exactly, and an empty list refuses every object.
bool RoomServer::IsRegisteredTemplate(const std::string& name) const
{
    return std::find(_options.templates.begin(), _options.templates.end(), name) != _options.templates.end();
}

// Starts from the running totals and fills in what is true at this moment. Players and objects are
// added up on the copy, so _counters itself must leave them at zero.
ServerStats RoomServer::Stats() const
{
    ServerStats stats = _counters;
    stats.peers = _peers.size();
    stats.receiveBufferBytes = _host ? _host->ReceiveBufferBytes() : 0;
    stats.receiveDrops = _host ? _host->ReceiveDrops() : std::nullopt;
    stats.logLinesSuppressed = _log.Suppressed();
    stats.verifyQueue = _records->QueueLength();
    stats.recordsAccepted = _records->Totals().accepted;
    stats.recordsRefused = _records->Totals().refused;
    stats.rooms = _rooms.size();
    for (const auto& [name, room] : _rooms)
    {
        stats.players += room->PlayerCount();
        stats.objects += room->Objects().size();
    }
    return stats;
}

std::string RoomServer::StatsLine() const
{
    const ServerStats stats = Stats();
    return Log::Concat("stats: ", stats.peers, " peers, ", stats.rooms, " rooms, ", stats.players,
                       " players, ", stats.objects, " objects; ", stats.received, " messages in, ",
                       stats.relayed, " records relayed, ", stats.refused, " refused, ", stats.expelled,
                       " disconnected; ",
                       stats.receiveDrops ? std::to_string(*stats.receiveDrops) : std::string("unknown"),
                       " datagrams dropped by the socket, ", stats.logLinesSuppressed,
                       " log lines suppressed; ", stats.verifyQueue, " records waiting for the verifier, ",
                       stats.recordsAccepted, " accepted, ", stats.recordsRefused, " refused");
}

} // namespace hh
