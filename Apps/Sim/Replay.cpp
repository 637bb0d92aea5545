/*
 * Records a run as one state digest per frame, writes it as JSON, reads it back and checks a new
 * run against it. Record and Verify both switch hashing on and then step the runner, so level,
 * input and start position must be in place before the call. ToJson writes only the parts that
 * changed since the frame before, and reading rebuilds the full list by carrying a map of parts
 * from frame to frame. The reading helpers return a Problem, or nothing on success, and reading
 * stops at the first one.
 */
#include "Apps/Sim/Replay.h"

#include "Apps/Sim/SimRunner.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/JsonReader.h"
#include "Engine/Core/JsonSyntax.h"
#include "Engine/Core/StateHasher.h"
#include "Engine/Core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace hh
{
namespace
{

using Json = nlohmann::json;

/// The parts a digest may have; a replay naming another is not one of ours (or from a newer format).
const std::vector<std::string>& KnownParts()
{
    // The order is that in which StateDigest::Of adds its parts, and ReadFrame lists a frame's
    // parts by it. A part added to the digest needs a name here too, or Read refuses the files
    // that hold it.
    static const std::vector<std::string> parts = {"clock",    "character", "position",   "rotation",
                                                   "velocity", "capsule",   "ability",    "climb",
                                                   "health",   "animation", "parameters", "random"};
    return parts;
}

bool IsKnownPart(const std::string& name)
{
    for (const std::string& known : KnownParts())
    {
        if (known == name)
        {
            return true;
        }
    }
    return false;
}

// Takes exactly 16 digits, with letters in lowercase only. Each digit moves the value four bits
// up: "00000000000000ff" goes from 0 to 15 and then to 15 * 16 + 15 = 255. Sixteen digits fill the
// 64 bits, so nothing is shifted out.
std::optional<std::uint64_t> ParseHex(const std::string& text)
{
    if (text.size() != 16)
    {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text)
    {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
        {
            return std::nullopt;
        }
        value = value << 4u | static_cast<std::uint64_t>(digit);
    }
    return value;
}

/// Longest run a replay may describe, as for `handhold sim`.
constexpr std::int64_t MaxFrames = 10'000'000;

using Problem = JsonProblem;

std::optional<Problem> ReadText(const Json& root, const char* key, std::string& out)
{
    const auto found = root.find(key);
    if (found == root.end() || !found->is_string() || found->get<std::string>().empty())
    {
        return Problem{std::string("/") + key, "must be a file path"};
    }
    out = found->get<std::string>();
    return std::nullopt;
}

/// Metres from the origin a start may lie within: far beyond any level, short of floats that lose the
/// centimetre.
constexpr double FarthestStart = 100000.0;

std::optional<Problem> ReadStart(const Json& root, Replay& replay)
{
    const auto start = root.find("start");
    const auto facing = root.find("facing");
    // Both keys may be missing, which leaves replay.start empty, but one needs the other: a facing
    // alone is refused at /start, a start alone at /facing.
    if (start == root.end() && facing == root.end())
    {
        return std::nullopt;
    }
    auto inRange = [](const Json& value)
    { return value.is_number() && std::abs(value.get<double>()) <= FarthestStart; };
    if (start == root.end() || !start->is_array() || start->size() != 3 || !inRange((*start)[0]) ||
        !inRange((*start)[1]) || !inRange((*start)[2]))
    {
        return Problem{"/start", "must be a position [x, y, z], each within 100000 m"};
    }
    if (facing == root.end() || !facing->is_number() || std::abs(facing->get<double>()) > 360.0)
    {
        return Problem{"/facing", "must be degrees from -360 to 360 beside the start"};
    }
    replay.start =
        Replay::Start{Vec3((*start)[0].get<float>(), (*start)[1].get<float>(), (*start)[2].get<float>()),
                      facing->get<float>()};
    return std::nullopt;
}

// Reads one frame's changes into parts, which the caller passes on from frame to frame, then
// copies the whole map into the frame. If frame 1 sets "ability" and frame 2 lists only its hash,
// frame 2 still gets the ability of frame 1. After a Problem, parts may be half updated.
std::optional<Problem> ReadFrame(const Json& entry, const std::string& path,
                                 std::map<std::string, std::string>& parts, Replay::Frame& frame)
{
    if (!entry.is_object())
    {
        return Problem{path, "a frame is an object with its \"hash\" and changed parts"};
    }
    const auto hash = entry.find("hash");
    const std::optional<std::uint64_t> value =
        hash != entry.end() && hash->is_string() ? ParseHex(hash->get<std::string>()) : std::nullopt;
    if (!value)
    {
        return Problem{path + "/hash", "must be 16 lowercase hexadecimal digits"};
    }
    frame.hash = *value;
    for (const auto& [name, part] : entry.items())
    {
        if (name == "hash")
        {
            continue;
        }
        if (!IsKnownPart(name))
        {
            return Problem{path + "/" + name, "is no part of a frame's state"};
        }
        if (part.is_null())
        {
            // The part went away, so later frames must not inherit it; ToJson writes this null.
            parts.erase(name);
        }
        else if (part.is_string())
        {
            parts[name] = part.get<std::string>();
        }
        else
        {
            return Problem{path + "/" + name, "must be the part's value as text, or null"};
        }
    }
    // In digest order, so that a comparison names the part a reader meets first.
    for (const std::string& name : KnownParts())
    {
        if (const auto found = parts.find(name); found != parts.end())
        {
            frame.parts.emplace_back(name, found->second);
        }
    }
    return std::nullopt;
}

// Without this test a misspelt optional key such as "start" would be passed over and the run would
// begin elsewhere. A key that ToJson learns to write must be added to this table.
std::optional<Problem> UnknownKey(const Json& root)
{
    static const char* const known[] = {"format", "version",  "level",      "input", "start",
                                        "facing", "timeStep", "frameCount", "frames"};
    for (const auto& item : root.items())
    {
        const std::string& key = item.key();
        if (std::find_if(std::begin(known), std::end(known),
                         [&key](const char* name) { return key == name; }) == std::end(known))
        {
            return Problem{JsonSyntax::PointerSegment(key), "is no part of a replay"};
        }
    }
    return std::nullopt;
}

// Checks the format tag first, so that a file of another kind gets that answer and not a complaint
// about some key. On a Problem the replay may be partly filled; Read then drops it.
std::optional<Problem> ReadReplay(const Json& root, Replay& replay)
{
    if (!root.is_object() || !root.contains("format") || root.at("format") != Replay::FormatTag)
    {
        return Problem{"",
                       std::string("is not a replay (it has no \"format\": \"") + Replay::FormatTag + "\")"};
    }
    if (std::optional<Problem> problem = UnknownKey(root))
    {
        return problem;
    }
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer() || *version != Replay::FormatVersion)
    {
        return Problem{"/version", "this build reads replays of version " +
                                       std::to_string(Replay::FormatVersion) + ", not " +
                                       (version == root.end() ? std::string("none") : version->dump())};
    }
    if (std::optional<Problem> problem = ReadText(root, "level", replay.level))
    {
        return problem;
    }
    if (std::optional<Problem> problem = ReadText(root, "input", replay.input))
    {
        return problem;
    }
    if (std::optional<Problem> problem = ReadStart(root, replay))
    {
        return problem;
    }
    const auto step = root.find("timeStep");
    if (step == root.end() || !step->is_number() || !(step->get<double>() >= 0.001) ||
        !(step->get<double>() <= 1.0))
    {
        return Problem{"/timeStep", "must be a number of seconds from 0.001 to 1"};
    }
    replay.deltaTime = step->get<float>();
    const auto count = root.find("frameCount");
    if (count == root.end() || !count->is_number_integer() || count->get<std::int64_t>() < 1 ||
        count->get<std::int64_t>() > MaxFrames)
    {
        return Problem{"/frameCount", "must be a whole number from 1 to " + std::to_string(MaxFrames)};
    }
    const auto frames = root.find("frames");
    // The count guards against a list cut short: a frameCount of 3 beside two entries is refused.
    if (frames == root.end() || !frames->is_array() || frames->size() != count->get<size_t>())
    {
        return Problem{"/frames", "must list one entry for each of the " + count->dump() + " frames"};
    }
    // Lives outside the loop because each entry holds only changes against the frame before; the
    // frames must be read in order.
    std::map<std::string, std::string> parts;
    for (size_t index = 0; index < frames->size(); ++index)
    {
        Replay::Frame frame;
        if (std::optional<Problem> problem =
                ReadFrame((*frames)[index], "/frames/" + std::to_string(index), parts, frame))
        {
            return problem;
        }
        replay.frames.push_back(std::move(frame));
    }
    return std::nullopt;
}

// "(none)" stands for a part that is not there: Compare puts it in its answer, and ToJson tests
// for it to find parts that went away.
std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& parts, const std::string& name)
{
    for (const auto& [partName, value] : parts)
    {
        if (partName == name)
        {
            return value;
        }
    }
    return "(none)";
}

