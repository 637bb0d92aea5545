/*
 * Turns the argument list into a ParsedCommand and runs nothing itself. CommandLine::Parse looks
 * at the first argument and either hands the whole list on as game arguments or picks one parser
 * for the command word. That parser takes its flags and positional arguments, lets ReadOptions
 * gather the "--name value" pairs into a map, and converts the numbers with the small helpers. A
 * fault ends up as a sentence in the command's error; fields may be partly filled by then, so
 * error has to be looked at before anything else. Paths are judged by their form only, and no file
 * is opened here.
 */
#include "Apps/handhold/CommandLine.h"

#include "Apps/handhold/GameOptions.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Net/NetProtocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

namespace hh
{
namespace
{

// At the default 1/60 second a frame this is about 46 hours of simulated time. The usage text
// spells the number out, so the two must change together.
constexpr int MaxFrames = 10'000'000;
/// A frame longer than a second is no frame a game runs (it is almost certainly 60 meant as 1/60); one
/// shorter than a millisecond is no display's, and far shorter ones round to a denormal or zero step.
constexpr double ShortestFrame = 0.001;
constexpr double LongestFrame = 1.0;

// Reads a whole decimal number from 1 to MaxFrames and leaves out untouched on failure, so the
// caller's default survives.
bool ParseFrames(const std::string& text, int& out)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so end must have reached the end of
    // the text: "600x" and "12.5" both parse a number but stop early and are refused. A number too
    // large for int comes back as an error, and empty text does too.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > MaxFrames)
    {
        return false;
    }
    out = value;
    return true;
}

// Reads the length of a frame, within ShortestFrame and LongestFrame inclusive; out changes only
// on success.
bool ParseSeconds(const std::string& text, float& out)
{
    const std::optional<double> value = ParseDecimal(text);
    // The comparisons are written as negated passes so that a NaN, which compares false with
    // everything, would be refused rather than slip through.
    if (!value || !(*value >= ShortestFrame) || !(*value <= LongestFrame))
    {
        return false;
    }
    out = static_cast<float>(*value);
    return true;
}

/// A plain decimal number within the limit either side of zero.
bool ParseNumber(const std::string& text, double limit, float& out)
{
    const std::optional<double> value = ParseDecimal(text);
    // The limit itself is allowed on both sides: with 360, both -360 and 360 pass and 360.5 does
    // not. The negated form turns a NaN away as well.
    if (!value || !(std::abs(*value) <= limit))
    {
        return false;
    }
    out = static_cast<float>(*value);
    return true;
}

/// "X,Y,Z" in metres.
bool ParsePosition(const std::string& text, float (&out)[3])
{
    // Exactly two commas are required. For "1,2,3" first is 1 and second is 3, which gives the
    // pieces "1", "2" and "3"; "1,2" has no second comma and "1,2,3,4" has a third, so both are
    // refused.
    const size_t first = text.find(',');
    const size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos || text.find(',', second + 1) != std::string::npos)
    {
        return false;
    }
    // Stops at the first bad piece, so out may already hold the earlier coordinates when this
    // answers false.
    return ParseNumber(text.substr(0, first), 100000.0, out[0]) &&
           ParseNumber(text.substr(first + 1, second - first - 1), 100000.0, out[1]) &&
           ParseNumber(text.substr(second + 1), 100000.0, out[2]);
}

/// Reads "--name value" pairs; answers an error sentence, or "" when all were known and had values.
std::string ReadOptions(const std::vector<std::string>& arguments, size_t first,
                        const std::vector<std::string_view>& known,
                        std::map<std::string, std::string>& values)
{
    // Each step covers an option and its value, so flags without a value must be taken out of the
    // list beforehand; one left in would be refused or shift the pairing.
    for (size_t index = first; index < arguments.size(); index += 2)
    {
        const std::string& option = arguments[index];
        bool isKnown = false;
        for (std::string_view name : known)
        {
            // Names must match in full: neither a shortened option nor "--name=value" is
            // recognised.
            isKnown = isKnown || option == name;
        }
        if (!isKnown)
        {
            return option.starts_with("--") ? "unknown option " + option
                                            : "unexpected argument \"" + option + "\"";
        }
        // An empty value is as good as none: it would name no file or server, and be taken silently.
        if (index + 1 >= arguments.size() || arguments[index + 1].empty() ||
            arguments[index + 1].starts_with("--"))
        {
            // Only a double dash marks a missing value, so negative numbers such as "--facing -90"
            // still get through.
            return option + " needs a value";
        }
        // emplace keeps the first value and reports false when the option is already in the map,
        // which is how a repeat is noticed.
        if (!values.emplace(option, arguments[index + 1]).second)
        {
            return option + " is given twice";
        }
    }
    return "";
}

