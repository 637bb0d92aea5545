#pragma once

#include <string>
#include <vector>

namespace hh
{

/// The game itself: what `handhold` does when no command is given. Answers the exit code.
int RunGame(const std::vector<std::string>& arguments);

} // namespace hh
