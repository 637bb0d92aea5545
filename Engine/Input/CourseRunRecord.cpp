/*
 * Turns a recorded run of a course into JSON and back, and makes the hashes that tie it to its
 * level and rules. Reading has two stages: CheckInto fills the record through ReadHeader and
 * ReadFrames and passes the steps on as text, then WithSteps has InputScript parse them. Writing
 * starts in HeadAndSteps, whose text both JSON forms finish, one with the frames and the other
 * with a hash of them. The hashes come from StateHasher, so the order in which pieces are added is
 * part of the result.
 */
#include "Engine/Input/CourseRunRecord.h"

#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/JsonReader.h"
#include "Engine/Core/JsonSyntax.h"
#include "Engine/Core/StateHasher.h"
#include "Engine/Core/TextFile.h"
#include "Engine/Input/InputAction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hh
{
namespace
{

using Json = nlohmann::json;
using Problem = JsonProblem;

/// Longest run a record may describe, as for `handhold sim`.
constexpr size_t MaxFrames = 10'000'000;
/// Seconds: no course takes a day.
constexpr double LongestRun = 86400.0;

// The keys a record may have at its top level. ReadHeader refuses any other, so a new field must
// be added here as well as to the reader and the writer.
const char* const Keys[] = {"format",      "version",  "course",      "level", "levelHash", "rulesHash",
                            "gameVersion", "timeStep", "claimedTime", "steps", "frames",    "pathHash"};

// Takes exactly 16 characters, so the value fills 64 bits and no shift drops a digit. Uppercase
// letters are refused. Each digit moves the earlier ones up four bits: for the ending 1f, 1
// becomes 16 and 15 is added, giving 31.
std::optional<std::uint64_t> ParseHex(const Json& value)
{
    if (!value.is_string() || value.get<std::string>().size() != 16)
    {
        return std::nullopt;
    }
    std::uint64_t result = 0;
    for (const char c : value.get<std::string>())
    {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
        {
            return std::nullopt;
        }
        result = result << 4u | static_cast<std::uint64_t>(digit);
    }
    return result;
}

std::optional<Problem> ReadHeader(const Json& root, CourseRunRecord& record)
{
    if (!root.is_object() || root.value("format", "") != CourseRunRecord::FormatTag)
    {
        return Problem{"", std::string("is no course run (its \"format\" must be \"") +
                               CourseRunRecord::FormatTag + "\")"};
    }
    for (const auto& [key, value] : root.items())
    {
        if (std::find(std::begin(Keys), std::end(Keys), key) == std::end(Keys))
        {
            return Problem{JsonSyntax::PointerSegment(key), "is no part of a course run"};
        }
    }
    if (root.value("version", 0) != CourseRunRecord::FormatVersion)
    {
        return Problem{"/version", "this build reads course runs of version " +
                                       std::to_string(CourseRunRecord::FormatVersion)};
    }
    for (const auto& [key, out] : {std::pair<const char*, std::string*>{"course", &record.course},
                                   {"level", &record.level},
                                   {"gameVersion", &record.gameVersion}})
    {
        const auto found = root.find(key);
        if (found == root.end() || !found->is_string() || found->get<std::string>().empty())
        {
            return Problem{std::string("/") + key, "must be a text"};
        }
        *out = found->get<std::string>();
    }
    for (const auto& [key, out] : {std::pair<const char*, std::uint64_t*>{"levelHash", &record.levelHash},
                                   {"rulesHash", &record.rulesHash}})
    {
        // A const Json must not be indexed with a key it lacks, so contains comes first; a missing
        // hash and a malformed one then get the same message.
        const std::optional<std::uint64_t> hash = root.contains(key) ? ParseHex(root[key]) : std::nullopt;
        if (!hash)
        {
            return Problem{std::string("/") + key, "must be 16 lowercase hexadecimal digits"};
        }
        *out = *hash;
    }
    // A missing timeStep becomes a null value, which fails is_number and so shares the message for
    // a wrong type. The range is tested on the double, before it is narrowed to float.
    const Json& step = root.contains("timeStep") ? root["timeStep"] : Json();
    if (!step.is_number() || step.get<double>() < 0.001 || step.get<double>() > 1.0)
    {
        return Problem{"/timeStep", "must be a number of seconds from 0.001 to 1"};
    }
    record.deltaTime = step.get<float>();
    const Json& claimed = root.contains("claimedTime") ? root["claimedTime"] : Json();
    if (!claimed.is_number() || !(claimed.get<double>() > 0.0) || claimed.get<double>() > LongestRun)
    {
        return Problem{"/claimedTime", "must be seconds above 0, at most a day"};
    }
    record.claimedTime = claimed.get<double>();
    return std::nullopt;
}

std::optional<Problem> ReadFrames(const Json& root, CourseRunRecord& record)
{
    // Both present or both absent make the two sides equal, so exactly one of the keys gets past
    // this point.
    if (root.contains("pathHash") == root.contains("frames"))
    {
        return Problem{"/frames", "a course run has either its frames or their \"pathHash\""};
    }
    if (root.contains("pathHash"))
    {
        const std::optional<std::uint64_t> hash = ParseHex(root["pathHash"]);
        if (!hash)
        {
            return Problem{"/pathHash", "must be 16 lowercase hexadecimal digits"};
        }
        record.pathHash = *hash;
        return std::nullopt;
    }
    const Json& frames = root.contains("frames") ? root["frames"] : Json();
    if (!frames.is_array() || frames.empty() || frames.size() > MaxFrames)
    {
        return Problem{"/frames", "must be a list of 1 to 10000000 frames"};
    }
    for (size_t index = 0; index < frames.size(); ++index)
    {
        float x = 0, y = 0, z = 0, yaw = 0;
        std::istringstream text(frames[index].is_string() ? frames[index].get<std::string>() : "");
        std::string rest;
        // The second read must fail: it catches a fifth word, so 1 2 3 90 passes and 1 2 3 90 5
        // does not. An entry that is no string became empty text above and fails at x.
        if (!(text >> x >> y >> z >> yaw) || (text >> rest) || !std::isfinite(x) || !std::isfinite(y) ||
            !std::isfinite(z) || !std::isfinite(yaw))
        {
            return Problem{"/frames/" + std::to_string(index), "must be \"x y z yaw\", four finite numbers"};
        }
        // The text is kept as written, not reformatted, because PathHash works on text: 1 2 3 90
        // and 1.0 2 3 90 are the same place but hash differently.
        record.frames.push_back(frames[index].get<std::string>());
    }
    record.pathHash = CourseRunRecord::PathHash(record.frames);
    return std::nullopt;
}

/// A double that reads back as the same double.
std::string ExactSeconds(double seconds)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", seconds);
    // Fifteen digits keep common values short but can lose the last bits: the sum 0.1 + 0.2 prints
    // as 0.3, which reads back as another double, so it is printed again with 17 digits as
    // 0.30000000000000004.
    if (std::strtod(text, nullptr) != seconds)
    {
        std::snprintf(text, sizeof text, "%.17g", seconds);
    }
    return text;
}

// Leaves out whatever is at rest: a zero stick, an empty hold list, an empty touch list. A step at
// 2 seconds with nothing pressed or touched is just {"time": 2}.
std::string StepJson(const InputScript::Step& step)
{
    std::string text = "{\"time\": " + ExactSeconds(step.time);
    const ActionState& actions = step.actions;
    if (actions.move.x != 0.0f || actions.move.y != 0.0f)
    {
        text += ", \"move\": [" + FormatExact(actions.move.x) + ", " + FormatExact(actions.move.y) + "]";
    }
    if (actions.look.x != 0.0f || actions.look.y != 0.0f)
    {
        text += ", \"look\": [" + FormatExact(actions.look.x) + ", " + FormatExact(actions.look.y) + "]";
    }
    const std::pair<bool, InputAction> buttons[] = {
        {actions.jump, InputAction::Jump},        {actions.sprint, InputAction::Sprint},
        {actions.crouch, InputAction::Crouch},    {actions.drop, InputAction::Drop},
        {actions.crawl, InputAction::Crawl},      {actions.roll, InputAction::Roll},
        {actions.interact, InputAction::Interact}};
    std::string held;
    for (const auto& [pressed, action] : buttons)
    {
        held += pressed ? std::string(held.empty() ? "" : ", ") + JsonString(ActionName(action)) : "";
    }
    text += held.empty() ? "" : ", \"hold\": [" + held + "]";
    std::string touches;
    for (const InputScript::ScriptTouch& touch : step.touches)
    {
        // Just Ended and Cancelled are spelled out; a touch in another phase is written without
        // one.
        touches += std::string(touches.empty() ? "" : ", ") + "{\"finger\": " + std::to_string(touch.finger) +
                   ", \"position\": [" + FormatExact(touch.position.x) + ", " +
                   FormatExact(touch.position.y) + "]" +
                   (touch.phase == TouchPhase::Ended       ? ", \"phase\": \"Ended\""
                    : touch.phase == TouchPhase::Cancelled ? ", \"phase\": \"Cancelled\""
                                                           : "") +
                   "}";
    }
    text += touches.empty() ? "" : ", \"touches\": [" + touches + "]";
    return text + "}";
}

// Adds the file's bytes to the caller's hasher and returns the running value, so RulesHash can
// chain several files. AddText puts the length first, so the boundaries between files count too.
// If the file can't be read, the hasher is untouched and `error` names the file.
std::optional<std::uint64_t> HashOfFile(const std::string& file, StateHasher& hasher, std::string& error)
{
    std::string why;
    const std::optional<std::string> bytes = TextFile::Read(file, why, TextFile::Limit::Level);
    if (!bytes)
    {
        error = file + ": " + why;
        return std::nullopt;
    }
    hasher.AddText(*bytes);
    return hasher.Value();
}

} // namespace

