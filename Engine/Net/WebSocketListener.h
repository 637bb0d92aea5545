#pragma once

#include "Engine/Core/LogThrottle.h"
#include "Engine/Net/NetHost.h"
#include "Engine/Net/WebSocketFrameReader.h"
#include "Engine/Net/WebSocketOptions.h"

#include <chrono>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace hh
{

/// The server side of RFC 6455 over TCP: accepts browser connections, checks their opening request,
/// carries one room-protocol message per binary frame, answers pings, pings silent peers and drops those
/// that stay silent, and reports the same events as the ENet host. Peer ids carry `SlotBase` in their
/// slot, so they never meet an ENet peer's.
class WebSocketListener
{
public:
    static constexpr uint32_t SlotBase = 0x80000000u;
    static bool Owns(NetPeerId peer) { return peer.slot >= SlotBase; }

    ~WebSocketListener();
    WebSocketListener(const WebSocketListener&) = delete;
    WebSocketListener& operator=(const WebSocketListener&) = delete;

    static std::unique_ptr<WebSocketListener> Open(const std::string& bindAddress,
                                                   const WebSocketOptions& options, std::string& error);
    uint16_t Port() const;

    /// Waits at most timeoutMs until one of our sockets or `otherSocket` (-1: none) has something, then
    /// reads, writes and checks timers; events wait in the queue.
    void Pump(uint32_t timeoutMs, int otherSocket);
    bool PopEvent(NetHostEvent& event);

    void SetTimeout(NetPeerId peer, uint32_t timeoutMs);
    void Send(NetPeerId peer, std::span<const uint8_t> bytes);
    /// Sends what is queued, as far as the sockets take it.
    void Flush();
    /// Sends a Close carrying the reason and reports Disconnected once the peer answers (or soon after).
    void CloseLater(NetPeerId peer, uint32_t reason);
    /// Sends a Close if the socket takes it and forgets the peer at once, without an event.
    void CloseNow(NetPeerId peer, uint32_t reason);
    bool IsConnected(NetPeerId peer) const;
    std::string Address(NetPeerId peer) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;

    WebSocketListener(int socket, WebSocketOptions options);
    Connection* Find(NetPeerId peer) const;
    NetPeerId IdOf(size_t index) const;
    void AcceptAll();
    void ReadFrom(size_t index);
    void Handshake(size_t index);
    void HandleMessages(size_t index);
    void WriteTo(Connection& connection);
    void CheckTimers(size_t index, Clock::time_point now);
    void Fault(size_t index, uint16_t closeCode, uint32_t reason, const std::string& why);
    void Finish(size_t index, uint32_t reason, bool timedOut);
    void Release(size_t index);
    /// Logs a refusal through the throttle, keyed by the address and the kind of refusal.
    void Warn(const std::string& host, const char* kind, const std::string& message);
    void FlushLogIfDue(Clock::time_point now);

    int _socket = -1;
    WebSocketOptions _options;
    std::vector<std::unique_ptr<Connection>> _connections;
    std::vector<size_t> _freeSlots;
    size_t _open = 0;
    uint32_t _nextNumber = 1;
    std::deque<NetHostEvent> _events;
    std::unordered_map<std::string, size_t> _openPerHost;
    LogThrottle _log;
    Clock::time_point _openedAt = Clock::now();
    Clock::time_point _nextLogFlush = _openedAt;
};

} // namespace hh
