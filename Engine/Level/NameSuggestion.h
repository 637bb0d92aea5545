#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// For messages about a misspelt name: ` (did you mean "size"?)` when one candidate is within a couple of
/// typing mistakes of the word, "" otherwise.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& candidates);

} // namespace hh