// Reads the options of `sim`, which has two forms: with --course the level and the script are
// optional, without it both are required. The checks run in order and the first failure is the one
// reported.
ParsedCommand ParseSim(const std::vector<std::string>& arguments)
{
    ParsedCommand command;
    command.kind = ParsedCommand::Kind::Sim;
    std::map<std::string, std::string> values;
    // The options without a value.
    std::vector<std::string> options = arguments;
    // The flags are pulled out of a copy of the list so that ReadOptions sees only pairs: "sim
    // --hash --level a" becomes "sim --level a". The second half of each pair points straight into
    // command, so storing through it sets the field.
    for (auto [flag, set] :
         {std::pair{"--hash", &command.sim.hash}, std::pair{"--timing", &command.sim.timing}})
    {
        // The search skips the command word. Stepping past it needs a non-empty list, which holds
        // because Parse chooses this function by the first argument.
        const auto found = std::find(options.begin() + 1, options.end(), flag);
        *set = found != options.end();
        if (*set)
        {
            // One occurrence is removed; a repeated flag stays in the list and ReadOptions turns
            // it away.
            options.erase(found);
        }
    }
    command.error = ReadOptions(options, 1,
                                {"--level", "--input", "--frames", "--dt", "--trace", "--server", "--mode",
                                 "--course", "--data-dir", "--record"},
                                values);
    if (!command.error.empty())
    {
        return command;
    }
    // ReadOptions refuses empty values, so from here on an empty string can only mean that the
    // option was not given.
    command.sim.course = values.contains("--course") ? values["--course"] : "";
    // Kept apart from the number, because frames holds a usable default either way and can't show
    // whether the user chose it.
    command.sim.framesGiven = values.contains("--frames");
    command.sim.record = values.contains("--record") ? values["--record"] : "";
    if (!command.sim.record.empty() && command.sim.course.empty())
    {
        command.error = "--record needs --course: it writes the record of a course run";
        return command;
    }
    // A course run is offline, so options that pick a game or a server contradict it, and so do
    // those that concern the trace. They are refused rather than ignored.
    if (!command.sim.course.empty() && (values.contains("--trace") || values.contains("--mode") ||
                                        values.contains("--server") || command.sim.hash))
    {
        command.error =
            "--course plays offline and writes no trace: it takes no --trace, --hash, --mode or --server";
        return command;
    }
    if (command.sim.course.empty() && (!values.contains("--level") || !values.contains("--input")))
    {
        // Names one missing option at a time: --level if that is absent, otherwise --input.
        command.error =
            std::string("sim needs ") + (values.contains("--level") ? "--input SCRIPT" : "--level FILE");
        return command;
    }
    command.sim.level = values.contains("--level") ? values["--level"] : "";
    command.sim.input = values.contains("--input") ? values["--input"] : "";
    command.sim.trace = values.contains("--trace") ? values["--trace"] : "";
    command.sim.server = values.contains("--server") ? values["--server"] : "";
    command.sim.mode = values.contains("--mode") ? values["--mode"] : "";
    command.sim.dataDir = values.contains("--data-dir") ? values["--data-dir"] : "";
    // An empty mode passes, as it stands for no --mode at all. The comparison is exact, so
    // "Offline" is refused.
    if (!command.sim.mode.empty() && command.sim.mode != "offline" && command.sim.mode != "random" &&
        command.sim.mode != "creative")
    {
        command.error = "--mode must be offline, random or creative, not \"" + command.sim.mode + "\"";
        return command;
    }
    // The number is converted only when the option is present, so the default in command.sim stays
    // otherwise. Being one chain, a bad --frames is reported before a bad --dt is looked at.
    if (values.contains("--frames") && !ParseFrames(values["--frames"], command.sim.frames))
    {
        command.error = "--frames must be a whole number from 1 to " + std::to_string(MaxFrames) +
                        ", not \"" + values["--frames"] + "\"";
    }
    else if (values.contains("--dt") && !ParseSeconds(values["--dt"], command.sim.deltaTime))
    {
        command.error = "--dt must be a number of seconds from 0.001 to 1, not \"" + values["--dt"] + "\"";
    }
    return command;
}

