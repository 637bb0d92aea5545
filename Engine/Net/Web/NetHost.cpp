// The browser build's transport. A page cannot open UDP sockets, and the room server speaks ENet over UDP,
// so until a WebSocket transport exists every connection attempt fails with a reason the menu can show;
// offline play (the room client's loopback) does not come here at all.
#include "Engine/Net/NetHost.h"

namespace hh
{

namespace
{
constexpr const char* NoTransport = "online play is not available in the browser yet (it needs a WebSocket "
                                    "transport to the room server); play offline";
} // namespace

struct NetHost::Impl
{
};

NetHost::NetHost(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

NetHost::~NetHost() = default;

std::unique_ptr<NetHost> NetHost::Listen(const std::string&, uint16_t, const Limits&, std::string& error)
{
    error = NoTransport;
    return nullptr;
}

std::unique_ptr<NetHost> NetHost::Client(const Limits&, std::string&)
{
    return std::unique_ptr<NetHost>(new NetHost(std::make_unique<Impl>()));
}

uint16_t NetHost::Port() const
{
    return 0;
}

bool NetHost::ListenWebSocket(const std::string&, const WebSocketOptions&, std::string& error)
{
    error = NoTransport;
    return false;
}

uint16_t NetHost::WebSocketPort() const
{
    return 0;
}

std::optional<NetPeerId> NetHost::Connect(const std::string&, uint16_t, uint32_t, std::string& error)
{
    error = NoTransport;
    return std::nullopt;
}

void NetHost::SetTimeout(NetPeerId, uint32_t) {}

bool NetHost::Service(NetHostEvent&, uint32_t)
{
    return false;
}

void NetHost::Send(NetPeerId, uint8_t, std::span<const uint8_t>) {}

void NetHost::Send(std::span<const NetPeerId>, uint8_t, std::span<const uint8_t>) {}

void NetHost::Flush() {}

void NetHost::DisconnectLater(NetPeerId, uint32_t) {}

void NetHost::DisconnectNow(NetPeerId, uint32_t) {}

bool NetHost::IsConnected(NetPeerId) const
{
    return false;
}

std::string NetHost::Address(NetPeerId) const
{
    return "";
}

} // namespace hh
