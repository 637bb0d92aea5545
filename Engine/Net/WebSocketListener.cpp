/*
 * Runs a set of non-blocking TCP sockets from one poll loop and turns what arrives on them into
 * host events. Each Pump accepts, reads, writes and then checks timers; bytes go through the
 * handshake first and through the frame reader afterwards, and the resulting events wait in
 * _events until PopEvent takes them. Sending and closing work the other way: they append frames to
 * a connection's out buffer, which WriteTo empties as the socket allows. A connection lives in a
 * slot that is reused after Release, so peer ids pair the slot with a connection number.
 */
#include "Engine/Net/WebSocketListener.h"

#include "Engine/Core/Log.h"
#include "Engine/Net/DisconnectReason.h"
#include "Engine/Net/NetProtocol.h"
#include "Engine/Net/WebSocketHandshake.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hh
{
namespace
{

/// How long a closing connection may take to answer our Close or to hang up.
constexpr std::chrono::milliseconds CloseGrace{1000};
/// Reads per connection and pump, so one fast sender cannot starve the others.
constexpr int ReadsPerPump = 4;
// With ReadsPerPump this bounds one connection to 4 * 16384 = 65536 bytes per pump; the rest stays
// in the kernel for the next one.
constexpr size_t ReadChunk = 16 * 1024;

// Reverses CloseCodeOf for codes 4000 to 4999: 4007 gives reason 7. Anything else, such as 1000 or
// a Close without a status, counts as the client leaving by its own wish.
uint32_t ReasonOfClose(uint16_t code)
{
    if (code >= WebSocketClose::ReasonBase && code < WebSocketClose::ReasonBase + 1000)
    {
        return code - WebSocketClose::ReasonBase;
    }
    return static_cast<uint32_t>(DisconnectReason::ClientRequest);
}

// Reasons above 999 are clamped so the code stays within 4000 to 4999: 7 becomes 4007, 1500
// becomes 4999.
uint16_t CloseCodeOf(uint32_t reason)
{
    return static_cast<uint16_t>(WebSocketClose::ReasonBase + std::min<uint32_t>(reason, 999));
}

std::string HostOf(const sockaddr_in& address)
{
    // INET_ADDRSTRLEN has room for the longest dotted address and its terminating zero.
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size());
    return text.data();
}

std::string AddressOf(const sockaddr_in& address)
{
    return HostOf(address) + ":" + std::to_string(ntohs(address.sin_port));
}

} // namespace

// One accepted socket with its buffers and timers. It starts in Handshake and goes to Open, or
// straight to Draining when refused; from Open it reaches Draining directly or by way of Closing.
// Release can end it from any of these states.
struct WebSocketListener::Connection
{
    enum class State
    {
        /// Waiting for the opening request.
        Handshake,
        // Connected has been reported, and Disconnected is still owed unless the host ends the
        // connection with CloseNow.
        Open,
        /// We sent a Close and wait for the peer's; its Disconnected event is still to come.
        Closing,
        /// Done as far as the host is concerned: what is queued goes out, then the socket closes.
        Draining,
    };

    Connection(int fd, uint32_t id, const sockaddr_in& from, size_t maxMessageBytes, uint32_t timeout)
        : socket(fd), number(id), host(HostOf(from)), address(AddressOf(from)), reader(maxMessageBytes),
          timeoutMs(timeout)
    {
    }
    // The connection owns its socket, so resetting the slot's pointer is what closes it.
    ~Connection() { ::close(socket); }

    int socket;
    // Tells this connection from earlier ones in the same slot; Find compares it with the number
    // in the peer id.
    uint32_t number;
    // The address without the port, the key under which _openPerHost counts this connection.
    std::string host;
    std::string address;
    State state = State::Handshake;
    // Request bytes collected until the blank line arrives; emptied once the handshake is
    // accepted.
    std::string request;
    WebSocketFrameReader reader;
    std::vector<uint8_t> out;
    // How many bytes at the front of out the socket has already taken. New frames are appended
    // behind while this moves on, and both are reset together.
    size_t sent = 0;
    bool writeShut = false;
    Clock::time_point acceptedAt = Clock::now();
    Clock::time_point lastHeard = acceptedAt;
    Clock::time_point lastPing = acceptedAt;
    // Set on entering Closing or Draining and read only in those two states.
    Clock::time_point closeDeadline;
    uint32_t timeoutMs;
    // The reason given to CloseLater, kept so that Disconnected reports it whatever code the peer
    // answers with.
    uint32_t closeReason = 0;

