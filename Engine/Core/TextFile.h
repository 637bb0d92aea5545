#pragma once

#include <optional>
#include <string>

/// Reading a whole file with a reason a person can act on when it cannot be read.
namespace hh::TextFile
{

/// The whole content of a file (bytes as they are), or why not in `error`: "it does not exist", "it is a
/// folder", "no permission to read it", "reading it failed".
std::optional<std::string> Read(const std::string& file, std::string& error);

} // namespace hh::TextFile
