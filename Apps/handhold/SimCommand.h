#pragma once

#include "Apps/handhold/CommandLine.h"

#include <iosfwd>

namespace hh
{

/// `handhold sim`: loads the level and the input script, runs the frames, prints the summary to `out` and
/// writes the trace file. Problems go to `err`. Answers the exit code: 0, or 1 when something could not be
/// loaded or written.
int RunSimCommand(const SimArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace hh
