/*
 * Splits a client's bytes into WebSocket frames, joins the frames into messages, and writes the
 * server's own frames. Bytes enter through Feed and collect in _buffer; Next parses from offset
 * _read, unmasks a complete frame and passes it to Deliver, which returns a message or stores a
 * fragment in _partial. After a Feed, Next has to be called until it says NeedMore, or whole
 * messages stay in the buffer. The first fault is kept in _faultCode and ends parsing for good.
 * The Append functions hold no state and only add to the caller's buffer.
 */
#include "Engine/Net/WebSocketFrameReader.h"

#include <algorithm>
#include <array>

namespace hh
{
namespace
{

constexpr uint8_t FinBit = 0x80;
constexpr uint8_t ReservedBits = 0x70;
constexpr uint8_t OpcodeBits = 0x0F;
constexpr uint8_t MaskBit = 0x80;
constexpr uint8_t LengthBits = 0x7F;
constexpr uint8_t Length16 = 126;
constexpr uint8_t Length64 = 127;
constexpr size_t MaxControlPayload = 125;
constexpr size_t MaskBytes = 4;

// Text passes here although Deliver refuses it, so its sender gets UnsupportedData and not the
// ProtocolError of an unknown opcode.
bool IsKnown(uint8_t opcode)
{
    switch (static_cast<WebSocketOpcode>(opcode))
    {
    case WebSocketOpcode::Continuation:
    case WebSocketOpcode::Text:
    case WebSocketOpcode::Binary:
    case WebSocketOpcode::Close:
    case WebSocketOpcode::Ping:
    case WebSocketOpcode::Pong:
        return true;
    }
    return false;
}

bool IsControl(uint8_t opcode)
{
    // Opcodes 0x8 to 0xF have this bit set: Ping is 0x9, binary 1001, while Binary at 0x2 lacks
    // it.
    return (opcode & 0x08) != 0;
}

bool IsValidCloseCode(uint16_t code)
{
    // 1004 to 1006 are left out, so a peer cannot send 1005 and have it taken for our NoStatus.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) || (code >= 3000 && code <= 4999);
}

} // namespace

WebSocketFrameReader::WebSocketFrameReader(size_t maxMessageBytes) : _maxMessageBytes(maxMessageBytes) {}

void WebSocketFrameReader::Feed(std::span<const uint8_t> bytes)
{
    // Drop what was consumed before growing, so the buffer holds at most one frame and one read.
    if (_read > 0)
    {
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_read));
        _read = 0;
    }
    _buffer.insert(_buffer.end(), bytes.begin(), bytes.end());
}

// The code must not be 0, because Next takes a nonzero _faultCode as the sign that the reader has
// faulted.
WebSocketFrameReader::Result WebSocketFrameReader::Fail(uint16_t code, std::string text)
{
    _faultCode = code;
    _faultText = std::move(text);
    return Result::Fault;
}

WebSocketFrameReader::Result WebSocketFrameReader::CheckControl(bool fin, uint64_t length)
{
    if (!fin)
    {
        return Fail(WebSocketClose::ProtocolError, "a fragmented control frame");
    }
    if (length > MaxControlPayload)
    {
        return Fail(WebSocketClose::ProtocolError, "a control frame longer than 125 bytes");
    }
    // Message only means "no fault" here; the caller compares the result with Fault alone.
    return Result::Message;
}

WebSocketFrameReader::Result WebSocketFrameReader::Next(WebSocketMessage& message)
{
    while (_faultCode == 0)
    {
        // Each pass starts at a frame's first byte. A NeedMore for a partial header or payload
        // leaves _read where it is, so no half-parsed state has to survive between calls.
        const std::span<const uint8_t> bytes = std::span<const uint8_t>(_buffer).subspan(_read);
        if (bytes.size() < 2)
        {
            return Result::NeedMore;
        }
        const bool fin = (bytes[0] & FinBit) != 0;
        const uint8_t opcode = bytes[0] & OpcodeBits;
        if ((bytes[0] & ReservedBits) != 0)
        {
            return Fail(WebSocketClose::ProtocolError, "reserved bits set (no extension was agreed)");
        }
        if (!IsKnown(opcode))
        {
            return Fail(WebSocketClose::ProtocolError, "unknown opcode " + std::to_string(opcode));
        }
        if ((bytes[1] & MaskBit) == 0)
        {
            return Fail(WebSocketClose::ProtocolError, "an unmasked frame from a client");
        }
        size_t header = 2;
        uint64_t length = bytes[1] & LengthBits;
        // Lengths up to 125 sit in the seven bits themselves, while 126 and 127 announce 2 or 8
        // more bytes, high byte first. The bytes FE 01 00 after the opcode byte give 126, then (1
        // << 8) | 0 = 256.
        const size_t extra = length == Length16 ? 2 : length == Length64 ? 8 : 0;
        if (bytes.size() < header + extra)
        {
            return Result::NeedMore;
        }
        if (extra > 0)
        {
            length = 0;
            for (size_t index = 0; index < extra; ++index)
            {
                length = (length << 8) | bytes[header + index];
            }
            header += extra;
        }
        if (IsControl(opcode) && CheckControl(fin, length) == Result::Fault)
        {
            return Result::Fault;
        }
        // The first test keeps the sum in the second from wrapping around, since a 64-bit length
        // near the maximum never gets to the addition. It also makes the cast to size_t below
        // lossless.
        if (length > _maxMessageBytes || _partial.size() + length > _maxMessageBytes)
        {
            return Fail(WebSocketClose::TooBig,
                        "a message longer than " + std::to_string(_maxMessageBytes) + " bytes");
        }
        // A 5-byte payload with the short length form takes 2 + 4 + 5 = 11 bytes.
        const size_t total = header + MaskBytes + static_cast<size_t>(length);
        if (bytes.size() < total)
        {
            return Result::NeedMore;
        }
        std::array<uint8_t, MaskBytes> mask{};
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(header), MaskBytes, mask.begin());
        std::vector<uint8_t> payload(bytes.begin() + static_cast<std::ptrdiff_t>(header + MaskBytes),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(total));
        for (size_t index = 0; index < payload.size(); ++index)
        {
            // The four mask bytes repeat over the payload: byte 5 is combined with mask[1].
            payload[index] ^= mask[index % MaskBytes];
        }
        _read += total;
        const Result result = Deliver(static_cast<WebSocketOpcode>(opcode), fin, payload, message);
        // NeedMore from Deliver means a fragment was stored. The next frame may already be in the
        // buffer, so parsing goes on.
        if (result != Result::NeedMore)
        {
            return result;
        }
    }
    return Result::Fault;
}

