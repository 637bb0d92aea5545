#pragma once

#include <iosfwd>
#include <string>

namespace hh
{

/// `handhold check-level FILE`: runs every check of loading the level or template file and prints each
/// problem on its own line, or "ok". Answers the exit code: 0 when there is no problem, 1 otherwise.
int RunCheckLevelCommand(const std::string& file, std::ostream& out);

} // namespace hh
