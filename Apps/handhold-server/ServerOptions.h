#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// How a room server runs; every field has a command-line flag (see `Usage`).
struct ServerOptions
{
    std::string bindAddress = "0.0.0.0";
    /// 0 lets the system pick a free port (tests).
    uint16_t port = 5055;
    std::string region = "eu";
    std::string appId = "handhold";
    /// Only clients of this game version are served.
    std::string gameVersion = "0.01b";
    /// The templates clients may create objects from.
    std::vector<std::string> templates{"Player"};
    /// Connections at once, ENet and WebSocket together (ENet allows 4095 per host).
    size_t maxPeers = 4000;
    /// Connections at once from one IP address, on both transports.
    size_t maxPeersPerAddress = 64;
    /// The UDP socket's receive buffer asked of the system, in bytes; Linux grants at most
    /// net.core.rmem_max (and reports twice what it grants, its own bookkeeping included).
    size_t receiveBufferBytes = 4 * 1024 * 1024;
    /// Refusals logged per address and kind: this many at once, then this many a second; the rest are
    /// counted and the count is logged.
    double logBurst = 5.0;
    double logLinesPerSecond = 0.2;
    /// A peer silent for this long is dropped and its objects destroyed.
    uint32_t peerTimeoutMs = 10000;
    /// A connection that has not said Hello by then is closed.
    uint32_t helloTimeoutMs = 5000;
    /// Seconds between stats lines; 0 for none.
    double statsSeconds = 60.0;
    /// Messages a peer may send per second on average, and at once.
    double messagesPerSecond = 100.0;
    double messageBurst = 200.0;
    /// Ticks a second at which each member's gathered stream records go out, packed into as few messages
    /// as the message limit allows; 0 relays each record at once, one packet per record and member.
    double tickHz = 20.0;
    /// Networked objects one player may own at once.
    size_t maxObjectsPerPlayer = 16;
    /// The TCP port browsers connect to over WebSocket; none by default, 0 lets the system pick one.
    std::optional<uint16_t> webSocketPort;
    /// The host players are sent to when another node redirects them here; empty: the bind address (which
    /// then must not be 0.0.0.0).
    std::string advertiseHost;
    /// Page origins that may connect over WebSocket ("https://play.example.com"); empty: every origin.
    std::vector<std::string> webSocketOrigins;

    /// The level files course records may name; empty: the game's own levels.
    std::string levelsFolder;
    /// Records waiting for the verifier at most; a submission beyond is refused.
    size_t verifyQueue = 16;
    /// Records a peer may submit per second on average, and at once; the others are refused.
    double recordsPerSecond = 0.2;
    double recordBurst = 3.0;
    /// Seconds a submitted run may take at most.
    double longestRunSeconds = 600.0;
    /// Records kept per course and game version.
    size_t boardSize = 1000;
    /// The Redis ("HOST:PORT") that keeps the leaderboard and the room directory shared with other server
    /// processes; empty: both in this server's memory.
    std::string redisHost;
    uint16_t redisPort = 0;

    /// Reads the command line (without the program name). Nothing and `error` naming the argument on a fault;
    /// `--help` gives nothing and an empty error.
    static std::optional<ServerOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string Usage();
};

} // namespace hh
