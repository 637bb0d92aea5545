/*
 * Turns disconnect reasons into text and received numbers back into reasons. An unknown number
 * becomes None, so it reads as "no reason given" rather than as an error.
 */
#include "Engine/Net/DisconnectReason.h"

namespace hh
{

std::string_view Describe(DisconnectReason reason)
{
    switch (reason)
    {
    case DisconnectReason::None:
        return "no reason given";
    case DisconnectReason::ClientRequest:
        return "disconnect requested";
    case DisconnectReason::WrongProtocolVersion:
        return "wrong protocol version";
    case DisconnectReason::WrongApplication:
        return "wrong application id";
    case DisconnectReason::WrongGameVersion:
        return "wrong game version";
    case DisconnectReason::MalformedMessage:
        return "malformed message";
    case DisconnectReason::OversizeMessage:
        return "oversize message";
    case DisconnectReason::MessageFlood:
        return "message flood";
    case DisconnectReason::HelloTimeout:
        return "no hello in time";
    case DisconnectReason::ServerShutdown:
        return "server shut down";
    case DisconnectReason::ServerFull:
        return "server full";
    case DisconnectReason::Timeout:
        return "timed out";
    case DisconnectReason::AddressLimit:
        return "too many connections from one address";
    }
    // Reached only by a value that matches no enumerator, which a cast from an integer can
    // produce.
    return "no reason given";
}

DisconnectReason DisconnectReasonFromWire(uint32_t value)
{
    // One comparison is enough because the reasons run from 0 to 12 without gaps: 12 is accepted,
    // 13 gives None. A reason added after AddressLimit must become the new bound here.
    if (value > static_cast<uint32_t>(DisconnectReason::AddressLimit))
    {
        return DisconnectReason::None;
    }
    return static_cast<DisconnectReason>(value);
}

} // namespace hh