std::optional<std::uint64_t> CourseRunRecord::LevelHash(const std::string& levelFile, std::string& error)
{
    StateHasher hasher;
    return HashOfFile(levelFile, hasher, error);
}

// Covers the game version, then the content of each template in the order the level lists them, so
// reordering the list matters. Template names are not hashed. One unreadable template makes the
// whole call fail.
std::optional<std::uint64_t> CourseRunRecord::RulesHash(const std::string& levelFile,
                                                        const std::string& gameVersion, std::string& error)
{
    StateHasher hasher;
    hasher.AddText(gameVersion);
    std::vector<std::string> templates;
    error = JsonReader::ReadChecked(levelFile, TextFile::Limit::Level,
                                    [&templates](const Json& root) -> std::optional<Problem>
                                    {
                                        // A level with no templates array is no error here: its
                                        // hash then covers the game version alone.
                                        const auto listed = root.find("templates");
                                        if (root.is_object() && listed != root.end() && listed->is_array())
                                        {
                                            for (const Json& name : *listed)
                                            {
                                                templates.push_back(name.is_string() ? name.get<std::string>()
                                                                                     : "");
                                            }
                                        }
                                        return std::nullopt;
                                    });
    if (!error.empty())
    {
        return std::nullopt;
    }
    for (const std::string& name : templates)
    {
        // Names are relative to the level's folder: parks/a.json listing b.json gives
        // parks/b.json.
        const std::string file = (std::filesystem::path(levelFile).parent_path() / name).string();
        if (!HashOfFile(file, hasher, error))
        {
            return std::nullopt;
        }
    }
    return hasher.Value();
}

