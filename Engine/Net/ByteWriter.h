#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hh
{

/// Appends little-endian values to a byte buffer for the room protocol. The buffer is the caller's, so a
/// sender that keeps one buffer per peer encodes without allocating once it has grown.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<uint8_t>& buffer) : _buffer(buffer) {}

    void U8(uint8_t value) { _buffer.push_back(value); }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void I16(int16_t value) { U16(static_cast<uint16_t>(value)); }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value);
    /// A length byte and the bytes; the caller keeps texts within the protocol's bounds (255 at most).
    void Text(std::string_view text);
    /// A 16-bit length and the bytes.
    void Blob(std::span<const uint8_t> bytes);
    void Raw(std::span<const uint8_t> bytes) { _buffer.insert(_buffer.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<uint8_t>& _buffer;
};

} // namespace hh
