#pragma once

#include "Engine/Net/WebSocketOptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hh
{

/// One connection of a `NetHost`. It names the peer slot and that slot's connection, so a handle kept
/// after a disconnect never reaches the next peer that ENet puts into the same slot.
struct NetPeerId
{
    uint32_t slot = 0;
    uint32_t connection = 0;

    bool operator==(const NetPeerId&) const = default;
    uint64_t Key() const { return (static_cast<uint64_t>(slot) << 32) | connection; }
};

/// What `NetHost::Service` reports.
struct NetHostEvent
{
    enum class Kind
    {
        None,
        Connected,
        Received,
        Disconnected,
    };

    Kind kind = Kind::None;
    NetPeerId peer;
    uint8_t channel = 0;
    /// The received bytes (Received), valid until the next Service call.
    std::vector<uint8_t> bytes;
    /// The disconnect data the other side sent (Disconnected); 0 when the peer timed out.
    uint32_t data = 0;
    /// The peer went silent and ENet gave up on it, rather than receiving its disconnect.
    bool timedOut = false;
};

/// The transport of the room client and server: an ENet host with the room protocol's channels and its
/// lowered packet limits, and on a server also a WebSocket port for browsers. This is the only place that
/// sees ENet.
class NetHost
{
public:
    struct Limits
    {
        size_t maxPeers = 1;
        size_t maxPacketBytes = 0;
        size_t maxWaitingBytes = 0;
        /// The UDP socket's receive buffer asked of the system (which may grant less); 0 keeps ENet's.
        size_t receiveBufferBytes = 0;
    };

    ~NetHost();
    NetHost(const NetHost&) = delete;
    NetHost& operator=(const NetHost&) = delete;

    /// A host that accepts connections on the address and port (port 0: the system picks a free one).
    /// Answers nullptr and sets `error` when the port cannot be bound.
    static std::unique_ptr<NetHost> Listen(const std::string& bindAddress, uint16_t port,
                                           const Limits& limits, std::string& error);
    /// A host that only connects out.
    static std::unique_ptr<NetHost> Client(const Limits& limits, std::string& error);

    /// The bound port (a server's actual port when 0 was asked for).
    uint16_t Port() const;

    /// Also accepts browser clients over WebSocket on a TCP port of their own; their peers come through
    /// the same events and calls as the UDP ones. False and `error` when the port cannot be bound.
    bool ListenWebSocket(const std::string& bindAddress, const WebSocketOptions& options, std::string& error);
    /// The bound WebSocket port, 0 when there is none.
    uint16_t WebSocketPort() const;

    /// Starts connecting; the Connected or Disconnected event follows. `timeoutMs` bounds both the attempt
    /// and how long an established connection may stay silent.
    std::optional<NetPeerId> Connect(const std::string& host, uint16_t port, uint32_t timeoutMs,
                                     std::string& error);
    /// Bounds how long a connected peer may stay silent before it is dropped with a timed-out event.
    void SetTimeout(NetPeerId peer, uint32_t timeoutMs);

    /// Waits at most timeoutMs for one event (0: only what has arrived); false when there was none.
    bool Service(NetHostEvent& event, uint32_t timeoutMs);

    /// Queues bytes for one peer; the control channel is reliable, the stream channel unreliable sequenced.
    void Send(NetPeerId peer, uint8_t channel, std::span<const uint8_t> bytes);
    /// Queues the same bytes for several peers as one shared ENet packet.
    void Send(std::span<const NetPeerId> peers, uint8_t channel, std::span<const uint8_t> bytes);
    /// Sends queued packets now rather than at the next Service.
    void Flush();

    /// Closes gracefully once queued packets are out; the other side learns `data`.
    void DisconnectLater(NetPeerId peer, uint32_t data);
    /// Closes at once, telling the other side `data` without waiting for an answer.
    void DisconnectNow(NetPeerId peer, uint32_t data);
    bool IsConnected(NetPeerId peer) const;
    /// "a.b.c.d:port" of the peer, for logs.
    std::string Address(NetPeerId peer) const;

    /// The UDP socket's receive buffer as the system granted it, in bytes.
    size_t ReceiveBufferBytes() const;
    /// Datagrams the system dropped because the UDP socket's receive buffer was full, since it opened;
    /// nothing where the system does not tell.
    std::optional<uint64_t> ReceiveDrops() const;

private:
    struct Impl;
    explicit NetHost(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> _impl;
};

} // namespace hh
