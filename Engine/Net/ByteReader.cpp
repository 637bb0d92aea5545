/*
 * Reads values one after another from a byte buffer, low byte first. A read that fails clears _ok
 * for good, and every later read then yields zero, false or empty, so a result means something
 * only while _ok holds.
 */
#include "Engine/Net/ByteReader.h"

#include <cmath>
#include <cstring>

namespace hh
{

bool ByteReader::Has(size_t count)
{
    // Subtracting from the size, with _offset never beyond it, cannot wrap around as _offset +
    // count could.
    if (_ok && _bytes.size() - _offset >= count)
    {
        return true;
    }
    _ok = false;
    return false;
}

uint8_t ByteReader::U8()
{
    if (!Has(1))
    {
        return 0;
    }
    return _bytes[_offset++];
}

uint16_t ByteReader::U16()
{
    if (!Has(2))
    {
        return 0;
    }
    const auto value = static_cast<uint16_t>(_bytes[_offset] | (_bytes[_offset + 1] << 8));
    _offset += 2;
    return value;
}

uint32_t ByteReader::U32()
{
    if (!Has(4))
    {
        return 0;
    }
    uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
    {
        // Starts from the highest byte: 78 56 34 12 gives 0x12, 0x1234, 0x123456, then 0x12345678.
        value = (value << 8) | _bytes[_offset + static_cast<size_t>(index)];
    }
    _offset += 4;
    return value;
}

float ByteReader::F32()
{
    const uint32_t bits = U32();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and infinity count as failed input.
    if (!std::isfinite(value))
    {
        _ok = false;
        return 0.0f;
    }
    return value;
}

bool ByteReader::Bool()
{
    const uint8_t value = U8();
    if (value > 1)
    {
        _ok = false;
    }
    return value == 1;
}

std::string ByteReader::Text(size_t maxLength)
{
    const size_t length = U8();
    if (length > maxLength || !Has(length))
    {
        _ok = false;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(_bytes.data() + _offset), length);
    _offset += length;
    return text;
}

std::span<const uint8_t> ByteReader::Blob(size_t maxLength)
{
    const size_t length = U16();
    if (length > maxLength)
    {
        _ok = false;
        return {};
    }
    return Raw(length);
}

// Returns a view, not a copy, so the buffer must outlive it.
std::span<const uint8_t> ByteReader::Raw(size_t count)
{
    if (!Has(count))
    {
        return {};
    }
    const auto view = _bytes.subspan(_offset, count);
    _offset += count;
    return view;
}

} // namespace hh