/// `replay record LEVEL INPUT OUT [--frames N] [--dt SECONDS]` and `replay verify FILE`.
ParsedCommand ParseReplay(const std::vector<std::string>& arguments)
{
    ParsedCommand command;
    // A bare "replay" gives an empty verb, which falls through to the message asking for record or
    // verify.
    const std::string verb = arguments.size() > 1 ? arguments[1] : "";
    // Checks the bounds before the text, so it can be asked about positions past the end of the
    // list. Anything starting with "--" is taken for an option that stands where a path should be.
    auto isPath = [&arguments](size_t index)
    { return index < arguments.size() && !arguments[index].empty() && !arguments[index].starts_with("--"); };
    if (verb == "verify")
    {
        command.kind = ParsedCommand::Kind::ReplayVerify;
        // The exact count leaves no room for options: the command word, the verb and one file.
        if (arguments.size() != 3 || !isPath(2))
        {
            command.error = "replay verify needs exactly one replay file";
            return command;
        }
        command.replay.file = arguments[2];
        return command;
    }
    if (verb != "record")
    {
        command.error = "replay needs record or verify, not \"" + verb + "\"";
        return command;
    }
    // Set before the paths are checked, so that a failure from here on still carries the kind of
    // command it belongs to.
    command.kind = ParsedCommand::Kind::ReplayRecord;
    if (!isPath(2) || !isPath(3) || !isPath(4))
    {
        command.error = "replay record needs a level, an input script and the replay file to write";
        return command;
    }
    command.replay.level = arguments[2];
    command.replay.input = arguments[3];
    command.replay.file = arguments[4];
    std::map<std::string, std::string> values;
    // The pairs begin at index 5, after "replay", "record" and the three paths, so the options of
    // this command can't stand before the paths.
    command.error = ReadOptions(arguments, 5, {"--frames", "--dt", "--at", "--facing"}, values);
    if (!command.error.empty())
    {
        return command;
    }
    if (values.contains("--frames") && !ParseFrames(values["--frames"], command.replay.frames))
    {
        command.error = "--frames must be a whole number from 1 to " + std::to_string(MaxFrames) +
                        ", not \"" + values["--frames"] + "\"";
    }
    else if (values.contains("--dt") && !ParseSeconds(values["--dt"], command.replay.deltaTime))
    {
        command.error = "--dt must be a number of seconds from 0.001 to 1, not \"" + values["--dt"] + "\"";
    }
    else if (values.contains("--facing") && !values.contains("--at"))
    {
        // A facing only has meaning for a character that is being placed. This is tested before
        // either value is converted, so a lone --facing gets this message even if its number is
        // bad too.
        command.error = "--facing needs --at X,Y,Z";
    }
    else if (values.contains("--at") && !ParsePosition(values["--at"], command.replay.at))
    {
        command.error = "--at must be X,Y,Z in metres, each within 100000, not \"" + values["--at"] + "\"";
    }
    else if (values.contains("--facing") && !ParseNumber(values["--facing"], 360.0, command.replay.facing))
    {
        command.error = "--facing must be degrees from -360 to 360, not \"" + values["--facing"] + "\"";
    }
    // "0,0,0" is a valid place, so the coordinates alone can't tell whether one was asked for.
    command.replay.placed = values.contains("--at");
    return command;
}