std::string CourseRunRecord::FrameText(float x, float y, float z, float yawDegrees)
{
    return FormatExact(x) + " " + FormatExact(y) + " " + FormatExact(z) + " " + FormatExact(yawDegrees);
}

// Each frame goes in with its length, so the boundaries between frames count as well as their text
// and order.
std::uint64_t CourseRunRecord::PathHash(const std::vector<std::string>& frames)
{
    StateHasher hasher;
    for (const std::string& frame : frames)
    {
        hasher.AddText(frame);
    }
    return hasher.Value();
}

// Drops the folder of the level file, so parks/a.json is written as a.json, and puts a hash in
// place of the frames. That hash is taken from `frames`, not from the pathHash field, so the
// record must still hold its frames.
std::string CourseRunRecord::ToSubmissionJson() const
{
    const std::string full = HeadAndSteps(std::filesystem::path(level).filename().string());
    return full + "],\n \"pathHash\": \"" + StateHasher::ToHex(PathHash(frames)) + "\"}\n";
}

std::string CourseRunRecord::ToJson() const
{
    std::string text = HeadAndSteps(level);
    text += "],\n \"frames\": [";
    for (size_t index = 0; index < frames.size(); ++index)
    {
        text += std::string(index == 0 ? "\n  " : ",\n  ") + JsonString(frames[index]);
    }
    return text + "]}\n";
}

