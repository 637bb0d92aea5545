// The room server's cost per relayed stream record (decode, checks, fan-out to the room) against a raw
// ENet relay that forwards each packet to the other peers of its room without looking at it, in the same
// run: rooms of 15 players, every player sending one record per round, as at 20 records a second. Only the
// server's side is timed; the clients drain what they receive between rounds. Also the decoder alone.

#include "Apps/handhold-server/RoomServer.h"
#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/NetHost.h"
#include "Engine/Net/NetMessage.h"
#include "Engine/Net/StreamRecord.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <enet/enet.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

// Both relays put players into rooms by dividing a running index by this number, and each record
// goes out to the 14 others.
constexpr int PlayersPerRoom = 15;
constexpr int RoundsPerIteration = 20;
constexpr double RecordsPerSecond = 20.0;

/// A player's record as the game sends it: the transform view's section and the animator's eight values.
std::vector<uint8_t> PlayerRecord(uint32_t viewId, uint32_t sequence)
{
    std::vector<uint8_t> bytes;
    hh::ByteWriter writer(bytes);
    // The header is written in the order type, view, sequence, ahead of the encoded sections. Both
    // relays and the decoder measurement take their records from here, so they work on the same
    // payload.
    writer.U8(static_cast<uint8_t>(hh::MessageType::Stream));
    writer.U32(viewId);
    writer.U32(sequence);
    const std::vector<hh::StreamRecord::Section> sections{
        {12.5f, hh::Vec3{1, 2, 3}, hh::Quat::Identity()},
        {0.5f, -0.25f, 3.0f, 1.0f, false, 1.0f, int32_t{-123456}, 0.42f},
    };
    hh::StreamRecord::Encode(writer, sections);
    return bytes;
}

struct BenchClient
{
    std::unique_ptr<hh::NetHost> host;
    hh::NetPeerId server;
    bool connected = false;
    bool welcomed = false;
    bool joined = false;
    uint32_t viewId = 0;
    uint32_t sequence = 1;

    void Drain()
    {
        hh::NetHostEvent event;
        while (host->Service(event, 0))
        {
            if (event.kind == hh::NetHostEvent::Kind::Connected)
            {
                connected = true;
            }
            if (event.kind != hh::NetHostEvent::Kind::Received ||
                event.channel != hh::NetProtocol::ControlChannel)
            {
                continue;
            }
            const hh::DecodedMessage decoded = hh::DecodeMessage(event.bytes);
            if (!decoded.message)
            {
                continue;
            }
            welcomed = welcomed || std::holds_alternative<hh::WelcomeMessage>(*decoded.message);
            joined = joined || std::holds_alternative<hh::JoinedMessage>(*decoded.message);
            if (const auto* created = std::get_if<hh::ObjectCreatedMessage>(&*decoded.message))
            {
                viewId = created->requestId == 1 ? created->object.viewId : viewId;
            }
        }
    }
    void Send(const hh::NetMessage& message)
    {
        std::vector<uint8_t> bytes;
        hh::EncodeMessage(message, bytes);
        host->Send(server, hh::NetProtocol::ControlChannel, bytes);
        host->Flush();
    }
};

// The connections are only started here. They complete while the server is serviced as well, which
// PumpUntil does on this same thread.
std::vector<BenchClient> ConnectClients(int count, uint16_t port)
{
    std::vector<BenchClient> clients(static_cast<size_t>(count));
    std::string error;
    for (BenchClient& client : clients)
    {
        client.host = hh::NetHost::Client({1, hh::NetProtocol::HostPacketLimit, 4 * 1024 * 1024}, error);
        client.server = *client.host->Connect("127.0.0.1", port, 5000, error);
    }
    return clients;
}

/// Services the server and the clients until the condition holds (10 s at most).
bool PumpUntil(const std::function<void()>& serveOnce, std::vector<BenchClient>& clients,
               const std::function<bool(const BenchClient&)>& ready)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline)
    {
        serveOnce();
        bool all = true;
        for (BenchClient& client : clients)
        {
            // Each client is drained on every pass, even when an earlier one is not ready yet;
            // only the readiness test is cut short.
            client.Drain();
            all = all && ready(client);
        }
        if (all)
        {
            return true;
        }
    }
    return false;
}

// The records are those the server received, not the copies it sent on, so a cost per record
// includes its whole fan-out.
struct RoundCost
{
    double seconds = 0.0;
    uint64_t records = 0;
};

/// Services until the round's records are in, timing only the calls that handled some: on a loaded machine
/// UDP may drop a record, and the idle calls spent waiting for it are no cost of relaying. Gives up 50 ms
/// after the last progress.
RoundCost Serve(size_t expected, const std::function<uint64_t()>& serveOnce)
{
    RoundCost cost;
    auto lastProgress = Clock::now();
    while (cost.records < expected && Clock::now() - lastProgress < std::chrono::milliseconds(50))
    {
        const auto start = Clock::now();
        const uint64_t handled = serveOnce();
        // Suppose 15 records are expected and three calls handle 9, 0 and 6: the first and last
        // are timed and the idle one is left out. If one record is lost, the loop ends 50 ms after
        // the 14th and returns 14, with none of that wait in the seconds.
        if (handled > 0)
        {
            cost.seconds += std::chrono::duration<double>(Clock::now() - start).count();
            cost.records += handled;
            lastProgress = Clock::now();
        }
    }
    return cost;
}

