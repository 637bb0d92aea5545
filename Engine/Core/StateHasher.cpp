/*
 * Feeds values into a running 64-bit hash one byte at a time. The other Add methods all end in
 * AddByte, so the result depends on the order of the calls as well as on the values.
 */
#include "Engine/Core/StateHasher.h"

#include <cstring>

namespace hh
{
namespace
{

constexpr std::uint64_t Prime = 0x100000001b3ull;

} // namespace

void StateHasher::AddByte(std::uint8_t byte)
{
    _value = (_value ^ byte) * Prime;
}

void StateHasher::AddUInt64(std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
    {
        AddByte(static_cast<std::uint8_t>(value >> shift));
    }
}

void StateHasher::AddFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Widened to 64 bits, so a float adds eight bytes, the upper four zero.
    AddUInt64(bits);
}

void StateHasher::AddDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AddUInt64(bits);
}

void StateHasher::AddText(std::string_view text)
{
    // Without the length, ab then c would hash like a then bc.
    AddUInt64(text.size());
    for (const char c : text)
    {
        AddByte(static_cast<std::uint8_t>(c));
    }
}

std::string StateHasher::ToHex(std::uint64_t value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int digit = 15; digit >= 0; --digit)
    {
        text[static_cast<size_t>(digit)] = Digits[value & 0xfu];
        value >>= 4u;
    }
    return text;
}

} // namespace hh
