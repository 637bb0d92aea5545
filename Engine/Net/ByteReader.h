#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace hh
{

/// Reads little-endian values from a received message without ever reading past its end. A read that
/// would run past the end, or a text longer than the caller allows, fails and leaves the reader failed:
/// every later read fails too, so a decoder can read a whole message and check `IsOk` once.
class ByteReader
{
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    /// A float; NaN and infinities fail the reader, since no value of the protocol may hold them.
    float F32();
    bool Bool();
    /// A length-prefixed text of at most maxLength bytes.
    std::string Text(size_t maxLength);
    /// A 16-bit length-prefixed byte run of at most maxLength bytes, as a view into the message.
    std::span<const uint8_t> Blob(size_t maxLength);
    /// The next count bytes as a view into the message.
    std::span<const uint8_t> Raw(size_t count);

    bool IsOk() const { return _ok; }
    bool IsAtEnd() const { return _offset == _bytes.size(); }
    size_t Remaining() const { return _ok ? _bytes.size() - _offset : 0; }
    /// Marks the message as malformed for a reason the reader cannot see (a value out of range).
    void Fail() { _ok = false; }

private:
    bool Has(size_t count);

    std::span<const uint8_t> _bytes;
    size_t _offset = 0;
    bool _ok = true;
};

} // namespace hh
