#pragma once

#include "Apps/Sim/StateDigest.h"
#include "Engine/Core/Vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hh
{

class SimRunner;

/// A recorded run: which level and input script ran at which time step, and every frame's state hash with
/// the readable value of each part of the state, so that a later run of the same files can be checked frame
/// by frame and a difference named.
///
/// The file is JSON: the format tag and version, the paths, the time step, the frame count, the names of the
/// parts, and one entry per frame with its hash and the parts whose value changed since the frame before
/// (all of them in the first; null for a part that went away), which keeps files small while the character
/// stands still.
struct Replay
{
    static constexpr const char* FormatTag = "handhold-replay";
    static constexpr int FormatVersion = 1;

    struct Frame
    {
        std::uint64_t hash = 0;
        /// Every part of the frame's state, in digest order: name and value.
        std::vector<std::pair<std::string, std::string>> parts;
    };

    /// Where two runs part ways.
    struct Difference
    {
        /// 1 for the first frame of the run.
        std::uint64_t frame = 0;
        double time = 0.0;
        /// The first part (in digest order) whose value differs, or "hash" when only the hashes do.
        std::string part;
        std::string recorded;
        std::string now;
    };

    /// Where the character was put before the first frame (`SimRunner::PlaceCharacter`), if anywhere.
    struct Start
    {
        Vec3 position;
        float facing = 0.0f;
    };

    std::string level;
    std::string input;
    std::optional<Start> start;
    float deltaTime = 1.0f / 60.0f;
    std::vector<Frame> frames;

    /// Steps the runner (level and script already loaded, the character placed at start) frame by frame
    /// and keeps every frame's digest.
    static Replay Record(SimRunner& runner, Replay setup, int frameCount);
    /// Steps the runner (set up from this replay's level and script) as the recording did and answers the
    /// first difference, or nothing when every frame matches.
    std::optional<Difference> Verify(SimRunner& runner) const;

    /// The start's members of the file (with their leading comma), or "" without one.
    std::string StartJson() const;
    /// The file's text.
    std::string ToJson() const;
    /// Reads a replay file; on a fault answers nothing and sets error to "file: /json/path: sentence".
    static std::optional<Replay> Read(const std::string& file, std::string& error);
};

} // namespace hh
