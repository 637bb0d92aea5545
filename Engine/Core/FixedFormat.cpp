#include "Engine/Core/FixedFormat.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace hh
{

std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
    {
        return "null";
    }
    // printf's fixed form is correctly rounded and, in the C locale the game never leaves, writes the same
    // bytes on every platform, which keeps traces comparable between the desktop and the browser build.
    std::array<char, 64> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    if (length < 0 || static_cast<size_t>(length) >= buffer.size())
    {
        return "null";
    }
    std::string text(buffer.data(), static_cast<size_t>(length));
    // A value that rounds to zero from below would read "-0.000"; it is the same zero.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    {
        text.erase(0, 1);
    }
    return text;
}

std::string FormatExact(float value)
{
    if (!std::isfinite(value))
    {
        return "null";
    }
    // Nine significant digits single out every float; printf rounds them correctly in the C locale.
    std::array<char, 32> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.9g", static_cast<double>(value));
    return std::string(buffer.data(), static_cast<size_t>(length > 0 ? length : 0));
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