/// The first part whose value differs, in the order of the frame's digest and then of the recording.
std::optional<Replay::Difference> Compare(const Replay::Frame& recorded, const StateDigest& now)
{
    // Frame number and time stay 0 in what this returns; Verify fills them in.
    for (const StateDigest::Part& part : now.parts)
    {
        const std::string before = ValueOf(recorded.parts, part.name);
        if (before != part.value)
        {
            return Replay::Difference{0, 0.0, part.name, before, part.value};
        }
    }
    // Reached only when every part of the new digest matched, so what is left to find is a
    // recorded part that the new run no longer has.
    for (const auto& [name, value] : recorded.parts)
    {
        if (now.Find(name) == nullptr)
        {
            return Replay::Difference{0, 0.0, name, value, "(none)"};
        }
    }
    // The texts can agree while the hashes do not: the clock is shown to nine decimals but hashed
    // as a full double.
    if (recorded.hash != now.hash)
    {
        return Replay::Difference{0, 0.0, "hash", StateHasher::ToHex(recorded.hash),
                                  StateHasher::ToHex(now.hash)};
    }
    return std::nullopt;
}

} // namespace

// The setup supplies the paths, the start and the time step. Only the time step is used here; the
// rest is carried into the result, and frames already in the setup are dropped.
Replay Replay::Record(SimRunner& runner, Replay setup, int frameCount)
{
    Replay replay = std::move(setup);
    replay.frames.clear();
    // Hashing has to be on before the first step, since the runner's digest is empty without it.
    runner.SetHashing(true);
    for (int index = 0; index < frameCount; ++index)
    {
        runner.Step(replay.deltaTime);
        Frame frame;
        frame.hash = runner.LastDigest().hash;
        for (const StateDigest::Part& part : runner.LastDigest().parts)
        {
            frame.parts.emplace_back(part.name, part.value);
        }
        replay.frames.push_back(std::move(frame));
    }
    return replay;
}

