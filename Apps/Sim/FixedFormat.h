#pragma once

#include <string>
#include <string_view>

namespace hh
{

/// A number with a fixed count of decimals, the same on every run and in every locale; "-0.000" is written as
/// "0.000" and a value that is not finite as "null", so traces compare byte for byte.
std::string FormatFixed(double value, int decimals);

/// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);

} // namespace hh
