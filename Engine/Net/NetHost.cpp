#include "Engine/Net/NetHost.h"

#include "Engine/Net/NetProtocol.h"
#include "Engine/Net/WebSocketListener.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <enet/enet.h>
#include <enet/time.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>

namespace hh
{
namespace
{

/// How many datagrams one pass of ENet's service reads at most, and how many passes that bring no event
/// one call makes before it leaves the rest for the next.
constexpr enet_uint32 DatagramsPerPass = 256;
constexpr int MaxEmptyPasses = 16;

// Both host creation and address parsing come through here, so repeated calls must be harmless;
// call_once also covers hosts made on several threads.
void InitialiseEnetOnce()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       if (enet_initialize() == 0)
                       {
                           // Registered only after a successful start, so that ENet is not shut
                           // down without having been started.
                           std::atexit(enet_deinitialize);
                       }
                   });
}

// ENet copies the bytes into the packet, so the caller may reuse its buffer at once. Flags of 0
// mean unreliable but sequenced: a packet that arrives after a newer one is dropped.
ENetPacket* MakePacket(uint8_t channel, std::span<const uint8_t> bytes)
{
    const enet_uint32 flags = channel == NetProtocol::ControlChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
    return enet_packet_create(bytes.data(), bytes.size(), flags);
}

} // namespace

struct NetHost::Impl
{
    ENetHost* host = nullptr;
    std::unique_ptr<WebSocketListener> webSocket;
    // Tells ServiceEnet whether a connect event is a new incoming peer that still needs a number.
    // On a client the number was already given in Connect and must not change.
    bool acceptsConnections = false;
    // ENet clears a peer's connection id before it reports the disconnect, so each connection gets a
    // number of ours, kept in the peer's user data, which ENet leaves alone.
    uint32_t nextConnection = 1;

    void Number(ENetPeer* peer)
    {
        // The number itself is stored in the pointer, so nothing is allocated or freed and the
        // pointer must not be dereferenced.
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(nextConnection++));
    }
    static uint32_t NumberOf(const ENetPeer* peer)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
    }

    ~Impl()
    {
        if (host != nullptr)
        {
            enet_host_destroy(host);
        }
    }

    /// One event of the ENet host, waiting at most timeoutMs.
    bool ServiceEnet(NetHostEvent& event, uint32_t timeoutMs);
    /// A client's peer whose oldest unanswered send is older than its timeout: dropped, and reported as a
    /// timeout.
    bool DropOverduePeer(NetHostEvent& event);

    // A null answer means the id is to be looked up with Find, which is how the public calls
    // choose their transport.
    WebSocketListener* WebSocketOf(NetPeerId id) const
    {
        return webSocket && WebSocketListener::Owns(id) ? webSocket.get() : nullptr;
    }

    // Both checks are needed. If the peer {slot 3, connection 7} drops and the slot is reused as
    // connection 8, the old id fails on the number. Before the reuse the slot still holds 7, and
    // only the state shows that the connection is over.
    ENetPeer* Find(NetPeerId id) const
    {
        if (host == nullptr || id.slot >= host->peerCount)
        {
            return nullptr;
        }
        ENetPeer* peer = &host->peers[id.slot];
        if (NumberOf(peer) != id.connection || peer->state == ENET_PEER_STATE_DISCONNECTED)
        {
            return nullptr;
        }
        return peer;
    }

    NetPeerId IdOf(const ENetPeer* peer) const
    {
        // The slot is the peer's index in the host's array, so the peer must belong to this host.
        return {static_cast<uint32_t>(peer - host->peers), NumberOf(peer)};
    }
};

NetHost::NetHost(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

NetHost::~NetHost() = default;

bool NetHost::Impl::DropOverduePeer(NetHostEvent& event)
{
    const enet_uint32 now = enet_time_get();
    for (size_t index = 0; index < host->peerCount; ++index)
    {
        ENetPeer* peer = &host->peers[index];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->earliestTimeout == 0 ||
            ENET_TIME_DIFFERENCE(now, peer->earliestTimeout) < peer->timeoutMaximum)
        {
            continue;
        }
        event.kind = NetHostEvent::Kind::Disconnected;
        event.peer = IdOf(peer);
        event.channel = 0;
        event.data = 0;
        event.timedOut = true;
        event.bytes.clear();
        enet_peer_reset(peer);
        return true;
    }
    return false;
}

