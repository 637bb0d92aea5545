#pragma once

#include "Apps/handhold-server/IRunVerifier.h"
#include "Engine/Input/CourseRunRecord.h"

#include <string>

namespace hh
{

/// Judges a submitted course record with the game's own simulation, headless: the record must be well
/// formed, of this server's game version, on a level of the server's levels folder as it is now (its hash)
/// under the same rules, no longer than the longest run allowed, and its input must play, from the course's
/// spawn, exactly the path it claims (its hash), through every checkpoint to the finish at the claimed time.
class CourseVerifier : public IRunVerifier
{
public:
    /// `levelsFolder` holds the level files records may name (by file name only).
    CourseVerifier(std::string levelsFolder, std::string gameVersion, double longestRunSeconds);

    RunVerdict Verify(std::span<const uint8_t> record) override;
    /// The checks before the run is played; the refusal, or nothing when they pass.
    std::optional<std::string> CheckHeader(const CourseRunRecord& record, std::string& levelFile) const;

private:
    std::string _levelsFolder;
    std::string _gameVersion;
    double _longestRunSeconds;
};

} // namespace hh
