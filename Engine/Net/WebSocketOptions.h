#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hh
{

/// How a server's WebSocket port runs, for browser clients that cannot speak UDP.
struct WebSocketOptions
{
    /// 0 lets the system pick a free port.
    uint16_t port = 0;
    /// Pages whose Origin may connect ("https://play.example.com"); empty: every origin, and no Origin.
    std::vector<std::string> allowedOrigins;
    /// Connections at once; more are closed as they arrive.
    size_t maxConnections = 1000;
    /// Connections at once from one IP address; more are closed as they arrive.
    size_t maxConnectionsPerAddress = 64;
    /// Refusals logged per address and kind: this many at once, then this many a second.
    double logBurst = 5.0;
    double logLinesPerSecond = 0.2;
    /// A connection must finish its opening request within this time.
    uint32_t handshakeTimeoutMs = 5000;
    /// A frame or a joined message over this is refused (the same bound ENet puts on a packet).
    size_t maxMessageBytes = 4096;
    /// Bytes queued for a peer that does not read; past this it is dropped as too slow.
    size_t maxQueuedBytes = 256 * 1024;
};

} // namespace hh
