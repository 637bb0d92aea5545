#pragma once

#include "Engine/Input/InputScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// One run of a course, as a ghost keeps it and as a server would check it: which course of which level
/// (with a hash of the level file, and one of the rules: the game version and the templates the level
/// lists), the time step it ran at, the input it ran on, the time it claims, and where the character was
/// after each frame (position and facing), which a ghost replays and a verifier compares frame by frame.
///
/// The file is JSON, a compact sibling of the replay ("handhold-course-run", version 1):
/// `{"format", "version", "course", "level", "levelHash", "rulesHash", "gameVersion", "timeStep",
///   "claimedTime", "steps": [input script steps], "frames": ["x y z yaw", ...]}`.
struct CourseRunRecord
{
    static constexpr const char* FormatTag = "handhold-course-run";
    static constexpr int FormatVersion = 1;

    std::string course;
    /// The level file, as given when the run was recorded.
    std::string level;
    std::uint64_t levelHash = 0;
    std::uint64_t rulesHash = 0;
    std::string gameVersion;
    float deltaTime = 1.0f / 60.0f;
    /// Seconds from the start gate to the finish.
    double claimedTime = 0.0;
    InputScript input;
    /// After each frame: "x y z yaw" with every float exact (`FormatExact`).
    std::vector<std::string> frames;

    /// FNV-1a 64 of the level file's bytes; nothing (and `error`) when it cannot be read.
    static std::optional<std::uint64_t> LevelHash(const std::string& levelFile, std::string& error);
    /// FNV-1a 64 of the game version and the bytes of every template file the level lists.
    static std::optional<std::uint64_t> RulesHash(const std::string& levelFile,
                                                  const std::string& gameVersion, std::string& error);
    /// A frame's entry: "x y z yaw".
    static std::string FrameText(float x, float y, float z, float yawDegrees);

    std::string ToJson() const;
    /// Whether the file names itself a course run (its "format"); false for anything else, readable or not.
    static bool IsCourseRun(const std::string& file);
    /// Reads a course run; on a fault answers nothing and sets error to "file: /json/path: sentence".
    static std::optional<CourseRunRecord> Read(const std::string& file, std::string& error);
};

} // namespace hh
