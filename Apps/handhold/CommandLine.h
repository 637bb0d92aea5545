#pragma once

#include "Apps/handhold/RecordSubmitCommand.h"

#include <string>
#include <vector>

namespace hh
{

/// `handhold sim` options.
struct SimArguments
{
    std::string level;
    std::string input;
    /// Where to write the per-frame trace; empty for none.
    std::string trace;
    int frames = 600;
    /// Seconds per frame.
    float deltaTime = 1.0f / 60.0f;
    /// The room server ("HOST:PORT"); empty: the stored settings.
    std::string server;
    /// Whether every trace line carries the frame's state hash (`--hash`).
    bool hash = false;
    /// Whether the run prints its frames' wall-clock cost (`--timing`).
    bool timing = false;
    /// "offline", "random" or "creative": the game mode the level's network manager starts; empty: none.
    std::string mode;
    /// The course (by name) whose scripted run is timed (`--course`); empty: a plain run. With a course the
    /// level defaults to the park, the script to the course's route, the frames to the script's length
    /// and a little more (`framesGiven` says whether --frames was).
    std::string course;
    bool framesGiven = false;
    /// Where a course run that finishes writes its record (`--record`, a ghost file); empty: nowhere.
    std::string record;
    /// The folder of the preferences the run reads and writes; empty: none, the run starts from the defaults
    /// in memory, so that it does not depend on (nor change) the user's.
    std::string dataDir;
};

/// `handhold replay record` and `handhold replay verify` options.
struct ReplayArguments
{
    std::string level;
    std::string input;
    /// The replay file written by `record`, read by `verify`.
    std::string file;
    /// Frames to record; 0: up to a second past the script's last step.
    int frames = 0;
    float deltaTime = 1.0f / 60.0f;
    /// `--at X,Y,Z`: where the character is put before the first frame.
    bool placed = false;
    float at[3] = {0.0f, 0.0f, 0.0f};
    /// `--facing DEGREES` about +Y, 0 north, with `--at`.
    float facing = 0.0f;
};

/// The command a command line asks for, with its options, or a usage error.
struct ParsedCommand
{
    enum class Kind
    {
        /// No command word: the game itself, with whatever options it takes.
        Game,
        Sim,
        CheckLevel,
        ReplayRecord,
        ReplayVerify,
        RecordSubmit,
        Help
    };

    Kind kind = Kind::Game;
    SimArguments sim;
    ReplayArguments replay;
    RecordSubmitArguments submit;
    /// `check-level` file.
    std::string levelFile;
    /// `check-level --reach`: also the reach check, and where its picture goes ("" for none).
    bool reach = false;
    std::string reachPicture;
    /// Everything after the program name, for the game.
    std::vector<std::string> gameArguments;
    /// Set when the arguments are wrong: a sentence saying what is wrong.
    std::string error;
};

/// Reads handhold's command line: `sim`, `check-level`, `replay`, `record`, `help`, or (no command word) the
/// game.
class CommandLine
{
public:
    /// Arguments without the program name.
    static ParsedCommand Parse(const std::vector<std::string>& arguments);
    /// The forms of the command line, one per line.
    static std::string Synopsis();
    /// The synopsis and what each command does.
    static std::string Usage();
};

} // namespace hh