/// Our server with the rooms filled and one object per player.
struct OurRelay
{
    std::unique_ptr<hh::RoomServer> server;
    std::vector<BenchClient> clients;

    explicit OurRelay(int rooms)
    {
        hh::ServerOptions options;
        options.bindAddress = "127.0.0.1";
        options.port = 0;
        options.statsSeconds = 0.0;
        options.messagesPerSecond = 1e6;
        options.messageBurst = 1e6;
        // Each record at once, as the bare relay forwards it: its rounds are not real time, so a tick
        // would gather a different number of records from run to run (handhold-load measures the tick).
        options.tickHz = 0.0;
        server = std::make_unique<hh::RoomServer>(options);
        std::string error;
        server->Start(error);
        clients = ConnectClients(rooms * PlayersPerRoom, server->Port());
        const auto serve = [this] { server->Service(0); };
        PumpUntil(serve, clients, [](const BenchClient& c) { return c.connected; });
        for (BenchClient& client : clients)
        {
            client.Send(hh::HelloMessage{hh::NetProtocol::Version, "handhold", "0.01b"});
        }
        PumpUntil(serve, clients, [](const BenchClient& c) { return c.welcomed; });
        for (size_t index = 0; index < clients.size(); ++index)
        {
            const std::string room = "Room " + std::to_string(index / PlayersPerRoom);
            if (index % PlayersPerRoom == 0)
            {
                clients[index].Send(hh::CreateRoomMessage{room, PlayersPerRoom, true});
                PumpUntil(serve, clients, [&](const BenchClient&) { return clients[index].joined; });
            }
            else
            {
                clients[index].Send(hh::JoinRoomMessage{room});
            }
        }
        PumpUntil(serve, clients, [](const BenchClient& c) { return c.joined; });
        for (BenchClient& client : clients)
        {
            client.Send(hh::InstantiateMessage{1, {"Player", {}, hh::Quat::Identity(), 0, {}}});
        }
        PumpUntil(serve, clients, [](const BenchClient& c) { return c.viewId != 0; });
    }

    /// One round of records from every player: the server's time on it and the records it received.
    RoundCost Round()
    {
        for (BenchClient& client : clients)
        {
            const auto record = PlayerRecord(client.viewId, client.sequence++);
            client.host->Send(client.server, hh::NetProtocol::StreamChannel, record);
            // All records are sent before Serve starts its clock, which keeps the clients' sending
            // out of the server's time.
            client.host->Flush();
        }
        const RoundCost cost = Serve(clients.size(),
                                     [&]
                                     {
                                         const uint64_t start = server->Stats().received;
                                         server->Service(0);
                                         return server->Stats().received - start;
                                     });
        for (BenchClient& client : clients)
        {
            // Each client has up to 14 relayed records waiting. Taking them off here, outside the
            // timing, keeps them from piling up over the rounds.
            client.Drain();
        }
        return cost;
    }
};

/// The baseline: an ENet host that forwards every packet to the other peers of its room, nothing more.
struct RawRelay
{
    ENetHost* host = nullptr;
    std::vector<std::vector<ENetPeer*>> rooms;
    std::vector<BenchClient> clients;
    // Counts the connections accepted so far and thereby also picks the room of the next peer.
    int connections = 0;
    uint64_t received = 0;

    explicit RawRelay(int roomCount) : rooms(static_cast<size_t>(roomCount))
    {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        // Room for every player and two channels; the zeros leave the bandwidth unlimited in both
        // directions.
        host = enet_host_create(&address, static_cast<size_t>(roomCount * PlayersPerRoom), 2, 0, 0);
        ENetAddress bound{};
        // The host was bound to port 0, so the port actually given has to be read from its socket.
        enet_socket_get_address(host->socket, &bound);
        clients = ConnectClients(roomCount * PlayersPerRoom, bound.port);
        PumpUntil([this] { ServeOnce(); }, clients,
                  [this](const BenchClient& c)
                  { return c.connected && connections == static_cast<int>(clients.size()); });
    }
    ~RawRelay() { enet_host_destroy(host); }
    // The class owns the ENet host, and a copy would destroy it a second time.
    RawRelay(const RawRelay&) = delete;
    RawRelay& operator=(const RawRelay&) = delete;