bool NetHost::Impl::ServiceEnet(NetHostEvent& event, uint32_t timeoutMs)
{
    // ENet looks at a peer's timeout only when a send is due again, and it waits twice as long before each
    // resend, so a dead server would be noticed seconds after the timeout (7.5 s for 5 s, 14.5 s for 10 s).
    // A client checks it itself; a server's many peers keep ENet's own pace.
    if (!acceptsConnections && DropOverduePeer(event))
    {
        return true;
    }
    // A pass reads at most ENet's 256 datagrams. One that brought no event may have left more behind (a
    // flood of datagrams that are not ours, acknowledgements), which would wait for the next call and, on a
    // server that calls once a tick slot, fill the socket's buffer; so such passes go on, up to a bound.
    ENetEvent raw{};
    for (int pass = 0;; ++pass)
    {
        const enet_uint32 receivedBefore = host->totalReceivedPackets;
        const int result = enet_host_service(host, &raw, timeoutMs);
        if (result > 0)
        {
            break;
        }
        if (result < 0 || pass + 1 == MaxEmptyPasses ||
            host->totalReceivedPackets - receivedBefore < DatagramsPerPass)
        {
            return false;
        }
        timeoutMs = 0;
    }
    // Field by field rather than a fresh event, so a caller that reuses one keeps its byte buffer.
    event.kind = NetHostEvent::Kind::None;
    event.channel = 0;
    event.data = 0;
    event.timedOut = false;
    event.bytes.clear();
    if (raw.type == ENET_EVENT_TYPE_CONNECT && acceptsConnections)
    {
        Number(raw.peer);
    }
    if (raw.type == ENET_EVENT_TYPE_CONNECT)
    {
        // ENet drops unreliable packets on its own once a round trip takes longer than it did, to spare a
        // slow link; the records are few and small and every one counts for the views, so it never does.
        // The other side learns the same setting.
        enet_peer_throttle_configure(raw.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    }
    event.peer = IdOf(raw.peer);
    switch (raw.type)
    {
    case ENET_EVENT_TYPE_CONNECT:
        event.kind = NetHostEvent::Kind::Connected;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        event.kind = NetHostEvent::Kind::Received;
        event.channel = raw.channelID;
        event.bytes.assign(raw.packet->data, raw.packet->data + raw.packet->dataLength);
        enet_packet_destroy(raw.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        event.kind = NetHostEvent::Kind::Disconnected;
        event.data = raw.data;
        // ENet reports a peer it gave up on with the zero data of a silent timeout; a graceful
        // disconnect from our peers always carries a reason.
        event.timedOut = raw.data == 0;
        break;
    case ENET_EVENT_TYPE_NONE:
        return false;
    }
    return true;
}

namespace
{

ENetHost* CreateHost(const ENetAddress* address, const NetHost::Limits& limits, std::string& error)
{
    InitialiseEnetOnce();
    ENetHost* host = enet_host_create(address, limits.maxPeers, NetProtocol::ChannelCount, 0, 0);
    if (host == nullptr)
    {
        error = address != nullptr ? "cannot bind UDP port " + std::to_string(address->port)
                                   : std::string("cannot create a UDP socket");
        return nullptr;
    }
    host->maximumPacketSize = limits.maxPacketBytes;
    host->maximumWaitingData = limits.maxWaitingBytes;
    if (limits.receiveBufferBytes > 0)
    {
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF,
                               static_cast<int>(limits.receiveBufferBytes));
    }
    return host;
}

/// The drops column of the system's table of UDP sockets (Linux's /proc/net/udp) for the socket with the
/// inode, which is the only place the count of datagrams lost to a full receive buffer is kept.
std::optional<uint64_t> DropsOfSocket(ino_t inode)
{
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line))
    {
        std::istringstream fields(line);
        std::string field;
        // sl, local and remote address, state, queues, timer, retransmits, uid, timeout, inode, refs,
        // pointer, drops.
        std::vector<std::string> columns;
        while (fields >> field)
        {
            columns.push_back(field);
        }
        uint64_t drops = 0;
        if (columns.size() >= 13 && columns[9] == std::to_string(inode) &&
            std::from_chars(columns[12].data(), columns[12].data() + columns[12].size(), drops).ec ==
                std::errc{})
        {
            return drops;
        }
    }
    return std::nullopt;
}

} // namespace