WebSocketFrameReader::Result WebSocketFrameReader::Deliver(WebSocketOpcode opcode, bool fin,
                                                           std::span<const uint8_t> payload,
                                                           WebSocketMessage& message)
{
    // Clearing lets the caller reuse one message object, and makes the swap at the end hand
    // _partial an empty vector.
    message.payload.clear();
    message.closeCode = WebSocketClose::NoStatus;
    switch (opcode)
    {
    case WebSocketOpcode::Text:
        return Fail(WebSocketClose::UnsupportedData, "a text message (the protocol is binary)");
    case WebSocketOpcode::Close:
        if (payload.size() == 1)
        {
            return Fail(WebSocketClose::ProtocolError, "a close frame with a one-byte status");
        }
        if (payload.size() >= 2)
        {
            // The status is big-endian: 0x03 0xE8 gives 1000. Text after these two bytes is
            // ignored.
            message.closeCode = static_cast<uint16_t>((payload[0] << 8) | payload[1]);
            if (!IsValidCloseCode(message.closeCode))
            {
                return Fail(WebSocketClose::ProtocolError,
                            "close status " + std::to_string(message.closeCode) + " is not a valid one");
            }
        }
        message.opcode = opcode;
        return Result::Message;
    // Control frames may arrive between fragments, so they leave _partial and _inMessage alone.
    case WebSocketOpcode::Ping:
    case WebSocketOpcode::Pong:
        message.opcode = opcode;
        message.payload.assign(payload.begin(), payload.end());
        return Result::Message;
    case WebSocketOpcode::Binary:
        if (_inMessage)
        {
            return Fail(WebSocketClose::ProtocolError, "a new message inside a fragmented one");
        }
        _inMessage = true;
        break;
    case WebSocketOpcode::Continuation:
        if (!_inMessage)
        {
            return Fail(WebSocketClose::ProtocolError, "a continuation frame outside a message");
        }
        break;
    }
    _partial.insert(_partial.end(), payload.begin(), payload.end());
    if (!fin)
    {
        return Result::NeedMore;
    }
    _inMessage = false;
    message.opcode = WebSocketOpcode::Binary;
    message.payload.swap(_partial);
    _partial.clear();
    return Result::Message;
}

// Picks the shortest length form: 125 fits one byte, 300 becomes 126, 0x01, 0x2C, and 70000
// becomes 127 and eight bytes. The final bit is set on every frame, so a payload is not split.
void AppendWebSocketFrame(std::vector<uint8_t>& out, WebSocketOpcode opcode, std::span<const uint8_t> payload)
{
    out.push_back(static_cast<uint8_t>(FinBit | static_cast<uint8_t>(opcode)));
    const size_t length = payload.size();
    if (length < Length16)
    {
        out.push_back(static_cast<uint8_t>(length));
    }
    else if (length <= 0xFFFF)
    {
        out.push_back(Length16);
        out.push_back(static_cast<uint8_t>(length >> 8));
        out.push_back(static_cast<uint8_t>(length));
    }
    else
    {
        out.push_back(Length64);
        for (int shift = 56; shift >= 0; shift -= 8)
        {
            out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(length) >> shift));
        }
    }
    out.insert(out.end(), payload.begin(), payload.end());
}

void AppendWebSocketClose(std::vector<uint8_t>& out, uint16_t code)
{
    const std::array<uint8_t, 2> status{static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    AppendWebSocketFrame(out, WebSocketOpcode::Close, status);
}

} // namespace hh
