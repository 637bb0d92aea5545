#pragma once

#include "Engine/Input/CourseRunRecord.h"

#include <filesystem>
#include <optional>
#include <string>

namespace hh
{

/// Where the best run of each course is kept as a course run record (a ghost file), beside the prefs:
/// "<prefs folder>/Ghosts/<course name>.run.json", the name's characters other than letters and digits
/// written as '-'. A ghost is only shown while it matches the game: one recorded on another level file, other
/// rules or another game version is dropped with a message, as is a damaged file, which is set aside
/// (".damaged") rather than overwritten by the next best.
class CourseGhostFile
{
public:
    explicit CourseGhostFile(std::filesystem::path prefsFolder) : _folder(std::move(prefsFolder)) {}

    std::filesystem::path PathOf(const std::string& courseName) const;
    /// Writes the record as the course's ghost (atomically: a whole new file or the old one); false and a
    /// sentence when it cannot.
    bool Save(const hh::CourseRunRecord& record, std::string& error) const;
    /// The course's ghost when there is one that matches the level file and game version now; nothing
    /// otherwise, with `message` saying why a ghost there was not taken (empty when there is none).
    std::optional<hh::CourseRunRecord> Load(const std::string& courseName, const std::string& levelFile,
                                            const std::string& gameVersion, std::string& message) const;

    /// Whether a record was recorded on this level file as it is now under these rules; `message` says
    /// which differs when not.
    static bool Matches(const hh::CourseRunRecord& record, const std::string& levelFile,
                        const std::string& gameVersion, std::string& message);

private:
    std::filesystem::path _folder;
};

} // namespace hh
