#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace hh
{

enum class WebSocketOpcode : uint8_t
{
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

/// Close status codes the server sends (RFC 6455 section 7.4); ours are 4000 plus a disconnect reason.
struct WebSocketClose
{
    static constexpr uint16_t Normal = 1000;
    static constexpr uint16_t ProtocolError = 1002;
    static constexpr uint16_t UnsupportedData = 1003;
    static constexpr uint16_t NoStatus = 1005;
    static constexpr uint16_t TooBig = 1009;
    static constexpr uint16_t ReasonBase = 4000;
};

/// A whole message from a client: a binary message (fragments joined) or a control frame.
struct WebSocketMessage
{
    WebSocketOpcode opcode = WebSocketOpcode::Binary;
    std::vector<uint8_t> payload;
    /// The status of a Close (NoStatus when it carried none).
    uint16_t closeCode = WebSocketClose::NoStatus;
};

/// Takes a client's byte stream apart into messages and refuses what a browser never sends: unmasked
/// frames, reserved bits, unknown opcodes, text, control frames that are long or fragmented, and any
/// frame or joined message over the limit, which is refused from its header before its payload is read.
class WebSocketFrameReader
{
public:
    enum class Result
    {
        NeedMore,
        Message,
        Fault,
    };

    explicit WebSocketFrameReader(size_t maxMessageBytes);

    void Feed(std::span<const uint8_t> bytes);
    /// The next whole message, NeedMore until one has arrived, or Fault (then FaultCode and FaultText
    /// say why, and the reader stays faulted).
    Result Next(WebSocketMessage& message);

    uint16_t FaultCode() const { return _faultCode; }
    const std::string& FaultText() const { return _faultText; }

private:
    Result Fail(uint16_t code, std::string text);
    Result CheckControl(bool fin, uint64_t length);
    Result Deliver(WebSocketOpcode opcode, bool fin, std::span<const uint8_t> payload,
                   WebSocketMessage& message);

    size_t _maxMessageBytes;
    std::vector<uint8_t> _buffer;
    size_t _read = 0;
    /// The fragments of a binary message so far.
    std::vector<uint8_t> _partial;
    bool _inMessage = false;
    uint16_t _faultCode = 0;
    std::string _faultText;
};

/// Appends one unmasked frame, as a server writes them.
void AppendWebSocketFrame(std::vector<uint8_t>& out, WebSocketOpcode opcode,
                          std::span<const uint8_t> payload);
/// Appends a Close frame with the status code.
void AppendWebSocketClose(std::vector<uint8_t>& out, uint16_t code);

} // namespace hh
