#pragma once

#include <cstdint>
#include <string_view>

namespace hh
{

/// Why a connection ended. The server sends it as ENet's disconnect data, so the client can say why it
/// was refused even when the refusal text did not arrive.
enum class DisconnectReason : uint32_t
{
    None = 0,
    ClientRequest = 1,
    WrongProtocolVersion = 2,
    WrongApplication = 3,
    WrongGameVersion = 4,
    MalformedMessage = 5,
    OversizeMessage = 6,
    MessageFlood = 7,
    HelloTimeout = 8,
    ServerShutdown = 9,
    ServerFull = 10,
    /// Raised on the client when the server could not be reached or stopped answering.
    Timeout = 11,
    AddressLimit = 12,
};

/// A short sentence for logs and status lines ("wrong game version").
std::string_view Describe(DisconnectReason reason);
/// The reason for a number received from the wire; unknown numbers read as None.
DisconnectReason DisconnectReasonFromWire(uint32_t value);

} // namespace hh