    void ServeOnce()
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
            {
                // Peers are placed in order of arrival: 0 to 14 go to room 0 and the 15th to room
                // 1. The room number itself is kept in the peer's data pointer, so nothing is
                // allocated for it and a received packet finds its room without a search.
                const int room = connections++ / PlayersPerRoom;
                event.peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(room));
                rooms[static_cast<size_t>(room)].push_back(event.peer);
            }
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                ++received;
                const auto room = static_cast<size_t>(reinterpret_cast<intptr_t>(event.peer->data));
                // One copy serves all receivers, because ENet counts the references to a packet
                // and frees it after the last send. Flag 0 makes it unreliable, so a lost record
                // is not sent again.
                ENetPacket* copy = enet_packet_create(event.packet->data, event.packet->dataLength, 0);
                for (ENetPeer* peer : rooms[room])
                {
                    if (peer != event.peer)
                    {
                        enet_peer_send(peer, 1, copy);
                    }
                }
                // A received packet belongs to the receiver, who must free it once the contents
                // are copied.
                enet_packet_destroy(event.packet);
            }
        }
        // Puts the queued copies on the wire within this call, so that the cost of sending them is
        // timed with the records that caused it.
        enet_host_flush(host);
    }

    RoundCost Round()
    {
        for (BenchClient& client : clients)
        {
            // The view id can be the same for everyone, as this relay never reads the record.
            const auto record = PlayerRecord(1, client.sequence++);
            client.host->Send(client.server, hh::NetProtocol::StreamChannel, record);
            client.host->Flush();
        }
        const RoundCost cost = Serve(clients.size(),
                                     [&]
                                     {
                                         const uint64_t start = received;
                                         ServeOnce();
                                         return received - start;
                                     });
        for (BenchClient& client : clients)
        {
            client.Drain();
        }
        return cost;
    }
};

void NetRelayBench(benchmark::State& state)
{
    const int roomCount = static_cast<int>(state.range(0));
    // Both relays are fully connected before the measured loop, so no handshake is counted.
    OurRelay ours(roomCount);
    RawRelay raw(roomCount);
    const auto record = PlayerRecord(7, 1);
    RoundCost oursTotal;
    RoundCost rawTotal;
    double decodeSeconds = 0.0;
    int64_t decoded = 0;
    for (auto _ : state)
    {
        for (int round = 0; round < RoundsPerIteration; ++round)
        {
            // The two relays take turns round by round, so that a change in the machine's load
            // falls on both alike.
            const RoundCost oursRound = ours.Round();
            const RoundCost rawRound = raw.Round();
            oursTotal.seconds += oursRound.seconds;
            oursTotal.records += oursRound.records;
            rawTotal.seconds += rawRound.seconds;
            rawTotal.records += rawRound.records;
            const auto start = Clock::now();
            // One decode per record sent in a round, 120 with 8 rooms, always on the same bytes.
            // DoNotOptimize keeps the compiler from dropping the unused result.
            for (int player = 0; player < roomCount * PlayersPerRoom; ++player)
            {
                benchmark::DoNotOptimize(hh::DecodeMessage(record));
            }
            decodeSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            decoded += roomCount * PlayersPerRoom;
        }
    }
    const auto perRecord = [](const RoundCost& cost)
    { return cost.records > 0 ? cost.seconds / static_cast<double>(cost.records) : 0.0; };
    const double oursPerRecord = perRecord(oursTotal);
    const double rawPerRecord = perRecord(rawTotal);
    state.counters["ours_us"] = oursPerRecord * 1e6;
    state.counters["raw_enet_us"] = rawPerRecord * 1e6;
    state.counters["decode_us"] = decoded > 0 ? decodeSeconds / static_cast<double>(decoded) * 1e6 : 0.0;
    state.counters["ratio"] = rawPerRecord > 0.0 ? oursPerRecord / rawPerRecord : 0.0;
    // One room sends 15 players x 20 records a second; a core holds as many rooms as that leaves time for.
    const double roomSecond = PlayersPerRoom * RecordsPerSecond;
    // A room makes 300 records a second. At 10 us each that is 3 ms of work per second, so one
    // core would hold about 333 rooms.
    state.counters["ours_rooms_per_core"] = oursPerRecord > 0.0 ? 1.0 / (roomSecond * oursPerRecord) : 0.0;
    state.counters["raw_rooms_per_core"] = rawPerRecord > 0.0 ? 1.0 / (roomSecond * rawPerRecord) : 0.0;
    // A constant given for reference: the number of copies behind each record's cost.
    state.counters["relayed_per_record"] = PlayersPerRoom - 1;
    // Records UDP lost on the way in (a loaded machine): not counted in the figures above.
    const double sent =
        static_cast<double>(state.iterations()) * RoundsPerIteration * roomCount * PlayersPerRoom;
    // One room sends 20 * 15 = 300 records per iteration. A record that arrives after its round
    // gave up can still be counted by a later round and is then not lost here.
    state.counters["ours_lost"] = sent - static_cast<double>(oursTotal.records);
    state.counters["raw_lost"] = sent - static_cast<double>(rawTotal.records);
}

} // namespace

// The argument is the number of rooms, so the runs have 15 and 120 clients. Real time makes the
// library choose its iterations by the wall clock, which includes the waits for records.
BENCHMARK(NetRelayBench)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