// Walks the arguments one by one instead of using ReadOptions, since --reach takes no value and
// the file may stand before, between or after the options.
ParsedCommand ParseCheckLevel(const std::vector<std::string>& arguments)
{
    ParsedCommand command;
    command.kind = ParsedCommand::Kind::CheckLevel;
    std::vector<std::string> files;
    for (size_t index = 1; index < arguments.size(); ++index)
    {
        const std::string& argument = arguments[index];
        if (argument == "--reach")
        {
            command.reach = true;
        }
        else if (argument == "--picture" && index + 1 < arguments.size() && !arguments[index + 1].empty())
        {
            // The increment consumes the file name so that the loop does not also count it as the
            // level file. A --picture at the very end, or with an empty value, misses this branch
            // and is reported by the "--" branch below.
            command.reachPicture = arguments[++index];
        }
        else if (argument.empty())
        {
            command.error = "check-level needs exactly one level or template file";
            return command;
        }
        else if (argument.starts_with("--"))
        {
            command.error = "check-level does not know \"" + argument + "\" (--reach, --picture FILE)";
            return command;
        }
        else
        {
            // Files are collected rather than stored at once, so that two of them can be told from
            // one.
            files.push_back(argument);
        }
    }
    if (files.size() != 1)
    {
        command.error = "check-level needs exactly one level or template file";
    }
    else if (!command.reachPicture.empty() && !command.reach)
    {
        // Tested after the loop because the order is free: "--picture a.png --reach" is as good as
        // the other way round.
        command.error = "check-level --picture FILE goes with --reach";
    }
    else
    {
        command.levelFile = files.front();
    }
    return command;
}

/// `record submit FILE --server HOST:PORT [--name NAME]`.
ParsedCommand ParseRecord(const std::vector<std::string>& arguments)
{
    ParsedCommand command;
    command.kind = ParsedCommand::Kind::RecordSubmit;
    // The size is tested first, so a bare "record" never reads arguments[1].
    if (arguments.size() < 2 || arguments[1] != "submit")
    {
        command.error = "record needs submit";
        return command;
    }
    if (arguments.size() < 3 || arguments[2].empty() || arguments[2].starts_with("--"))
    {
        command.error = "record submit needs the record file";
        return command;
    }
    command.submit.file = arguments[2];
    std::map<std::string, std::string> values;
    // The pairs start after "record", "submit" and the file.
    command.error = ReadOptions(arguments, 3, {"--server", "--name"}, values);
    if (!command.error.empty())
    {
        return command;
    }
    if (!values.contains("--server"))
    {
        command.error = "record submit needs --server HOST:PORT";
        return command;
    }
    command.submit.server = values["--server"];
    if (values.contains("--name"))
    {
        // Without --name the player name keeps the default that the command starts with.
        command.submit.playerName = values["--name"];
    }
    // size() counts bytes, not letters: in UTF-8 an "é" takes two, so a name of accented letters
    // reaches the limit sooner than its length suggests.
    if (command.submit.playerName.size() > NetProtocol::MaxNameBytes)
    {
        command.error = "--name must be at most " + std::to_string(NetProtocol::MaxNameBytes) + " bytes";
    }
    return command;
}

} // namespace

// The first argument alone decides who reads the rest. The parsers get the full list, command word
// included, and so count their positions from index 1.
ParsedCommand CommandLine::Parse(const std::vector<std::string>& arguments)
{
    // No arguments, or a first one starting with "--", means the game itself, and its options are
    // passed on unchecked. "--help" is held back so that it reaches the help branch below.
    if (arguments.empty() || (arguments.front().starts_with("--") && arguments.front() != "--help"))
    {
        ParsedCommand game;
        game.gameArguments = arguments;
        return game;
    }
    const std::string& word = arguments.front();
    if (word == "sim")
    {
        return ParseSim(arguments);
    }
    if (word == "check-level")
    {
        return ParseCheckLevel(arguments);
    }
    if (word == "replay")
    {
        return ParseReplay(arguments);
    }
    if (word == "record")
    {
        return ParseRecord(arguments);
    }
    ParsedCommand command;
    // Help serves both for a request and for an unknown word; the error is empty in the first case
    // and names the word in the second. Arguments after "help" are not looked at.
    command.kind = ParsedCommand::Kind::Help;
    if (word != "help" && word != "--help")
    {
        command.error = "unknown command \"" + word + "\"";
    }
    return command;
}

