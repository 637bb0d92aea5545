#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hh
{

/// FNV-1a, 64 bits, over a canonical byte form: integers little-endian, floats by their bit patterns, text
/// with its length first. Our own and fixed, so a hash written into a replay today still means the same state
/// on another machine, compiler or build of the standard library.
class StateHasher
{
public:
    static constexpr std::uint64_t OffsetBasis = 0xcbf29ce484222325ull;

    void AddByte(std::uint8_t byte);
    void AddUInt64(std::uint64_t value);
    void AddFloat(float value);
    void AddDouble(double value);
    void AddText(std::string_view text);

    std::uint64_t Value() const { return _value; }

    /// Sixteen lowercase hexadecimal digits.
    static std::string ToHex(std::uint64_t value);

private:
    std::uint64_t _value = OffsetBasis;
};

} // namespace hh
