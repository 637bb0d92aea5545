#pragma once

#include "Engine/Net/NetMessage.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace hh::nettest
{

/// A browser's side of a WebSocket written out by hand over a loopback TCP socket, so that tests can send
/// what a browser would and what it never would. It never answers pings on its own.
class WebSocketTestClient
{
public:
    struct Frame
    {
        uint8_t opcode = 0;
        std::vector<uint8_t> payload;
        /// A Close frame's status, 0 when it carried none.
        uint16_t CloseCode() const
        {
            // The status is big-endian: 0x03 0xE8 gives 3 * 256 + 232 = 1000.
            return payload.size() >= 2 ? static_cast<uint16_t>((payload[0] << 8) | payload[1]) : 0;
        }
    };

    // The example key of RFC 6455. Its accept value is known beforehand, so tests can compare the
    // server's answer with a fixed string.
    static constexpr const char* SampleKey = "dGhlIHNhbXBsZSBub25jZQ==";

    explicit WebSocketTestClient(uint16_t port)
    {
        // The socket stays blocking for connecting and sending; Poll() asks for non-blocking reads
        // call by call.
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected = ::connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        const int yes = 1;
        // Without this, small frames could be held back until earlier data is acknowledged.
        setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    }
    ~WebSocketTestClient() { ::close(_socket); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    WebSocketTestClient(const WebSocketTestClient&) = delete;
    WebSocketTestClient& operator=(const WebSocketTestClient&) = delete;

    // Each extra header must bring its own line end, because the last "\r\n" added here is the
    // empty line that ends the request.
    static std::string Request(const std::string& extraHeaders = "Origin: https://play.example\r\n")
    {
        return std::string(
                   "GET /play HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: ") +
               SampleKey + "\r\nSec-WebSocket-Version: 13\r\n" + extraHeaders + "\r\n";
    }

    void SendText(const std::string& text) { SendBytes({text.begin(), text.end()}); }
    void SendBytes(const std::vector<uint8_t>& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed connection into an error return instead of a SIGPIPE that would end the
            // test process.
            const ssize_t count = ::send(_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
            {
                // The server may close while a test is still sending; the test learns of it from
                // closed after the next Poll().
                return;
            }
            sent += static_cast<size_t>(count);
        }
    }

    /// One frame as a browser writes it (masked, final), or bent by the arguments.
    static std::vector<uint8_t> EncodeFrame(uint8_t opcode, const std::vector<uint8_t>& payload,
                                            bool masked = true, bool fin = true, uint8_t reserved = 0)
    {
        // The top bit marks the final fragment, the next three are the reserved bits and the low
        // four the opcode. A final binary frame starts with 0x82; reserved = 0x40 makes it 0xC2.
        std::vector<uint8_t> frame{static_cast<uint8_t>((fin ? 0x80 : 0) | reserved | opcode)};
        const uint8_t maskBit = masked ? 0x80 : 0;
        // Lengths up to 125 fit into the second byte. Longer ones put 126 there and add two
        // big-endian bytes, so 1500 becomes 0x05 0xDC. The payload must stay below 65536 bytes.
        if (payload.size() < 126)
        {
            frame.push_back(static_cast<uint8_t>(maskBit | payload.size()));
        }
        else
        {
            frame.push_back(static_cast<uint8_t>(maskBit | 126));
            frame.push_back(static_cast<uint8_t>(payload.size() >> 8));
            frame.push_back(static_cast<uint8_t>(payload.size()));
        }
        // A fixed mask gives the same bytes on each run. It goes out ahead of the payload, since
        // the receiver needs it to undo the XOR.
        const std::array<uint8_t, 4> mask{0x37, 0xfa, 0x21, 0x3d};
        if (masked)
        {
            frame.insert(frame.end(), mask.begin(), mask.end());
        }
        for (size_t index = 0; index < payload.size(); ++index)
        {
            frame.push_back(masked ? payload[index] ^ mask[index % 4] : payload[index]);
        }
        return frame;
    }
    void SendFrame(uint8_t opcode, const std::vector<uint8_t>& payload, bool masked = true, bool fin = true)
    {
        SendBytes(EncodeFrame(opcode, payload, masked, fin));
    }
    void Send(const NetMessage& message)
    {
        std::vector<uint8_t> bytes;
        EncodeMessage(message, bytes);
        SendFrame(0x2, bytes);
    }

    /// Reads what has arrived: first the HTTP response, then the server's frames.
    void Poll()
    {
        std::array<uint8_t, 4096> chunk{};
        while (!closed)
        {
            const ssize_t count = ::recv(_socket, chunk.data(), chunk.size(), MSG_DONTWAIT);
            // Nothing more is waiting, but the connection is still open.
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                break;
            }
            if (count <= 0)
            {
                // Zero is the server's orderly close, a negative count a broken connection. The
                // loop ends without returning, so a response or Close frame that came just before
                // the end is still parsed below.
                closed = true;
                break;
            }
            _buffer.insert(_buffer.end(), chunk.begin(), chunk.begin() + count);
        }
        if (!response)
        {
            const std::string text(_buffer.begin(), _buffer.end());
            const size_t end = text.find("\r\n\r\n");
            if (end == std::string::npos)
            {
                return;
            }
            // The + 4 keeps the empty line with the response. Frames that arrived in the same read
            // stay in the buffer.
            response = text.substr(0, end + 4);
            _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(end + 4));
        }
        // One read can bring several frames; an incomplete one waits in the buffer for the next
        // Poll().
        while (ReadFrame())
        {
        }
    }

    /// The status code of the HTTP response, 0 before it arrived.
    int Status() const { return response && response->size() > 12 ? std::stoi(response->substr(9, 3)) : 0; }
    std::optional<Frame> LastOf(uint8_t opcode) const
    {
        for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        {
            if (frame->opcode == opcode)
            {
                return *frame;
            }
        }
        return std::nullopt;
    }
    /// The room-protocol messages of the binary frames received.
    std::vector<NetMessage> Messages() const
    {
        std::vector<NetMessage> messages;
        for (const Frame& frame : frames)
        {
            if (frame.opcode != 0x2)
            {
                continue;
            }
            auto decoded = DecodeMessage(frame.payload);
            if (decoded.message && !std::holds_alternative<StreamMessage>(*decoded.message))
            {
                messages.push_back(std::move(*decoded.message));
            }
        }
        return messages;
    }
    template <class T> std::optional<T> Last() const
    {
        std::optional<T> found;
        for (const NetMessage& message : Messages())
        {
            if (const T* typed = std::get_if<T>(&message))
            {
                found = *typed;
            }
        }
        return found;
    }
    /// Frames that carry stream records, alone or in a batch.
    size_t StreamFrames() const
    {
        size_t count = 0;
        for (const Frame& frame : frames)
        {
            const bool carriesRecords = !frame.payload.empty() &&
                                        (frame.payload[0] == static_cast<uint8_t>(MessageType::Stream) ||
                                         frame.payload[0] == static_cast<uint8_t>(MessageType::StreamBatch));
            count += frame.opcode == 0x2 && carriesRecords ? 1 : 0;
        }
        return count;
    }

    bool connected = false;
    // Set by Poll() and never reset; later polls no longer read from the socket.
    bool closed = false;
    std::optional<std::string> response;
    std::vector<Frame> frames;

private:
    // Moves one whole frame from the buffer to the list. It returns false and leaves the buffer as
    // it is while bytes are missing. It expects unmasked frames of fewer than 65536 bytes, and
    // does not keep the final bit.
    bool ReadFrame()
    {
        if (_buffer.size() < 2)
        {
            return false;
        }
        size_t header = 2;
        size_t length = _buffer[1] & 0x7F;
        if (length == 126)
        {
            if (_buffer.size() < 4)
            {
                return false;
            }
            // 0x01 0x2C gives 300; with the 4 header bytes, the buffer must then hold 304.
            length = static_cast<size_t>((_buffer[2] << 8) | _buffer[3]);
            header = 4;
        }
        if (_buffer.size() < header + length)
        {
            return false;
        }
        frames.push_back(
            {static_cast<uint8_t>(_buffer[0] & 0x0F),
             std::vector<uint8_t>(_buffer.begin() + static_cast<std::ptrdiff_t>(header),
                                  _buffer.begin() + static_cast<std::ptrdiff_t>(header + length))});
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(header + length));
        return true;
    }

    int _socket = -1;
    std::vector<uint8_t> _buffer;
};

} // namespace hh::nettest
