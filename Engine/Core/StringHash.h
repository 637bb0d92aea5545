#pragma once

#include <cstdint>
#include <string_view>

namespace hh
{

/// 32-bit FNV-1a hash of a name (animation states, parameters, tags). The same text gives the same hash at
/// compile time and at run time, on every platform, so hashes can be taken once and compared cheaply.
constexpr std::uint32_t StringHash(std::string_view text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text)
    {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace hh
