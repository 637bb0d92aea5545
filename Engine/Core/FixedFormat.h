#pragma once

#include <string>
#include <string_view>

namespace hh
{

/// A number with a fixed count of decimals, the same on every run and in every locale; "-0.000" is written as
/// "0.000" and a value that is not finite as "null", so traces compare byte for byte.
std::string FormatFixed(double value, int decimals);

/// The shortest form that reads back as exactly this float ("%.9g"), for values compared bit for bit.
std::string FormatExact(float value);

/// A JSON string literal, quotes included.
std::string JsonString(std::string_view text);

} // namespace hh
