// The browser build's transport. A page cannot open UDP sockets, so it reaches the room server over the
// server's WebSocket port instead (ws://HOST:PORT/, or wss:// on a page served over https): one protocol
// message per binary frame, as the server reads them. The browser does the framing, masking and pings; what
// is left here is turning its callbacks into the host's events and bounding how long a connection may take
// or stay silent. A page never listens, and offline play (the room client's loopback) does not come here.
#include "Engine/Net/NetHost.h"

#include "Engine/Net/DisconnectReason.h"
#include "Engine/Net/NetProtocol.h"

#include <deque>
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

namespace hh
{

namespace
{

constexpr const char* NoListening = "a page cannot accept connections";
constexpr uint16_t CloseReasonBase = 4000;
constexpr uint16_t CloseGoingAway = 1001;

bool IsHostName(const std::string& host)
{
    if (host.empty() || host.size() > 253)
    {
        return false;
    }
    for (const char c : host)
    {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
        if (!allowed)
        {
            return false;
        }
    }
    return true;
}

bool PageIsSecure()
{
    // Loose comparisons only: the preprocessor would split a strict one into two tokens.
    return EM_ASM_INT({ return typeof location == "object" && location.protocol == "https:" ? 1 : 0; }) != 0;
}

} // namespace

struct NetHost::Impl
{
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    uint32_t connection = 0;
    uint32_t nextConnection = 1;
    bool open = false;
    std::string address;
    double deadline = 0.0;
    double lastHeard = 0.0;
    uint32_t timeoutMs = 0;
    std::deque<NetHostEvent> events;
    std::vector<uint8_t> sendBuffer;

    ~Impl() { Drop(CloseGoingAway); }

    NetPeerId Id() const { return {0, connection}; }
    bool Owns(NetPeerId peer) const { return socket > 0 && peer.slot == 0 && peer.connection == connection; }

    void Push(NetHostEvent::Kind kind, uint32_t data = 0, bool timedOut = false)
    {
        NetHostEvent event;
        event.kind = kind;
        event.peer = Id();
        event.data = data;
        event.timedOut = timedOut;
        events.push_back(std::move(event));
    }

    /// Closes and forgets the socket; its later callbacks find no connection of theirs.
    void Drop(uint16_t code)
    {
        if (socket <= 0)
        {
            return;
        }
        emscripten_websocket_close(socket, code, "");
        emscripten_websocket_delete(socket);
        socket = 0;
        open = false;
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent* event, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        if (event->socket == impl->socket)
        {
            impl->open = true;
            impl->lastHeard = emscripten_get_now();
            impl->Push(NetHostEvent::Kind::Connected);
        }
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        if (event->socket != impl->socket)
        {
            return EM_TRUE;
        }
        if (event->isText)
        {
            // Our server sends binary frames only; text means something else answers on that port.
            impl->Push(NetHostEvent::Kind::Disconnected,
                       static_cast<uint32_t>(DisconnectReason::MalformedMessage));
            impl->Drop(CloseReasonBase + static_cast<uint16_t>(DisconnectReason::MalformedMessage));
            return EM_TRUE;
        }
        impl->lastHeard = emscripten_get_now();
        NetHostEvent received;
        received.kind = NetHostEvent::Kind::Received;
        received.peer = impl->Id();
        received.channel = NetProtocol::ControlChannel;
        received.bytes.assign(event->data, event->data + event->numBytes);
        impl->events.push_back(std::move(received));
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        if (event->socket != impl->socket)
        {
            return EM_TRUE;
        }
        // The server closes with 4000 plus its reason; anything else (1006 above all) is a lost link.
        const bool ours = event->code >= CloseReasonBase && event->code < CloseReasonBase + 1000;
        impl->Push(NetHostEvent::Kind::Disconnected, ours ? event->code - CloseReasonBase : 0, !ours);
        emscripten_websocket_delete(impl->socket);
        impl->socket = 0;
        impl->open = false;
        return EM_TRUE;
    }

