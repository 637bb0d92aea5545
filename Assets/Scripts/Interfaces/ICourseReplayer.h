#pragma once

#include "Engine/Input/CourseRunRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// Plays a course run record again headless and answers where its character stood after each frame: how a
/// record fetched from a leaderboard (which carries its input and the hash of its path, not the path) becomes
/// a ghost. The game's simulation lives above the game code, so the program installs one
/// (`CourseBoard::replayer`).
class ICourseReplayer
{
public:
    virtual ~ICourseReplayer() = default;

    /// The path of the record's run on the level file; nothing (and `error`) when the run cannot be played
    /// there or does not play the path its hash names.
    virtual std::optional<std::vector<std::string>>
    PathOf(const hh::CourseRunRecord& record, const std::string& levelFile, std::string& error) = 0;
};

} // namespace hh
