/*
 * Turns numbers and strings into text that compares byte for byte between runs. Numbers go through
 * std::to_chars, which ignores the locale, and strings gain quotes and JSON's escapes; neither
 * function keeps state.
 */
#include "Apps/Sim/FixedFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace hh
{

// A finite value whose text needs more than 64 characters also comes out as "null", since to_chars
// reports an error then.
std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
    {
        return "null";
    }
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    if (error != std::errc())
    {
        return "null";
    }
    std::string text(buffer.data(), end);
    // A value that rounds to zero from below would read "-0.000"; it is the same zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    {
        text.erase(0, 1);
    }
    return text;
}

std::string JsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                std::array<char, 8> escaped{};
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
                quoted += escaped.data();
            }
            else
            {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

} // namespace hh
