/*
 * Simulates players with an ENet host each, takes them through a handshake, then sends stamped
 * records on a schedule and measures the ones that arrive. Run goes from set-up driven by epoll,
 * through a wait for the shared start time, to a loop that polls the sockets and sends from a
 * queue of due times. Incoming data passes through ServicePlayer, which gives control messages to
 * OnControl to advance a player's state and records to OnRecords to be counted. The players and
 * the result have no lock, so a room stays within one worker and the result is read after Run has
 * returned.
 */
#include "LoadWorker.h"

#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/NetMessage.h"
#include "Engine/Net/StreamRecord.h"

#include <cstring>
#include <enet/enet.h>
#include <iostream>
#include <random>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace hh::load
{
namespace
{

/// Where a player's record keeps what changes from send to send: the sequence after the message's type
/// and view id, and the send stamp (µs, the int32 that opens the first section) after the section and
/// value counts and the value's type byte.
constexpr size_t ViewIdOffset = 1;
// The type takes byte 0 and the view id bytes 1 to 4, so the sequence fills 5 to 8 and the two
// counts 9 and 10.
constexpr size_t SequenceOffset = 5;
constexpr size_t StampTypeOffset = 11;
constexpr size_t StampOffset = 12;
constexpr uint8_t Int32Type = 3;
// How often every host is serviced even if nothing has arrived for it.
constexpr int64_t MaintenanceUs = 100000;
// Time after the window in which late records can still arrive and be counted.
constexpr int64_t DrainUs = 1000000;
constexpr size_t PollBatch = 16;
constexpr auto SetupLimit = std::chrono::seconds(120);

/// The game's record: a transform view's section (here opened by the stamp) and the animator's eight values.
std::vector<uint8_t> RecordTemplate()
{
    // The two zero words hold the places of the view id and the sequence, and the first section's
    // int32 that of the stamp. Each is overwritten in place later, so a send needs no new
    // encoding.
    std::vector<uint8_t> bytes;
    ByteWriter writer(bytes);
    writer.U8(static_cast<uint8_t>(MessageType::Stream));
    writer.U32(0);
    writer.U32(0);
    const std::vector<StreamRecord::Section> sections{
        {int32_t{0}, Vec3{1, 2, 3}, Quat::Identity()},
        {0.5f, -0.25f, 3.0f, 1.0f, false, 1.0f, int32_t{-123456}, 0.42f},
    };
    StreamRecord::Encode(writer, sections);
    return bytes;
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    // Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    for (size_t index = 0; index < 4; ++index)
    {
        bytes[offset + index] = static_cast<uint8_t>(value >> (8 * index));
    }
}

uint32_t Get32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

std::vector<uint8_t> Encoded(const NetMessage& message)
{
    std::vector<uint8_t> bytes;
    EncodeMessage(message, bytes);
    return bytes;
}

} // namespace

LoadWorker::LoadWorker(const LoadPlan& plan, LoadShared& shared, int firstRoom, int roomCount, uint32_t seed)
    : _plan(plan), _shared(shared), _seed(seed)
{
    _epoll = epoll_create1(EPOLL_CLOEXEC);
    const std::vector<uint8_t> record = RecordTemplate();
    // The stamp is patched and read at fixed offsets. If the encoder's layout moved, sends would
    // overwrite other values and latencies would be nonsense, so the worker stops here.
    if (record[StampTypeOffset] != Int32Type)
    {
        std::cerr << "handhold-load: the record's layout is not the one the stamps are read from\n";
        std::abort();
    }
    // Sized once and never resized: epoll entries and the send queue refer to players by index.
    _players.resize(static_cast<size_t>(roomCount * plan.playersPerRoom));
    for (size_t index = 0; index < _players.size(); ++index)
    {
        Player& player = _players[index];
        // Players lie room by room. With 15 to a room and firstRoom 6, index 32 is in room 8,
        // whose creator is index 30.
        player.room = firstRoom + static_cast<int>(index) / plan.playersPerRoom;
        player.creator = index % static_cast<size_t>(plan.playersPerRoom) == 0;
        player.record = record;
        // The target depends on the room alone, so all its players meet on one server: with three
        // targets, room 7 goes to target 1.
        Connect(player, plan.targets[static_cast<size_t>(player.room) % plan.targets.size()]);
        if (player.host == nullptr)
        {
            // The player keeps its slot, so the index arithmetic holds and Run counts it as
            // failed.
            player.state = State::Failed;
            continue;
        }
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.u64 = index;
        epoll_ctl(_epoll, EPOLL_CTL_ADD, player.host->socket, &watch);
    }
}

LoadWorker::~LoadWorker()
{
    for (Player& player : _players)
    {
        if (player.host != nullptr)
        {
            enet_host_destroy(player.host);
        }
    }
    ::close(_epoll);
}

void LoadWorker::Connect(Player& player, const LoadTarget& target)
{
    // A client host with a single peer, which gives each player its own socket.
    player.host = enet_host_create(nullptr, 1, NetProtocol::ChannelCount, 0, 0);
    if (player.host == nullptr)
    {
        return;
    }
    ENetAddress address{};
    enet_address_set_host_ip(&address, target.host.c_str());
    address.port = target.port;
    // This only starts the connection; its outcome arrives as an event in ServicePlayer.
    player.peer = enet_host_connect(player.host, &address, NetProtocol::ChannelCount, 0);
}

void LoadWorker::Run()
{
    // Set-up: every player connected, in its room and owning its object.
    const auto setupDeadline = LoadShared::Clock::now() + SetupLimit;
    std::vector<epoll_event> events(512);
    int64_t nextMaintenance = _shared.NowUs() + MaintenanceUs;
    const auto waitAndService = [&](int timeoutMs)
    {
        // Sockets beyond the buffer's 512 entries stay ready and are reported by a later wait.
        const int count = epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), timeoutMs);
        for (int event = 0; event < count; ++event)
        {
            ServicePlayer(static_cast<size_t>(events[static_cast<size_t>(event)].data.u64));
        }
        if (_shared.NowUs() >= nextMaintenance)
        {
            Maintain();
            nextMaintenance = _shared.NowUs() + MaintenanceUs;
        }
    };
    const auto settled = [this]
    {
        return std::all_of(_players.begin(), _players.end(),
                           [](const Player& player)
                           { return player.state == State::Ready || player.state == State::Failed; });
    };
    while (!settled() && LoadShared::Clock::now() < setupDeadline)
    {
        waitAndService(10);
    }
    // Each player falls into exactly one of the two counts, so main's sum reaches the total.
    // Players still in the middle of set-up at the deadline count as failed.
    const auto ready = static_cast<size_t>(std::count_if(
        _players.begin(), _players.end(), [](const Player& p) { return p.state == State::Ready; }));
    _shared.failed += _players.size() - ready;
    _shared.ready += ready;
    // Servicing goes on while other workers finish, so that connections already made do not time
    // out.
    while (_shared.startUs.load() == 0)
    {
        waitAndService(5);
    }
    const int64_t startUs = _shared.startUs.load();
    // A negative start is main's signal that the run is called off.
    if (startUs < 0)
    {
        return;
    }
    // A start at 5,000,000 µs with 2 s of warm-up and 10 s measured gives a window from 7,000,000
    // to 17,000,000 µs.
    _windowStartUs = startUs + static_cast<int64_t>(_plan.warmupSeconds * 1e6);
    _windowEndUs = _windowStartUs + static_cast<int64_t>(_plan.measureSeconds * 1e6);
    ScheduleSends(startUs);
    // From here on the threads poll each socket in turn rather than wait on them: on loopback the sender
    // of a datagram pays for waking its receiver and for the receiver's epoll set, which on a real
    // network each phone pays for itself.
    for (const Player& player : _players)
    {
        if (player.host != nullptr)
        {
            epoll_ctl(_epoll, EPOLL_CTL_DEL, player.host->socket, nullptr);
        }
    }
    // At 20 records a second this is 50,000 µs.
    const auto periodUs = static_cast<int64_t>(1e6 / _plan.recordsPerSecond);
    size_t nextPolled = 0;
    while (true)
    {
        int64_t nowUs = _shared.NowUs();
        if (nowUs >= _windowEndUs + DrainUs)
        {
            break;
        }
        while (!_sends.empty() && _sends.top().first <= nowUs && nowUs < _windowEndUs)
        {
            const auto [dueUs, index] = _sends.top();
            _sends.pop();
            // The stamp is the moment of sending, not the due time, so the generator's own delay
            // is left out of the latency.
            SendRecord(_players[index], nowUs);
            // The next time counts from the due time, so lateness does not lower the rate: a
            // record due at 100,000 and sent at 103,000 is followed by one due at 150,000.
            _sends.emplace(dueUs + periodUs, index);
            // Read again so that the next record gets a fresh stamp and the end of the window is
            // noticed during a burst.
            nowUs = _shared.NowUs();
        }
        // A few players at a time, so that the sends above keep their times; ENet is asked only about a
        // socket with a datagram waiting, and about every socket now and then for its own timers.
        for (size_t polled = 0; polled < PollBatch && !_players.empty(); ++polled)
        {
            if (HasDatagram(_players[nextPolled]))
            {
                ServicePlayer(nextPolled);
            }
            // The position is kept between passes, so each player gets its turn although a pass
            // looks at only 16.
            nextPolled = (nextPolled + 1) % _players.size();
        }
        if (nowUs >= nextMaintenance)
        {
            Maintain();
            nextMaintenance = nowUs + MaintenanceUs;
        }
    }
    for (Player& player : _players)
    {
        if (player.peer != nullptr)
        {
            // Sends the notice at once without awaiting an answer, since nothing services the
            // hosts after this loop.
            enet_peer_disconnect_now(player.peer, 1);
        }
    }
}