std::unique_ptr<NetHost> NetHost::Listen(const std::string& bindAddress, uint16_t port, const Limits& limits,
                                         std::string& error)
{
    InitialiseEnetOnce();
    ENetAddress address{};
    address.port = port;
    if (bindAddress.empty() || bindAddress == "0.0.0.0")
    {
        address.host = ENET_HOST_ANY;
    }
    else if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0)
    {
        error = "'" + bindAddress + "' is not an IPv4 address";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The Impl owns the host from here on and its destructor destroys it.
    impl->host = CreateHost(&address, limits, error);
    if (impl->host == nullptr)
    {
        return nullptr;
    }
    impl->acceptsConnections = true;
    // The constructor is private, so make_unique cannot be used.
    return std::unique_ptr<NetHost>(new NetHost(std::move(impl)));
}

std::unique_ptr<NetHost> NetHost::Client(const Limits& limits, std::string& error)
{
    auto impl = std::make_unique<Impl>();
    impl->host = CreateHost(nullptr, limits, error);
    if (impl->host == nullptr)
    {
        return nullptr;
    }
    return std::unique_ptr<NetHost>(new NetHost(std::move(impl)));
}

uint16_t NetHost::Port() const
{
    ENetAddress address{};
    // The socket is asked, not the requested address, so that a port picked by the system is
    // reported; 0 means that the query failed.
    if (enet_socket_get_address(_impl->host->socket, &address) != 0)
    {
        return 0;
    }
    return address.port;
}

bool NetHost::ListenWebSocket(const std::string& bindAddress, const WebSocketOptions& options,
                              std::string& error)
{
    // When opening fails the pointer is null, and Service goes on with ENet alone.
    _impl->webSocket = WebSocketListener::Open(bindAddress, options, error);
    return _impl->webSocket != nullptr;
}

uint16_t NetHost::WebSocketPort() const
{
    return _impl->webSocket ? _impl->webSocket->Port() : 0;
}

std::optional<NetPeerId> NetHost::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs,
                                          std::string& error)
{
    ENetAddress address{};
    address.port = port;
    // This may look the name up in DNS and block the calling thread until that ends.
    if (enet_address_set_host(&address, host.c_str()) != 0)
    {
        error = "cannot resolve host '" + host + "'";
        return std::nullopt;
    }
    ENetPeer* peer = enet_host_connect(_impl->host, &address, NetProtocol::ChannelCount, 0);
    if (peer == nullptr)
    {
        error = "no free connection slot";
        return std::nullopt;
    }
    // Numbered right away so that the returned id already works with Find, and matches the later
    // Connected or Disconnected event.
    _impl->Number(peer);
    // With the minimum and maximum equal, elapsed time alone decides when the peer is given up,
    // not the number of resends. A timeout of 0 selects ENet's own defaults.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, timeoutMs, timeoutMs);
    return _impl->IdOf(peer);
}

void NetHost::SetTimeout(NetPeerId id, uint32_t timeoutMs)
{
    if (WebSocketListener* webSocket = _impl->WebSocketOf(id))
    {
        webSocket->SetTimeout(id, timeoutMs);
        return;
    }
    if (ENetPeer* peer = _impl->Find(id))
    {
        enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, timeoutMs, timeoutMs);
    }
}

bool NetHost::Service(NetHostEvent& event, uint32_t timeoutMs)
{
    WebSocketListener* webSocket = _impl->webSocket.get();
    if (webSocket == nullptr)
    {
        return _impl->ServiceEnet(event, timeoutMs);
    }
    // What is already waiting is handed out before any wait. The short circuit matters: event
    // holds one result, so ENet is not asked once the listener has filled it.
    if (webSocket->PopEvent(event) || _impl->ServiceEnet(event, 0))
    {
        return true;
    }
    // One wait for both transports: the listener's poll watches the ENet socket too.
    webSocket->Pump(timeoutMs, _impl->host->socket);
    // The whole wait was spent in Pump, so ENet is only polled here and the call stays within
    // timeoutMs.
    return webSocket->PopEvent(event) || _impl->ServiceEnet(event, 0);
}