// Expects a runner that has not been stepped since its level was loaded, because the clock is
// compared too, and does not place the character at start itself. The runner is left at the
// differing frame, or after the last one.
std::optional<Replay::Difference> Replay::Verify(SimRunner& runner) const
{
    runner.SetHashing(true);
    for (size_t index = 0; index < frames.size(); ++index)
    {
        const SimFrame& sample = runner.Step(deltaTime);
        // Every part is compared, not only the hash: a value edited by hand with its hash kept must not pass.
        std::optional<Difference> difference = Compare(frames[index], runner.LastDigest());
        if (!difference)
        {
            continue;
        }
        difference->frame = index + 1;
        difference->time = sample.time;
        return difference;
    }
    return std::nullopt;
}

std::string Replay::StartJson() const
{
    if (!start)
    {
        return "";
    }
    return ", \"start\": [" + FormatExact(start->position.x) + ", " + FormatExact(start->position.y) + ", " +
           FormatExact(start->position.z) + "], \"facing\": " + FormatExact(start->facing);
}

// Floats are written with FormatExact so that a replay read back steps and starts with the same
// values. If "ability" keeps its value over three frames, only the first entry names it.
std::string Replay::ToJson() const
{
    std::string text = std::string("{\"format\": ") + JsonString(FormatTag) +
                       ", \"version\": " + std::to_string(FormatVersion) +
                       ",\n \"level\": " + JsonString(level) + ", \"input\": " + JsonString(input) +
                       StartJson() + ",\n \"timeStep\": " + FormatExact(deltaTime) +
                       ", \"frameCount\": " + std::to_string(frames.size()) + ",\n \"frames\": [\n";
    const std::vector<std::pair<std::string, std::string>>* previous = nullptr;
    for (size_t index = 0; index < frames.size(); ++index)
    {
        const Frame& frame = frames[index];
        text += "  {\"hash\": \"" + StateHasher::ToHex(frame.hash) + "\"";
        for (const auto& [name, value] : frame.parts)
        {
            if (previous == nullptr || ValueOf(*previous, name) != value)
            {
                text += ", " + JsonString(name) + ": " + JsonString(value);
            }
        }
        if (previous != nullptr)
        {
            // A part left out means unchanged, so one that vanished needs an explicit null, or
            // ReadFrame would carry its old value on.
            for (const auto& [name, value] : *previous)
            {
                if (ValueOf(frame.parts, name) == "(none)")
                {
                    text += ", " + JsonString(name) + ": null";
                }
            }
        }
        text += index + 1 < frames.size() ? "},\n" : "}\n";
        previous = &frame.parts;
    }
    return text + " ]}\n";
}

std::optional<Replay> Replay::Read(const std::string& file, std::string& error)
{
    Replay replay;
    error = JsonReader::ReadChecked(file, TextFile::Limit::Replay,
                                    [&replay](const Json& root) { return ReadReplay(root, replay); });
    if (!error.empty())
    {
        return std::nullopt;
    }
    return replay;
}

} // namespace hh
