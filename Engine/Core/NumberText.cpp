#include "Engine/Core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace hh
{

namespace
{

bool IsDecimalCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

} // namespace

std::optional<double> ParseDecimal(std::string_view text)
{
    if (text.empty() || text.front() == '+')
    {
        return std::nullopt;
    }
    for (const char c : text)
    {
        if (!IsDecimalCharacter(c))
        {
            return std::nullopt;
        }
    }
    // strtod needs a terminated string; the game never leaves the C locale, so '.' is the decimal point.
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(terminated.c_str(), &end);
    if (end != terminated.c_str() + terminated.size() || errno == ERANGE || !std::isfinite(value))
    {
        return std::nullopt;
    }
    return value;
}

} // namespace hh
