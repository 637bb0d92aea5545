/*
 * Plays a course's input script in a headless runner, watches it with a course timer, and turns
 * the outcome into a record or checks one against the level as it is now. Runs go through `Play`,
 * which expects the level loaded and the character already at the spawn. `PlayAgain` does that
 * setup itself from a record. `PathOf` and `Verify` build on it and differ in what they compare:
 * the first a hash of the whole path, the second the file hashes, each frame and the finish time.
 */
#include "Apps/handhold/CourseSim.h"

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Assets/Scripts/Components/CourseRun.h"
#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/StateHasher.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneNode.h"

#include <cmath>
#include <filesystem>
#include <ostream>

namespace hh
{
namespace
{

/// Seconds the run may take beyond the script's last step: the moves it started play out.
constexpr double RunOutSeconds = 5.0;

std::string Describe(const CourseTimer::Event& event)
{
    const std::string time = FormatFixed(event.time, 3) + " s";
    switch (event.kind)
    {
    case CourseTimer::Event::Kind::Started:
        return "start";
    case CourseTimer::Event::Kind::Checkpoint:
        // Checkpoints are counted from 0 in events and from 1 in the text, so index 0 reads
        // "checkpoint 1".
        return "checkpoint " + std::to_string(event.checkpoint + 1) + ": " + time;
    case CourseTimer::Event::Kind::Finished:
        return "finish: " + time;
    case CourseTimer::Event::Kind::MissedCheckpoint:
        break;
    }
    return "finish crossed at " + time + " with checkpoint " + std::to_string(event.checkpoint + 1) +
           " missed: it does not count";
}

} // namespace

bool CourseSim::PlaceAtSpawn(SimRunner& runner, const Course& course)
{
    // The course must have a spawn; `PlayAgain` gets here only once `Problems` has come back
    // empty.
    const SceneNode& spawn = course.spawn->Node();
    if (!runner.PlaceCharacter(spawn.Position(), spawn.Rotation().EulerAngles().y))
    {
        return false;
    }
    // As the game's course start does: the run's first frames take their heading from the camera.
    if (CameraFollow* rig = runner.Character()->GetComponentInChildren<CameraFollow>())
    {
        rig->TakeOverCamera();
    }
    return true;
}

CourseSim::Result CourseSim::Play(SimRunner& runner, Course& course, InputScript script, float deltaTime,
                                  int maxFrames)
{
    Result result;
    CourseRun& run = course.GetGameObject().AddComponent<CourseRun>();
    // The handler writes into the local `result`, so it has to be removed before this method
    // returns. It is added ahead of `Begin` so that no event of the run is missed.
    run.onCourseEvent.Add(
        &result, 1, [&result](const CourseTimer::Event& event) { result.events.push_back(Describe(event)); });
    run.Begin(course);
    runner.SetInput(std::move(script));
    while (result.frames < maxFrames && run.Timer()->CurrentPhase() != CourseTimer::Phase::Finished)
    {
        runner.Step(deltaTime);
        ++result.frames;
        // Taken after the step, so the first entry is the pose at the end of frame 1, not the
        // spawn. A frame without a character adds no entry, which can leave `path` shorter than
        // `frames`.
        if (GameObject* character = runner.Character())
        {
            const Vec3 at = character->Node().Position();
            result.path.push_back(
                CourseRunRecord::FrameText(at.x, at.y, at.z, character->Node().Rotation().EulerAngles().y));
        }
    }
    const CourseTimer& timer = *run.Timer();
    result.finished = timer.CurrentPhase() == CourseTimer::Phase::Finished;
    result.time = timer.Elapsed(runner.GetScene().Clock().TimePrecise());
    // An unfinished run gets no medal, whatever its time.
    result.medal = result.finished ? course.MedalFor(result.time) : CourseMedal::None;
    result.splits = timer.Splits();
    run.onCourseEvent.Remove(&result, 1);
    runner.GetScene().Destroy(run);
    return result;
}

int CourseSim::FramesFor(const InputScript& script, float deltaTime)
{
    // Relies on the script's last step being its latest. With that step at 2.1 s and frames of 0.5
    // s, 7.1 / 0.5 = 14.2 is rounded up to 15 frames; an empty script gets 10.
    const double last = script.Steps().empty() ? 0.0 : script.Steps().back().time;
    return static_cast<int>(std::ceil((last + RunOutSeconds) / deltaTime));
}

std::string CourseSim::RoutePath(const Course& course, const std::string& levelFile)
{
    if (course.route.empty())
    {
        return {};
    }
    // Normalising folds away the dots: level "levels/park.json" with route "../routes/a.txt" gives
    // "routes/a.txt".
    return (std::filesystem::path(levelFile).parent_path() / course.route).lexically_normal().string();
}

std::optional<CourseRunRecord> CourseSim::Record(const Course& course, const std::string& levelFile,
                                                 const std::string& gameVersion, const InputScript& script,
                                                 float deltaTime, const Result& result, std::string& error)
{
    CourseRunRecord record;
    const std::optional<std::uint64_t> levelHash = CourseRunRecord::LevelHash(levelFile, error);
    // Skipped when the level hash failed, so `error` keeps the first failure and the one test
    // below covers both hashes.
    const std::optional<std::uint64_t> rulesHash =
        levelHash ? CourseRunRecord::RulesHash(levelFile, gameVersion, error) : std::nullopt;
    if (!rulesHash)
    {
        return std::nullopt;
    }
    record.course = course.courseName;
    record.level = levelFile;
    record.levelHash = *levelHash;
    record.rulesHash = *rulesHash;
    record.gameVersion = gameVersion;
    record.deltaTime = deltaTime;
    record.claimedTime = result.time;
    record.input = script;
    record.frames = result.path;
    return record;
}

std::optional<CourseSim::Result> CourseSim::PlayAgain(const CourseRunRecord& record,
                                                      const std::string& levelFile, int maxFrames,
                                                      std::string& error)
{
    // Seeded before the level loads, so that draws made while loading and while playing repeat
    // from run to run. This overwrites the process-wide generator; a caller that needs its state
    // must save and restore it, as `CourseSimReplayer` does.
    Random::Shared().SetSeed(Random::DefaultSeed);
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    // As the recording run had it: the level's ad manager looks for the client when it is created.
    LocalAdNetwork::Attach(runner.GetScene(),
                           std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json");
    const LoadResult loaded = runner.LoadLevel(levelFile);
    // The course is looked up only in a level that loaded, so a null here can mean either failure
    // and the message below asks `loaded` which it was.
    Course* course = loaded.Ok() ? Course::Named(runner.GetScene(), record.course) : nullptr;
    if (course == nullptr || !course->Problems().empty())
    {
        error =
            loaded.Ok() ? "the level has no playable course \"" + record.course + "\"" : loaded.ErrorText();
        return std::nullopt;
    }
    PlaceAtSpawn(runner, *course);
    return Play(runner, *course, record.input, record.deltaTime, maxFrames);
}

std::optional<std::vector<std::string>> CourseSim::PathOf(const CourseRunRecord& record,
                                                          const std::string& levelFile, std::string& error)
{
    // As long as the server's verifier lets it run.
    std::optional<Result> played =
        PlayAgain(record, levelFile, FramesFor(record.input, record.deltaTime), error);
    if (!played)
    {
        return std::nullopt;
    }
    // Only the hash of the path is compared, so a mismatch cannot say which frame differs. An
    // unfinished run is refused even before that.
    if (!played->finished || CourseRunRecord::PathHash(played->path) != record.pathHash)
    {
        error = "it does not play here the path it was recorded with";
        return std::nullopt;
    }
    return std::move(played->path);
}

int CourseSim::Verify(const std::string& file, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<CourseRunRecord> record = CourseRunRecord::Read(file, error);
    if (!record)
    {
        err << error << '\n';
        return 1;
    }
    const std::optional<std::uint64_t> levelHash = CourseRunRecord::LevelHash(record->level, error);
    const std::optional<std::uint64_t> rulesHash =
        levelHash ? CourseRunRecord::RulesHash(record->level, record->gameVersion, error) : std::nullopt;
    if (!rulesHash)
    {
        err << file << ": " << error << '\n';
        return 1;
    }
    // Settled before playing, since a run on changed data would only show up as some differing
    // frame. When both hashes differ, the message names the level alone.
    if (*levelHash != record->levelHash || *rulesHash != record->rulesHash)
    {
        out << file << ": the " << (*levelHash != record->levelHash ? "level" : "rules")
            << " changed since the run was recorded (its hash was "
            << StateHasher::ToHex(*levelHash != record->levelHash ? record->levelHash : record->rulesHash)
            << ", now " << StateHasher::ToHex(*levelHash != record->levelHash ? *levelHash : *rulesHash)
            << "): the ghost is dropped\n";
        return 1;
    }
    // The replay gets as many frames as the record has path entries, and stops earlier if it
    // finishes.
    std::optional<Result> played =
        PlayAgain(*record, record->level, static_cast<int>(record->frames.size()), error);
    if (!played)
    {
        err << file << ": " << error << '\n';
        return 1;
    }
    const Result& result = *played;
    for (size_t index = 0; index < record->frames.size(); ++index)
    {
        // A replay that ends early has a shorter path: with 300 recorded frames and a matching
        // finish after 280, frame 281 is reported as the first difference.
        const std::string now = index < result.path.size() ? result.path[index] : "(no character)";
        if (now != record->frames[index])
        {
            out << file << ": frame " << index + 1
                << " differs: the ghost is dropped\n  recorded: " << record->frames[index]
                << "\n  now:      " << now << '\n';
            return 1;
        }
    }
    // Times are compared as printed, to the millisecond: 12.3401 and 12.3404 both read 12.340 and
    // agree, while 12.3404 and 12.3406 do not.
    if (!result.finished || FormatFixed(result.time, 3) != FormatFixed(record->claimedTime, 3))
    {
        out << file << ": claims " << FormatFixed(record->claimedTime, 3) << " s, the run "
            << (result.finished ? "finishes in " + FormatFixed(result.time, 3) + " s" : "does not finish")
            << ": the ghost is dropped\n";
        return 1;
    }
    out << file << ": matches, course \"" << record->course << "\" finished in "
        << FormatFixed(result.time, 3) << " s (" << CourseMedalName(result.medal) << "), "
        << record->frames.size() << " frames\n";
    return 0;
}

} // namespace hh
