#pragma once

#include <cstdint>
#include <string>

namespace hh::load
{

/// The baseline the room server is measured against: an ENet host that forwards every packet on the
/// stream channel to the other peers of the sender's room, one packet per record and receiver, without
/// decoding or checking anything. A peer names its room in its first packet (a u32 on the control
/// channel). Runs until SIGINT or SIGTERM.
class BareRelay
{
public:
    /// Serves on 127.0.0.1:port; answers the exit code (1 when the port cannot be bound).
    static int Run(uint16_t port, size_t maxPeers);
};

} // namespace hh::load