    size_t Queued() const { return out.size() - sent; }
    // Restarts the grace period, so a connection coming from Closing gets a full CloseGrace again.
    // Call it before WriteTo, which half-closes only in this state.
    void StartDraining()
    {
        state = State::Draining;
        closeDeadline = Clock::now() + CloseGrace;
    }
};

// _log is set up from the member _options, since the parameter has been moved from by then; this
// relies on _options being declared before _log.
WebSocketListener::WebSocketListener(int socket, WebSocketOptions options)
    : _socket(socket), _options(std::move(options)), _log(_options.logLinesPerSecond, _options.logBurst)
{
}

void WebSocketListener::Warn(const std::string& host, const char* kind, const std::string& message)
{
    // Seconds since the listener was made, the same time base FlushLogIfDue hands to the throttle.
    const double now = std::chrono::duration<double>(Clock::now() - _openedAt).count();
    _log.Write(LogLevel::Warning, Log::Concat("websocket: ", kind, " from ", host), message, now);
}

void WebSocketListener::FlushLogIfDue(Clock::time_point now)
{
    if (now < _nextLogFlush)
    {
        return;
    }
    // Counts from now rather than from the previous due time, so a long gap between pumps leads to
    // one flush and not a burst of them.
    _nextLogFlush = now + std::chrono::seconds(1);
    _log.Flush(std::chrono::duration<double>(now - _openedAt).count());
}

WebSocketListener::~WebSocketListener()
{
    // Closes every client socket without a Close frame; output still queued is dropped.
    _connections.clear();
    ::close(_socket);
}

// Returns null and fills error when the address is not numeric IPv4 or a socket call fails. A host
// name such as "localhost" is not resolved, so it is refused.
std::unique_ptr<WebSocketListener>
WebSocketListener::Open(const std::string& bindAddress, const WebSocketOptions& options, std::string& error)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options.port);
    if (bindAddress.empty() || bindAddress == "0.0.0.0")
    {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    else if (inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1)
    {
        error = "'" + bindAddress + "' is not an IPv4 address";
        return nullptr;
    }
    // Non-blocking because AcceptAll keeps accepting until the call would block.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        error = std::string("cannot create a TCP socket: ") + std::strerror(errno);
        return nullptr;
    }
    const int yes = 1;
    // Lets a restarted server bind the port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, SOMAXCONN) != 0)
    {
        // The error text is built before close, which may overwrite errno.
        error = "cannot listen on TCP port " + std::to_string(options.port) + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (options.allowedOrigins.empty())
    {
        Log::Info("websocket: no origin allow-list, pages from every origin may connect");
    }
    return std::unique_ptr<WebSocketListener>(new WebSocketListener(fd, options));
}

// Asks the socket rather than the options, so it gives the real port when port 0 let the system
// choose. Returns 0 on failure.
uint16_t WebSocketListener::Port() const
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        return 0;
    }
    return ntohs(address.sin_port);
}

// Slots are reused, so the connection number must match as well: once number 5 has left slot 2 and
// number 9 has moved in, an id with 5 finds nothing. The pointer is valid only until the
// connection is released.
WebSocketListener::Connection* WebSocketListener::Find(NetPeerId peer) const
{
    if (!Owns(peer))
    {
        return nullptr;
    }
    const size_t index = peer.slot - SlotBase;
    if (index >= _connections.size() || !_connections[index] ||
        _connections[index]->number != peer.connection)
    {
        return nullptr;
    }
    return _connections[index].get();
}

// Reads the number from the live connection, so it must be called before Release empties the slot.
NetPeerId WebSocketListener::IdOf(size_t index) const
{
    return {SlotBase + static_cast<uint32_t>(index), _connections[index]->number};
}

