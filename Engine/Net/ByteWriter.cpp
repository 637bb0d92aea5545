/*
 * Puts multi-byte values into the buffer one byte at a time, lowest byte first, so the output does
 * not depend on the machine's byte order.
 */
#include "Engine/Net/ByteWriter.h"

#include <algorithm>
#include <cstring>

namespace hh
{

void ByteWriter::U16(uint16_t value)
{
    _buffer.push_back(static_cast<uint8_t>(value));
    _buffer.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        _buffer.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void ByteWriter::F32(float value)
{
    uint32_t bits = 0;
    // Copying the bits is the defined way to see a float as an integer; 1.0f becomes 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void ByteWriter::Text(std::string_view text)
{
    // The cut keeps the length byte true to what follows: 300 bytes go out as 255 and 255 bytes.
    const size_t length = std::min<size_t>(text.size(), 255);
    U8(static_cast<uint8_t>(length));
    _buffer.insert(_buffer.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void ByteWriter::Blob(std::span<const uint8_t> bytes)
{
    const size_t length = std::min<size_t>(bytes.size(), 0xFFFF);
    U16(static_cast<uint16_t>(length));
    _buffer.insert(_buffer.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace hh