bool LoadWorker::HasDatagram(const Player& player)
{
    uint8_t byte = 0;
    // The peek leaves the whole datagram for ENet, though only one byte is copied. An empty
    // datagram gives 0 and still counts; with none waiting, recv fails at once instead of
    // blocking.
    return player.host != nullptr && ::recv(player.host->socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
}

void LoadWorker::ScheduleSends(int64_t startUs)
{
    // The same seed and rate give the same phases. At 20 records a second they spread over 50 ms,
    // so players do not send in step.
    std::mt19937 random(_seed);
    std::uniform_real_distribution<double> phase(0.0, 1e6 / _plan.recordsPerSecond);
    for (size_t index = 0; index < _players.size(); ++index)
    {
        if (_players[index].state == State::Ready)
        {
            _sends.emplace(startUs + static_cast<int64_t>(phase(random)), index);
        }
    }
}

// ENet does its resends, pings and timeouts inside the service call, so a host that receives
// nothing has to be serviced too.
void LoadWorker::Maintain()
{
    for (size_t index = 0; index < _players.size(); ++index)
    {
        if (_players[index].host != nullptr)
        {
            ServicePlayer(index);
        }
    }
}

void LoadWorker::ServicePlayer(size_t index)
{
    Player& player = _players[index];
    ENetEvent event;
    // A timeout of 0 takes what is there and returns, so one player cannot hold up the others.
    while (player.host != nullptr && enet_host_service(player.host, &event, 0) > 0)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            if (_plan.bare)
            {
                // The relay expects the room as four bytes and answers nothing, so the player is
                // ready as soon as they are sent.
                std::vector<uint8_t> room(4);
                Put32(room, 0, static_cast<uint32_t>(player.room));
                SendControl(player, room);
                BecomeReady(player);
                break;
            }
            player.state = State::Greeting;
            SendControl(player, Encoded(HelloMessage{NetProtocol::Version, "handhold", _plan.gameVersion}));
            break;
        case ENET_EVENT_TYPE_RECEIVE:
        {
            const uint8_t* data = event.packet->data;
            const size_t length = event.packet->dataLength;
            // The length is tested first because an empty packet has no type byte.
            if (length > 0 && (data[0] == static_cast<uint8_t>(MessageType::Stream) ||
                               data[0] == static_cast<uint8_t>(MessageType::StreamBatch)))
            {
                OnRecords(data, length);
            }
            else
            {
                OnControl(index, data, length);
            }
            // The handlers only borrow the data; the receiver of an ENet packet has to free it.
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            if (player.state != State::Ready)
            {
                std::cerr << "handhold-load: a player of room " << player.room << " was disconnected ("
                          << Describe(DisconnectReasonFromWire(event.data)) << ")\n";
            }
            player.state = State::Failed;
            // SendRecord and the end of Run test for null, so neither uses the closed connection.
            player.peer = nullptr;
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
}

void LoadWorker::OnControl(size_t index, const uint8_t* data, size_t length)
{
    Player& player = _players[index];
    const DecodedMessage decoded = DecodeMessage({data, length});
    // Messages that do not decode are ignored and leave the state as it was.
    if (!decoded.message)
    {
        return;
    }
    const std::string room = _plan.roomPrefix + " " + std::to_string(player.room);
    const NetMessage& message = *decoded.message;
    if (std::holds_alternative<WelcomeMessage>(message))
    {
        // A creator enters Instantiating when its own join is confirmed, so the room exists from
        // then on. The comparison relies on the order of State's members. The creator is the
        // room's first index: 32 - 32 % 15 = 30.
        const bool roomExists =
            !player.creator &&
            _players[index - index % static_cast<size_t>(_plan.playersPerRoom)].state >= State::Instantiating;
        if (player.creator)
        {
            SendControl(player,
                        Encoded(CreateRoomMessage{room, static_cast<uint8_t>(_plan.playersPerRoom), true}));
            player.state = State::Joining;
        }
        else if (roomExists)
        {
            SendControl(player, Encoded(JoinRoomMessage{room}));
            player.state = State::Joining;
        }
        else
        {
            player.state = State::WaitingForRoom;
        }
    }
    else if (std::holds_alternative<JoinedMessage>(message))
    {
        player.state = State::Instantiating;
        SendControl(player, Encoded(InstantiateMessage{1, {"Player", {}, Quat::Identity(), 0, {}}}));
        if (player.creator)
        {
            // Releases the players welcomed before the room existed. Those welcomed later find it
            // by the state test above, so either order of arrival leads to a join.
            for (size_t other = index + 1; other < index + static_cast<size_t>(_plan.playersPerRoom); ++other)
            {
                if (_players[other].state == State::WaitingForRoom)
                {
                    SendControl(_players[other], Encoded(JoinRoomMessage{room}));
                    _players[other].state = State::Joining;
                }
            }
        }
    }
    else if (const auto* created = std::get_if<ObjectCreatedMessage>(&message))
    {
        // Matches the request id sent with InstantiateMessage; the state test keeps a later
        // message from replacing the view id.
        if (created->requestId == 1 && player.state == State::Instantiating)
        {
            player.viewId = created->object.viewId;
            Put32(player.record, ViewIdOffset, player.viewId);
            BecomeReady(player);
        }
    }
    else if (const auto* failed = std::get_if<JoinFailedMessage>(&message))
    {
        std::cerr << "handhold-load: room '" << room << "': " << failed->text << "\n";
        player.state = State::Failed;
    }
    else if (const auto* refused = std::get_if<RefusedMessage>(&message))
    {
        std::cerr << "handhold-load: refused: " << refused->text << "\n";
        player.state = State::Failed;
    }
    else if (const auto* request = std::get_if<RequestRefusedMessage>(&message))
    {
        std::cerr << "handhold-load: request refused: " << request->text << "\n";
        player.state = State::Failed;
    }
}

void LoadWorker::BecomeReady(Player& player)
{
    player.state = State::Ready;
}

void LoadWorker::OnRecords(const uint8_t* data, size_t length)
{
    if (data[0] == static_cast<uint8_t>(MessageType::Stream))
    {
        CountRecord(data, length);
        return;
    }
    // After the type byte a batch is a run of entries, each a 16-bit length, low byte first, and
    // then a whole record. Length bytes 20 01 (hex) mean 288 bytes.
    size_t offset = 1;
    while (offset + 2 <= length)
    {
        const size_t entry = static_cast<size_t>(data[offset]) | (static_cast<size_t>(data[offset + 1]) << 8);
        offset += 2;
        // An entry that runs past the packet ends the walk; records counted before it stay
        // counted.
        if (offset + entry > length)
        {
            return;
        }
        CountRecord(data + offset, entry);
        offset += entry;
    }
}

void LoadWorker::CountRecord(const uint8_t* stream, size_t length)
{
    // The stamp ends at byte 16, so the length test has to come before either read.
    if (length < StampOffset + 4 || stream[StampTypeOffset] != Int32Type)
    {
        return;
    }
    const auto stampUs = static_cast<int64_t>(static_cast<int32_t>(Get32(stream + StampOffset)));
    // Tested by send time, as SendRecord does for the expected count. A record sent in the window
    // counts even if it arrives during the drain, and a warm-up record that arrives inside the
    // window does not.
    if (!InWindow(stampUs))
    {
        return;
    }
    ++_result.delivered;
    // Sender and receiver may be on different threads, but both read the clock from the shared
    // epoch, so the difference holds.
    _result.latency.Add(static_cast<double>(_shared.NowUs() - stampUs) / 1000.0);
}

void LoadWorker::SendControl(Player& player, const std::vector<uint8_t>& bytes)
{
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(player.peer, NetProtocol::ControlChannel, packet);
    // Flushed now because the next service call for this host may be a maintenance interval away.
    enet_host_flush(player.host);
}

void LoadWorker::SendRecord(Player& player, int64_t nowUs)
{
    if (player.state != State::Ready || player.peer == nullptr)
    {
        return;
    }
    Put32(player.record, SequenceOffset, player.sequence++);
    // As int32 microseconds the stamp reaches about 2147 s, some 35 minutes, after the shared
    // epoch.
    Put32(player.record, StampOffset, static_cast<uint32_t>(static_cast<int32_t>(nowUs)));
    // ENet copies the bytes, so the player's record can be patched again for the next send.
    // Without flags the packet is unreliable and a lost one is not resent.
    ENetPacket* packet = enet_packet_create(player.record.data(), player.record.size(), 0);
    enet_peer_send(player.peer, NetProtocol::StreamChannel, packet);
    enet_host_flush(player.host);
    if (InWindow(nowUs))
    {
        // A send in a room of 15 should reach 14 others.
        _result.expected += static_cast<uint64_t>(_plan.playersPerRoom - 1);
    }
}

} // namespace hh::load