// The short form, one entry per way of calling the program. Usage puts it at the top of the full
// text, so a new option has to be added here and described there.
std::string CommandLine::Synopsis()
{
    return "usage: handhold [game options]\n"
           "       handhold sim --level FILE --input SCRIPT [--frames N] [--dt SECONDS] [--trace FILE]\n"
           "                    [--hash] [--mode offline|random|creative] [--server HOST:PORT]\n"
           "                    [--data-dir DIR] [--timing]\n"
           "       handhold sim --course NAME [--level FILE] [--input SCRIPT] [--frames N] [--dt SECONDS]\n"
           "                    [--record FILE]\n"
           "       handhold check-level [--reach [--picture PNG]] FILE\n"
           "       handhold replay record LEVEL SCRIPT OUT [--frames N] [--dt SECONDS] [--at X,Y,Z]\n"
           "                              [--facing DEGREES]\n"
           "       handhold replay verify FILE\n"
           "       handhold record submit FILE --server HOST:PORT [--name NAME]\n"
           "       handhold help | --help\n";
}

std::string CommandLine::Usage()
{
    // The limits and defaults below are written out by hand and not taken from the constants, so a
    // change to MaxFrames, the frame length range, the position limit or NetProtocol::MaxNameBytes
    // needs the same change here. Only the game's own options come from elsewhere, through
    // GameOptions::Usage.
    return Synopsis() +
           "\n"
           "The game (no command word):\n" +
           GameOptions::Usage() +
           "\n"
           "  sim          runs a level headless with scripted input, prints what the character did and\n"
           "               writes a per-frame trace as JSON lines; with --mode the level's network manager\n"
           "               starts that game, and an online run keeps to real time so that it can play with\n"
           "               other clients. Unless given --data-dir it starts from the default preferences, "
           "in\n"
           "               memory, and writes none.\n"
           "    --level FILE        the level\n"
           "    --input SCRIPT      the input script\n"
           "    --frames N          frames to run, from 1 to 10000000 (600)\n"
           "    --dt SECONDS        seconds a frame, from 0.001 to 1 (1/60)\n"
           "    --trace FILE        writes the per-frame trace there\n"
           "    --hash              puts each frame's state hash into the trace\n"
           "    --mode offline|random|creative\n"
           "                        the game the level's network manager starts (none unless given)\n"
           "    --server HOST:PORT  the room server, a port from 1 to 65535 (the stored settings' unless\n"
           "                        given)\n"
           "    --data-dir DIR      reads and writes the preferences in DIR\n"
           "    --timing            prints the simulation's wall-clock time a frame (the level's loading\n"
           "                        left out)\n"
           "    --course NAME       times a scripted run of a course (the park's, and the course's own\n"
           "                        route, unless told otherwise) and prints its time and medal\n"
           "    --record FILE       with --course: writes the finished run's record there (a ghost file)\n"
           "  check-level  loads a level or template file and prints every problem in it, or \"ok\"\n"
           "    --reach             also works out where a player can get to from the spawn points and "
           "warns\n"
           "                        about tutorial points, course gates, ledges and spawns that fail\n"
           "    --picture PNG       with --reach: writes the level seen from above, coloured by reach\n"
           "  replay       record: runs a level with a script and writes every frame's state hash to OUT\n"
           "               (never one of its inputs); verify: runs a replay or a course run's record again "
           "and\n"
           "               names the first frame and part that differ. Both start from the default "
           "preferences.\n"
           "    --frames N          frames to record, from 1 to 10000000 (a second past the script's end)\n"
           "    --dt SECONDS        seconds a frame, from 0.001 to 1 (1/60)\n"
           "    --at X,Y,Z          puts the character there first, metres, each within 100000\n"
           "    --facing DEGREES    with --at: its facing about +Y, from -360 to 360 (0 is north)\n"
           "  record       submit: sends a course run's record to a room server's leaderboard, which plays "
           "it\n"
           "               again before it counts, and prints the verdict\n"
           "    --server HOST:PORT  the room server's ENet address\n"
           "    --name NAME         the name on the board, at most 64 bytes (Scripted Runner)\n"
           "  help         prints this\n";
}

} // namespace hh