void WebSocketListener::Pump(uint32_t timeoutMs, int otherSocket)
{
    std::vector<pollfd> watched;
    watched.reserve(_connections.size() + 2);
    // The listening socket is always entry 0, and otherSocket, if given, entry 1. The latter is
    // watched only to end the wait; its result is not looked at here.
    watched.push_back({_socket, POLLIN, 0});
    if (otherSocket >= 0)
    {
        watched.push_back({otherSocket, POLLIN, 0});
    }
    // Slots of the watched connections, in the order of their poll entries, because empty slots
    // are skipped.
    std::vector<size_t> indices;
    for (size_t index = 0; index < _connections.size(); ++index)
    {
        if (const auto& connection = _connections[index])
        {
            // POLLOUT is asked for only with output queued; an idle socket is nearly always
            // writable and would end every wait at once.
            const short events = static_cast<short>(POLLIN | (connection->Queued() > 0 ? POLLOUT : 0));
            watched.push_back({connection->socket, events, 0});
            indices.push_back(index);
        }
    }
    // Where the connections begin in watched: 1 without otherSocket, 2 with it.
    const size_t first = watched.size() - indices.size();
    if (::poll(watched.data(), watched.size(), static_cast<int>(timeoutMs)) > 0)
    {
        if ((watched[0].revents & POLLIN) != 0)
        {
            // May add connections or grow the vector, but the collected slots stay right, since
            // accepting fills only empty slots or new ones.
            AcceptAll();
        }
        for (size_t entry = 0; entry < indices.size(); ++entry)
        {
            if ((watched[first + entry].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            {
                ReadFrom(indices[entry]);
            }
        }
    }
    // Runs even when poll timed out or failed, so frames queued by Send and the replies made while
    // reading both go out in this pump.
    Flush();
    const Clock::time_point now = Clock::now();
    for (size_t index = 0; index < _connections.size(); ++index)
    {
        if (_connections[index])
        {
            CheckTimers(index, now);
        }
    }
    FlushLogIfDue(now);
}

// Returns false and leaves the event untouched when none waits. The payload is swapped rather than
// copied, and the caller's old buffer goes away with the popped entry.
bool WebSocketListener::PopEvent(NetHostEvent& event)
{
    if (_events.empty())
    {
        return false;
    }
    NetHostEvent& next = _events.front();
    event.kind = next.kind;
    event.peer = next.peer;
    event.channel = next.channel;
    event.data = next.data;
    event.timedOut = next.timedOut;
    event.bytes.swap(next.bytes);
    _events.pop_front();
    return true;
}

void WebSocketListener::AcceptAll()
{
    while (true)
    {
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const int fd =
            ::accept4(_socket, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            {
                Log::Warning("websocket: cannot accept a connection: ", std::strerror(errno));
            }
            return;
        }
        // _open counts connections in every state, so those still in their handshake or draining
        // take up room too.
        if (_open >= _options.maxConnections)
        {
            Warn(HostOf(from), "refusals (full)",
                 Log::Concat("websocket: refused ", AddressOf(from), ": ", _options.maxConnections,
                             " connections are open"));
            ::close(fd);
            continue;
        }
        // Looks up without inserting, so refused addresses leave no entry behind.
        const auto fromHost = _openPerHost.find(HostOf(from));
        if (fromHost != _openPerHost.end() && fromHost->second >= _options.maxConnectionsPerAddress)
        {
            Warn(HostOf(from), "refusals (address limit)",
                 Log::Concat("websocket: refused ", AddressOf(from), ": ", fromHost->second,
                             " connections from its address are open"));
            ::close(fd);
            continue;
        }
        // Balanced by the decrement in Release; nothing between here and the creation of the
        // connection may leave early.
        ++_openPerHost[HostOf(from)];
        const int yes = 1;
        // Turns off Nagle's algorithm, so small frames are not held back while earlier data is
        // unacknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        size_t index = _connections.size();
        if (!_freeSlots.empty())
        {
            index = _freeSlots.back();
            _freeSlots.pop_back();
        }
        else
        {
            _connections.emplace_back();
        }
        // Starts with the handshake timeout, which also applies after opening until SetTimeout
        // replaces it.
        _connections[index] = std::make_unique<Connection>(fd, _nextNumber++, from, _options.maxMessageBytes,
                                                           _options.handshakeTimeoutMs);
        // Skips 0 when the counter wraps: after 4294967295 the next number is 1.
        _nextNumber += _nextNumber == 0 ? 1 : 0;
        ++_open;
    }
}

void WebSocketListener::ReadFrom(size_t index)
{
    std::array<uint8_t, ReadChunk> chunk{};
    for (int read = 0; read < ReadsPerPump && _connections[index]; ++read)
    {
        Connection& connection = *_connections[index];
        const ssize_t count = ::recv(connection.socket, chunk.data(), chunk.size(), 0);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        {
            return;
        }
        // 0 is an orderly hang-up, a negative count a broken socket. No event is due in Handshake,
        // where Connected was never reported, or in Draining, where the host is already done with
        // the peer.
        if (count <= 0)
        {
            // A hang-up without a Close is a vanished peer, as ENet reports one that stops answering.
            if (connection.state == Connection::State::Open)
            {
                Finish(index, 0, true);
            }
            else if (connection.state == Connection::State::Closing)
            {
                Finish(index, connection.closeReason, false);
            }
            // Must follow Finish, which reads the connection's number for the event.
            Release(index);
            return;
        }
        const std::span<const uint8_t> bytes(chunk.data(), static_cast<size_t>(count));
        switch (connection.state)
        {
        case Connection::State::Handshake:
            connection.request.append(bytes.begin(), bytes.end());
            Handshake(index);
            break;
        case Connection::State::Open:
        case Connection::State::Closing:
            connection.reader.Feed(bytes);
            HandleMessages(index);
            break;
        // Input is read and thrown away, so that the peer's hang-up behind it can be noticed.
        case Connection::State::Draining:
            break;
        }
    }
}

void WebSocketListener::Handshake(size_t index)
{
    Connection& connection = *_connections[index];
    const size_t length = WebSocketHandshake::RequestLength(connection.request);
    // Without a blank line, 8192 bytes still wait for more, while 8193 are answered with TooLarge.
    if (length == 0 && connection.request.size() <= WebSocketHandshake::MaxRequestBytes)
    {
        return;
    }
    const WebSocketHandshakeAnswer answer =
        length == 0 || length > WebSocketHandshake::MaxRequestBytes
            ? WebSocketHandshake::TooLarge()
            : WebSocketHandshake::Answer(std::string_view(connection.request).substr(0, length),
                                         _options.allowedOrigins);
    connection.out.insert(connection.out.end(), answer.response.begin(), answer.response.end());
    if (!answer.accepted)
    {
        Warn(
            connection.host, "refused handshakes",
            Log::Concat("websocket: refused ", connection.address, " (", answer.status, "): ", answer.error));
        connection.StartDraining();
        WriteTo(connection);
        return;
    }
    // Bytes behind the blank line already belong to frames. They are copied out before the request
    // is cleared.
    const std::string rest = connection.request.substr(length);
    connection.request.clear();
    connection.request.shrink_to_fit();
    connection.state = Connection::State::Open;
    connection.lastHeard = Clock::now();
    NetHostEvent event;
    event.kind = NetHostEvent::Kind::Connected;
    event.peer = IdOf(index);
    // Queued before the leftover bytes are handled, so Connected precedes every Received of this
    // peer.
    _events.push_back(std::move(event));
    if (!rest.empty())
    {
        connection.reader.Feed(std::span(reinterpret_cast<const uint8_t*>(rest.data()), rest.size()));
        HandleMessages(index);
    }
}

// Takes out every whole message the reader holds, as one read may bring several. It stops when
// more bytes are needed, on a fault, or at a Close, after which further frames are ignored.
void WebSocketListener::HandleMessages(size_t index)
{
    WebSocketMessage message;
    while (_connections[index])
    {
        Connection& connection = *_connections[index];
        const WebSocketFrameReader::Result result = connection.reader.Next(message);
        if (result == WebSocketFrameReader::Result::NeedMore)
        {
            return;
        }
        if (result == WebSocketFrameReader::Result::Fault)
        {
            const bool tooBig = connection.reader.FaultCode() == WebSocketClose::TooBig;
            Fault(index, connection.reader.FaultCode(),
                  static_cast<uint32_t>(tooBig ? DisconnectReason::OversizeMessage
                                               : DisconnectReason::MalformedMessage),
                  connection.reader.FaultText());
            return;
        }
        // Any whole message counts as a sign of life, Pongs included; bytes of an unfinished
        // message do not.
        connection.lastHeard = Clock::now();
        switch (message.opcode)
        {
        case WebSocketOpcode::Binary:
            // Binary messages that arrive after CloseLater are dropped.
            if (connection.state == Connection::State::Open)
            {
                NetHostEvent event;
                event.kind = NetHostEvent::Kind::Received;
                event.peer = IdOf(index);
                // TCP keeps every message in order: all of them count as the reliable channel's.
                event.channel = NetProtocol::ControlChannel;
                event.bytes = std::move(message.payload);
                _events.push_back(std::move(event));
            }
            break;
        case WebSocketOpcode::Ping:
            AppendWebSocketFrame(connection.out, WebSocketOpcode::Pong, message.payload);
            break;
        case WebSocketOpcode::Close:
            if (connection.state == Connection::State::Open)
            {
                // 1005 only stands for a missing status and must not appear in a frame, so such a
                // Close is answered with 1000. Other codes are echoed.
                AppendWebSocketClose(connection.out, message.closeCode == WebSocketClose::NoStatus
                                                         ? WebSocketClose::Normal
                                                         : message.closeCode);
                Finish(index, ReasonOfClose(message.closeCode), false);
            }
            else
            {
                // The peer has answered our Close, so the host gets the reason it passed to
                // CloseLater and not the peer's code.
                Finish(index, connection.closeReason, false);
            }
            connection.StartDraining();
            return;
        default:
            break;
        }
    }
}

void WebSocketListener::Fault(size_t index, uint16_t closeCode, uint32_t reason, const std::string& why)
{
    Connection& connection = *_connections[index];
    Warn(connection.host, "faults",
         Log::Concat("websocket: closing ", connection.address, " (close ", closeCode, "): ", why));
    AppendWebSocketClose(connection.out, closeCode);
    // The state is examined before StartDraining changes it. A fault while Closing still reports
    // the reason the host gave.
    if (connection.state == Connection::State::Open || connection.state == Connection::State::Closing)
    {
        Finish(index, connection.state == Connection::State::Open ? reason : connection.closeReason, false);
    }
    connection.StartDraining();
    WriteTo(connection);
}

// Only queues the event. The caller must then drain or release the connection, or a later path
// would report Disconnected a second time.
void WebSocketListener::Finish(size_t index, uint32_t reason, bool timedOut)
{
    NetHostEvent event;
    event.kind = NetHostEvent::Kind::Disconnected;
    event.peer = IdOf(index);
    event.data = reason;
    event.timedOut = timedOut;
    _events.push_back(std::move(event));
}

void WebSocketListener::Release(size_t index)
{
    const auto fromHost = _openPerHost.find(_connections[index]->host);
    if (fromHost != _openPerHost.end() && --fromHost->second == 0)
    {
        // Entries are erased at zero, so the map holds only addresses with open connections.
        _openPerHost.erase(fromHost);
    }
    // Destroys the connection and closes its socket; references to it are dangling from here on.
    _connections[index].reset();
    _freeSlots.push_back(index);
    --_open;
}

// Sends until the queue is empty or the socket is full. If 600 of 1000 bytes are taken, sent
// becomes 600 and the next call goes on with the remaining 400.
void WebSocketListener::WriteTo(Connection& connection)
{
    while (connection.Queued() > 0)
    {
        // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
        // SIGPIPE, which would end the process by default.
        const ssize_t count = ::send(connection.socket, connection.out.data() + connection.sent,
                                     connection.Queued(), MSG_NOSIGNAL);
        if (count <= 0)
        {
            if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            {
                // The socket is gone; the next read reports it.
                connection.out.clear();
                connection.sent = 0;
            }
            return;
        }
        connection.sent += static_cast<size_t>(count);
    }
    connection.out.clear();
    connection.sent = 0;
    if (connection.state == Connection::State::Draining && !connection.writeShut)
    {
        // Half-close, and let the peer hang up: closing with unread input would reset the connection
        // and could destroy our last words before they are read.
        ::shutdown(connection.socket, SHUT_WR);
        connection.writeShut = true;
    }
}

void WebSocketListener::Flush()
{
    for (auto& connection : _connections)
    {
        if (connection && connection->Queued() > 0)
        {
            WriteTo(*connection);
        }
    }
}

// May release the slot, so the caller must not use the connection afterwards.
void WebSocketListener::CheckTimers(size_t index, Clock::time_point now)
{
    Connection& connection = *_connections[index];
    const auto timeout = std::chrono::milliseconds(connection.timeoutMs);
    switch (connection.state)
    {
    case Connection::State::Handshake:
        // Measured from the accept, so sending the request in small pieces does not extend the
        // time.
        if (now - connection.acceptedAt > timeout)
        {
            Warn(connection.host, "silent handshakes",
                 Log::Concat("websocket: closing ", connection.address, ": no opening request within ",
                             connection.timeoutMs, " ms"));
            Release(index);
        }
        return;
    case Connection::State::Open:
        // A peer that does not read is dropped like a silent one, with timedOut set and reason 0.
        if (now - connection.lastHeard > timeout || connection.Queued() > _options.maxQueuedBytes)
        {
            if (connection.Queued() > _options.maxQueuedBytes)
            {
                Warn(connection.host, "slow readers",
                     Log::Concat("websocket: dropping ", connection.address,
                                 ": it does not read what it is sent"));
            }
            Finish(index, 0, true);
            Release(index);
            return;
        }
        // Browsers answer pings on their own, so a page that is still there is never silent for long.
        if (now - connection.lastHeard > timeout / 3 && now - connection.lastPing > timeout / 3)
        {
            AppendWebSocketFrame(connection.out, WebSocketOpcode::Ping, {});
            connection.lastPing = now;
        }
        return;
    case Connection::State::Closing:
        // The peer did not answer our Close in time; the promised Disconnected is sent all the
        // same.
        if (now > connection.closeDeadline)
        {
            Finish(index, connection.closeReason, false);
            Release(index);
        }
        return;
    case Connection::State::Draining:
        if (now > connection.closeDeadline)
        {
            Release(index);
        }
        return;
    }
}

void WebSocketListener::SetTimeout(NetPeerId peer, uint32_t timeoutMs)
{
    if (Connection* connection = Find(peer))
    {
        connection->timeoutMs = timeoutMs;
    }
}

// Only queues the frame; Flush or the next Pump writes it. Messages for unknown, closing or
// draining peers are dropped silently.
void WebSocketListener::Send(NetPeerId peer, std::span<const uint8_t> bytes)
{
    Connection* connection = Find(peer);
    if (connection != nullptr && connection->state == Connection::State::Open)
    {
        AppendWebSocketFrame(connection->out, WebSocketOpcode::Binary, bytes);
    }
}

void WebSocketListener::CloseLater(NetPeerId peer, uint32_t reason)
{
    Connection* connection = Find(peer);
    // A second call changes nothing, so the first reason and deadline stand.
    if (connection == nullptr || connection->state != Connection::State::Open)
    {
        return;
    }
    // Goes behind the frames already queued, so those are sent before the Close.
    AppendWebSocketClose(connection->out, CloseCodeOf(reason));
    connection->state = Connection::State::Closing;
    connection->closeReason = reason;
    connection->closeDeadline = Clock::now() + CloseGrace;
}

void WebSocketListener::CloseNow(NetPeerId peer, uint32_t reason)
{
    Connection* connection = Find(peer);
    if (connection == nullptr || connection->state == Connection::State::Draining)
    {
        return;
    }
    AppendWebSocketClose(connection->out, CloseCodeOf(reason));
    // Draining rather than releasing gives the Close a chance to go out. The slot stays taken, and
    // counted against the limits, until the peer hangs up or the grace period ends.
    connection->StartDraining();
    WriteTo(*connection);
}

bool WebSocketListener::IsConnected(NetPeerId peer) const
{
    const Connection* connection = Find(peer);
    return connection != nullptr && connection->state == Connection::State::Open;
}

std::string WebSocketListener::Address(NetPeerId peer) const
{
    // Works in every state until the slot is released, so a closing peer can still be named in a
    // log.
    const Connection* connection = Find(peer);
    return connection != nullptr ? connection->address : "?";
}

} // namespace hh
