#pragma once

#include "Engine/Input/InputScript.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
/// A record submitted to a leaderboard carries `"pathHash"` (`PathHash` of the frames) in place of the frames
/// and only the level's file name: the server plays it again and compares, so the path itself need not
/// travel.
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
    /// `PathHash(frames)`; read from a submission, which has no frames, and written into one.
    std::uint64_t pathHash = 0;

    /// FNV-1a 64 of the level file's bytes; nothing (and `error`) when it cannot be read.
    static std::optional<std::uint64_t> LevelHash(const std::string& levelFile, std::string& error);
    /// FNV-1a 64 of the game version and the bytes of every template file the level lists.
    static std::optional<std::uint64_t> RulesHash(const std::string& levelFile,
                                                  const std::string& gameVersion, std::string& error);
    /// A frame's entry: "x y z yaw".
    static std::string FrameText(float x, float y, float z, float yawDegrees);

    /// FNV-1a 64 of every frame's entry in order.
    static std::uint64_t PathHash(const std::vector<std::string>& frames);

    std::string ToJson() const;
    /// The form sent to a leaderboard: the level's file name, the path's hash, no frames.
    std::string ToSubmissionJson() const;
    /// Whether the file names itself a course run (its "format"); false for anything else, readable or not.
    static bool IsCourseRun(const std::string& file);
    /// Reads a course run; on a fault answers nothing and sets error to "file: /json/path: sentence".
    static std::optional<CourseRunRecord> Read(const std::string& file, std::string& error);
    /// Reads a course run or a submission from text; `origin` names it in the error.
    static std::optional<CourseRunRecord> Parse(std::string_view text, const std::string& origin,
                                                std::string& error);

private:
    /// The JSON up to the last step, the steps' list left open.
    std::string HeadAndSteps(const std::string& levelName) const;
};

} // namespace hh