void NetHost::Send(NetPeerId id, uint8_t channel, std::span<const uint8_t> bytes)
{
    if (WebSocketListener* webSocket = _impl->WebSocketOf(id))
    {
        webSocket->Send(id, bytes);
        return;
    }
    ENetPeer* peer = _impl->Find(id);
    // Find also returns peers that are still connecting or closing; bytes for those are dropped
    // without a notice to the caller.
    if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED)
    {
        return;
    }
    ENetPacket* packet = MakePacket(channel, bytes);
    // ENet takes the packet over only when queueing succeeds, so after a failure it is freed here.
    if (enet_peer_send(peer, channel, packet) != 0)
    {
        enet_packet_destroy(packet);
    }
}

void NetHost::Send(std::span<const NetPeerId> peers, uint8_t channel, std::span<const uint8_t> bytes)
{
    ENetPacket* packet = nullptr;
    for (const NetPeerId id : peers)
    {
        if (WebSocketListener* webSocket = _impl->WebSocketOf(id))
        {
            webSocket->Send(id, bytes);
            continue;
        }
        ENetPeer* peer = _impl->Find(id);
        if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED)
        {
            continue;
        }
        if (packet == nullptr)
        {
            // Made for the first connected ENet peer and shared by the rest, so a list of
            // WebSocket peers alone creates no packet.
            packet = MakePacket(channel, bytes);
        }
        enet_peer_send(peer, channel, packet);
    }
    // A packet no peer took is ours to free; one that was queued is freed by ENet once sent.
    if (packet != nullptr && packet->referenceCount == 0)
    {
        enet_packet_destroy(packet);
    }
}

void NetHost::Flush()
{
    enet_host_flush(_impl->host);
    if (_impl->webSocket)
    {
        _impl->webSocket->Flush();
    }
}

void NetHost::DisconnectLater(NetPeerId id, uint32_t data)
{
    if (WebSocketListener* webSocket = _impl->WebSocketOf(id))
    {
        webSocket->CloseLater(id, data);
        return;
    }
    if (ENetPeer* peer = _impl->Find(id))
    {
        // ENet still reports a Disconnected event for this peer later, through Service.
        enet_peer_disconnect_later(peer, data);
    }
}

void NetHost::DisconnectNow(NetPeerId id, uint32_t data)
{
    if (WebSocketListener* webSocket = _impl->WebSocketOf(id))
    {
        webSocket->CloseNow(id, data);
        return;
    }
    if (ENetPeer* peer = _impl->Find(id))
    {
        // For an ENet peer no Disconnected event follows on this side, so the caller has to do its
        // own clean-up.
        enet_peer_disconnect_now(peer, data);
    }
}

bool NetHost::IsConnected(NetPeerId id) const
{
    if (const WebSocketListener* webSocket = _impl->WebSocketOf(id))
    {
        return webSocket->IsConnected(id);
    }
    const ENetPeer* peer = _impl->Find(id);
    return peer != nullptr && peer->state == ENET_PEER_STATE_CONNECTED;
}

std::string NetHost::Address(NetPeerId id) const
{
    if (const WebSocketListener* webSocket = _impl->WebSocketOf(id))
    {
        return webSocket->Address(id);
    }
    const ENetPeer* peer = _impl->Find(id);
    if (peer == nullptr)
    {
        return "?";
    }
    // Dotted IPv4 text needs at most 15 characters and a terminator, so it fits.
    char ip[64] = {};
    enet_address_get_host_ip(&peer->address, ip, sizeof(ip));
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

size_t NetHost::ReceiveBufferBytes() const
{
    int bytes = 0;
    socklen_t length = sizeof(bytes);
    if (getsockopt(_impl->host->socket, SOL_SOCKET, SO_RCVBUF, &bytes, &length) != 0)
    {
        return 0;
    }
    return static_cast<size_t>(bytes);
}

std::optional<uint64_t> NetHost::ReceiveDrops() const
{
    struct stat status
    {
    };
    if (fstat(_impl->host->socket, &status) != 0)
    {
        return std::nullopt;
    }
    return DropsOfSocket(status.st_ino);
}

} // namespace hh
