/*
 * Replays a submitted run and turns it into a verdict. Verify parses the bytes, lets CheckHeader
 * turn away what can be judged without playing, then loads the level into a fresh SimRunner and
 * plays the recorded input from the course's spawn. The outcome is held against the record in
 * turn: finish, path hash, time. The first check that fails ends the judgement, so later steps may
 * rely on the earlier ones.
 */
#include "Apps/handhold-server/CourseVerifier.h"

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseSim.h"
#include "Assets/Scripts/Components/Course.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace hh
{
namespace
{

/// A level is named by its file name alone, so that no record can point the server at another file.
bool IsPlainLevelName(const std::string& name)
{
    // The allowed characters leave out slashes and colons, so the name cannot lead into another
    // folder: "a/b.json" fails on the slash, "../a.json" already on its first dot.
    return !name.empty() && name.size() <= 64 && name.front() != '.' && name.ends_with(".json") &&
           std::all_of(name.begin(), name.end(),
                       [](char c)
                       {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
                       });
}

/// The shortest frame a record may run at: the verifier's cost grows with the frames, and no device draws
/// faster than this.
constexpr float ShortestFrame = 1.0f / 240.0f;

RunVerdict Refused(std::string reason)
{
    RunVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

} // namespace

CourseVerifier::CourseVerifier(std::string levelsFolder, std::string gameVersion, double longestRunSeconds)
    : _levelsFolder(std::move(levelsFolder)), _gameVersion(std::move(gameVersion)),
      _longestRunSeconds(longestRunSeconds)
{
}

// Checks run from cheap to costly: files are hashed only for a matching version and a known level.
// levelFile is filled in before the later checks, so use it only when no refusal comes back.
std::optional<std::string> CourseVerifier::CheckHeader(const CourseRunRecord& record,
                                                       std::string& levelFile) const
{
    if (record.gameVersion != _gameVersion)
    {
        return "recorded with game version " + record.gameVersion + ", this server judges " + _gameVersion;
    }
    levelFile = (std::filesystem::path(_levelsFolder) / record.level).string();
    if (!IsPlainLevelName(record.level) || !std::filesystem::is_regular_file(levelFile))
    {
        return "level \"" + record.level.substr(0, 64) + "\" is not one of this server's";
    }
    std::string error;
    const std::optional<std::uint64_t> levelHash = CourseRunRecord::LevelHash(levelFile, error);
    // Skipped when the level hash failed, so the single test below covers both failures and
    // *levelHash holds a value after it.
    const std::optional<std::uint64_t> rulesHash =
        levelHash ? CourseRunRecord::RulesHash(levelFile, record.gameVersion, error) : std::nullopt;
    if (!rulesHash)
    {
        return "the server cannot read level " + record.level;
    }
    if (*levelHash != record.levelHash)
    {
        return "recorded on another version of level " + record.level;
    }
    if (*rulesHash != record.rulesHash)
    {
        return "recorded under other rules (the level's templates differ)";
    }
    // The factor leaves room for float rounding at exactly 1/240 s.
    if (record.deltaTime < ShortestFrame * 0.999f)
    {
        return std::string("frames shorter than 1/240 s are not judged here");
    }
    // An input without steps counts as ending at 0. The last step is bounded as well as the claim
    // because the number of frames played comes from the input.
    const double lastStep = record.input.Steps().empty() ? 0.0 : record.input.Steps().back().time;
    if (record.claimedTime > _longestRunSeconds || lastStep > _longestRunSeconds)
    {
        return "too long: a run may take at most " + FormatFixed(_longestRunSeconds, 0) + " s";
    }
    return std::nullopt;
}

RunVerdict CourseVerifier::Verify(std::span<const uint8_t> bytes)
{
    std::string error;
    const std::optional<CourseRunRecord> record = CourseRunRecord::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "record", error);
    if (!record)
    {
        return Refused("malformed: " + error);
    }
    std::string levelFile;
    if (std::optional<std::string> refusal = CheckHeader(*record, levelFile))
    {
        return Refused(*refusal);
    }
    // Must come before the level is built, so that what a former replay drew from the shared
    // generator cannot change this one.
    Random::Shared().SetSeed(Random::DefaultSeed);
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    // As the recording run had it: the level's ad manager looks for the client when it is created.
    LocalAdNetwork::Attach(runner.GetScene(),
                           (std::filesystem::path(_levelsFolder) / "../Ads/AdNetwork.json").string());
    const LoadResult loaded = runner.LoadLevel(levelFile);
    // Stays null when loading fails, so a failed load, an unknown course and a course with
    // problems share one refusal.
    Course* course = loaded.Ok() ? Course::Named(runner.GetScene(), record->course) : nullptr;
    if (course == nullptr || !course->Problems().empty())
    {
        return Refused("level " + record->level + " has no course \"" + record->course + "\"");
    }
    CourseSim::PlaceAtSpawn(runner, *course);
    const CourseSim::Result result = CourseSim::Play(runner, *course, record->input, record->deltaTime,
                                                     CourseSim::FramesFor(record->input, record->deltaTime));
    if (!result.finished)
    {
        // Takes the first event whose text ends in "count" as the missed checkpoint, so this
        // depends on the wording of the simulation's events.
        const auto missed = std::find_if(result.events.begin(), result.events.end(),
                                         [](const std::string& event) { return event.ends_with("count"); });
        return Refused(missed != result.events.end() ? "the run misses a checkpoint: " + *missed
                                                     : "the run does not reach the finish");
    }
    if (CourseRunRecord::PathHash(result.path) != record->pathHash)
    {
        return Refused("the input does not play the path it was recorded with (edited inputs)");
    }
    // Compared as text with three decimals, so differences that do not show there do not refuse a
    // run.
    if (FormatFixed(result.time, 3) != FormatFixed(record->claimedTime, 3))
    {
        return Refused("claims " + FormatFixed(record->claimedTime, 3) + " s, the run finishes in " +
                       FormatFixed(result.time, 3) + " s");
    }
    RunVerdict verdict;
    verdict.accepted = true;
    verdict.course = record->course;
    verdict.gameVersion = record->gameVersion;
    // The simulated time is reported, not the claimed one, rounded to the nearest millisecond:
    // 12.3456 s becomes 12346.
    verdict.timeMs = static_cast<uint32_t>(std::lround(result.time * 1000.0));
    return verdict;
}

} // namespace hh