    void CheckTimers()
    {
        if (socket <= 0)
        {
            return;
        }
        const double now = emscripten_get_now();
        const bool late = open ? now - lastHeard > timeoutMs : now > deadline;
        if (late)
        {
            Push(NetHostEvent::Kind::Disconnected, 0, true);
            Drop(CloseGoingAway);
        }
    }
};

NetHost::NetHost(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

NetHost::~NetHost() = default;

std::unique_ptr<NetHost> NetHost::Listen(const std::string&, uint16_t, const Limits&, std::string& error)
{
    error = NoListening;
    return nullptr;
}

std::unique_ptr<NetHost> NetHost::Client(const Limits&, std::string& error)
{
    if (!emscripten_websocket_is_supported())
    {
        error = "this browser has no WebSocket";
        return nullptr;
    }
    return std::unique_ptr<NetHost>(new NetHost(std::make_unique<Impl>()));
}

uint16_t NetHost::Port() const
{
    return 0;
}

bool NetHost::ListenWebSocket(const std::string&, const WebSocketOptions&, std::string& error)
{
    error = NoListening;
    return false;
}

uint16_t NetHost::WebSocketPort() const
{
    return 0;
}

std::optional<NetPeerId> NetHost::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs,
                                          std::string& error)
{
    if (!IsHostName(host))
    {
        error = "'" + host + "' is not a host name or address";
        return std::nullopt;
    }
    if (_impl->socket > 0)
    {
        error = "no free connection slot";
        return std::nullopt;
    }
    const bool bracket = host.find(':') != std::string::npos && host.front() != '[';
    _impl->address = (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
    const std::string url = std::string(PageIsSecure() ? "wss://" : "ws://") + _impl->address + "/";
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0)
    {
        error = "the browser would not open " + url;
        return std::nullopt;
    }
    _impl->socket = socket;
    _impl->connection = _impl->nextConnection++;
    _impl->open = false;
    _impl->timeoutMs = timeoutMs;
    _impl->deadline = emscripten_get_now() + timeoutMs;
    emscripten_websocket_set_onopen_callback(socket, _impl.get(), &Impl::OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, _impl.get(), &Impl::OnMessage);
    emscripten_websocket_set_onclose_callback(socket, _impl.get(), &Impl::OnClose);
    return _impl->Id();
}

void NetHost::SetTimeout(NetPeerId peer, uint32_t timeoutMs)
{
    if (_impl->Owns(peer))
    {
        _impl->timeoutMs = timeoutMs;
    }
}

bool NetHost::Service(NetHostEvent& event, uint32_t)
{
    // The browser delivers its callbacks between frames, so there is nothing to wait for here.
    _impl->CheckTimers();
    if (_impl->events.empty())
    {
        return false;
    }
    NetHostEvent& next = _impl->events.front();
    event.kind = next.kind;
    event.peer = next.peer;
    event.channel = next.channel;
    event.data = next.data;
    event.timedOut = next.timedOut;
    event.bytes.swap(next.bytes);
    _impl->events.pop_front();
    return true;
}

void NetHost::Send(NetPeerId peer, uint8_t, std::span<const uint8_t> bytes)
{
    if (!_impl->Owns(peer) || !_impl->open)
    {
        return;
    }
    _impl->sendBuffer.assign(bytes.begin(), bytes.end());
    emscripten_websocket_send_binary(_impl->socket, _impl->sendBuffer.data(),
                                     static_cast<uint32_t>(_impl->sendBuffer.size()));
}

void NetHost::Send(std::span<const NetPeerId> peers, uint8_t channel, std::span<const uint8_t> bytes)
{
    for (const NetPeerId peer : peers)
    {
        Send(peer, channel, bytes);
    }
}

void NetHost::Flush() {}

void NetHost::DisconnectLater(NetPeerId peer, uint32_t data)
{
    // The browser sends what is queued before its Close; the server's echo ends in the close callback.
    if (_impl->Owns(peer))
    {
        emscripten_websocket_close(_impl->socket, static_cast<uint16_t>(CloseReasonBase + data), "");
    }
}

void NetHost::DisconnectNow(NetPeerId peer, uint32_t data)
{
    if (_impl->Owns(peer))
    {
        _impl->Drop(static_cast<uint16_t>(CloseReasonBase + data));
    }
}

bool NetHost::IsConnected(NetPeerId peer) const
{
    return _impl->Owns(peer) && _impl->open;
}

std::string NetHost::Address(NetPeerId peer) const
{
    return _impl->Owns(peer) ? _impl->address : "?";
}

size_t NetHost::ReceiveBufferBytes() const
{
    return 0;
}

std::optional<uint64_t> NetHost::ReceiveDrops() const
{
    return std::nullopt;
}

} // namespace hh