// Stops inside the open steps array, so both callers must begin with the closing bracket. The
// separator goes in front of each step, a comma from the second on, so an empty list needs no
// special case.
std::string CourseRunRecord::HeadAndSteps(const std::string& levelName) const
{
    std::string text = std::string("{\"format\": \"") + FormatTag +
                       "\", \"version\": " + std::to_string(FormatVersion) +
                       ",\n \"course\": " + JsonString(course) + ", \"level\": " + JsonString(levelName) +
                       ",\n \"levelHash\": \"" + StateHasher::ToHex(levelHash) + "\", \"rulesHash\": \"" +
                       StateHasher::ToHex(rulesHash) + "\", \"gameVersion\": " + JsonString(gameVersion) +
                       ",\n \"timeStep\": " + FormatExact(deltaTime) +
                       ", \"claimedTime\": " + FormatFixed(claimedTime, 3) + ",\n \"steps\": [";
    for (size_t index = 0; index < input.Steps().size(); ++index)
    {
        text += std::string(index == 0 ? "\n  " : ",\n  ") + StepJson(input.Steps()[index]);
    }
    return text;
}

// Looks at the format tag alone, so true does not mean that Read will accept the file. An
// unreadable file or broken JSON gives false, with no reason.
bool CourseRunRecord::IsCourseRun(const std::string& file)
{
    const JsonReadResult read = JsonReader::ReadFile(file, TextFile::Limit::Replay);
    return read.root != nullptr && read.root->is_object() && read.root->value("format", "") == FormatTag;
}

namespace
{

// The returned check holds references to `record` and `stepsText`, so both must outlive it. The
// first problem ends the check and may leave the record partly filled, which is why the callers
// use it just when `error` is empty.
JsonCheck CheckInto(CourseRunRecord& record, std::string& stepsText)
{
    return [&record, &stepsText](const Json& root) -> std::optional<Problem>
    {
        if (std::optional<Problem> problem = ReadHeader(root, record))
        {
            return problem;
        }
        if (std::optional<Problem> problem = ReadFrames(root, record))
        {
            return problem;
        }
        if (!root.contains("steps"))
        {
            return Problem{"/steps", "must be the run's input steps"};
        }
        stepsText = "{\"steps\": " + root["steps"].dump() + "}";
        return std::nullopt;
    };
}

std::optional<CourseRunRecord> WithSteps(CourseRunRecord record, const std::string& stepsText,
                                         const std::string& file, std::string& error)
{
    // The steps are an input script's, read by the script's own reader; its paths (/steps/...) are the
    // record's too.
    std::optional<InputScript> input = InputScript::Parse(stepsText, file, error);
    if (!input)
    {
        return std::nullopt;
    }
    record.input = std::move(*input);
    return record;
}

} // namespace

std::optional<CourseRunRecord> CourseRunRecord::Read(const std::string& file, std::string& error)
{
    CourseRunRecord record;
    std::string stepsText;
    error = JsonReader::ReadChecked(file, TextFile::Limit::Replay, CheckInto(record, stepsText));
    // The steps are parsed only after the check has passed, so the parser cannot overwrite the
    // check's error.
    return error.empty() ? WithSteps(std::move(record), stepsText, file, error) : std::nullopt;
}

std::optional<CourseRunRecord> CourseRunRecord::Parse(std::string_view text, const std::string& origin,
                                                      std::string& error)
{
    CourseRunRecord record;
    std::string stepsText;
    error = JsonReader::ParseChecked(text, origin, CheckInto(record, stepsText));
    return error.empty() ? WithSteps(std::move(record), stepsText, origin, error) : std::nullopt;
}

} // namespace hh
