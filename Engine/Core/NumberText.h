#pragma once

#include <optional>
#include <string_view>

namespace hh
{

/// Reads a whole text as a decimal number ("0.016", "-2", "1e-3"), as std::from_chars would: no leading
/// space, no hexadecimal, no "inf" or "nan", nothing after the number. Answers nullopt otherwise, or when the
/// number is outside double range. It exists because the browser build's library lacks the floating-point
/// from_chars.
std::optional<double> ParseDecimal(std::string_view text);

} // namespace hh
