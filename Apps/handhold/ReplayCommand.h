#pragma once

#include "Apps/handhold/CommandLine.h"

#include <iosfwd>

namespace hh
{

/// `handhold replay record`: runs the level with the script and writes the replay file. Answers 0, or 1 when
/// a file cannot be loaded or written (the reason goes to `err`).
int RunReplayRecordCommand(const ReplayArguments& arguments, std::ostream& out, std::ostream& err);

/// `handhold replay verify`: runs a replay's level and script again and says that every frame matches, or
/// names the first frame that differs, the part of the state and both values. Answers 0 on a match, 1 on a
/// difference or a file that cannot be read.
int RunReplayVerifyCommand(const ReplayArguments& arguments, std::ostream& out, std::ostream& err);

} // namespace hh
