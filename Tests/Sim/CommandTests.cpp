/*
 * Tests the command-line tool in two stages: how the parser turns a list of words into a command,
 * and what the check-level and sim commands print and return when called directly. The command
 * functions write to string streams, so exit codes and text are compared without starting a
 * process. Tests that need special geometry or faulty assets write JSON into a folder under the
 * system's temp directory, run the check on it and then remove the folder. Many of them count the
 * output lines as well as searching for phrases, so a surplus or lost message fails even when the
 * expected wording is present.
 */
#include "Apps/handhold/CheckLevelCommand.h"
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/GameOptions.h"
#include "Apps/handhold/SimCommand.h"
#include "SimFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace hh::simtest
{
namespace
{

// A command line that must be refused, together with how its refusal must begin.
struct BadArguments
{
    // Becomes part of the GoogleTest case name, so it must be unique in the table and made of
    // letters and digits, without spaces or dashes.
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const BadArguments& row, std::ostream* out) { *out << row.name; }
    // The words after the program's own name, so the command word, if there is one, comes first.
    std::vector<std::string> arguments;
    // Only the start of the message: a row can stop before wording that it does not want to pin
    // down.
    const char* error;
};

// The less obvious rows sit just past a limit. A frame time of 60 is a rate mistaken for seconds;
// 1e-40 fits a float only as a denormal; 1e-300 is above zero as a double but becomes 0 as a
// float; nan compares false with both ends of a range, so a test for "too small or too large"
// alone would let it pass. The long name has 65 bytes against a limit of 64. An empty string
// counts as a missing value, not as a value that happens to be empty.
const BadArguments BadArgumentCases[] = {
    {"UnknownCommand", {"simulate"}, "unknown command \"simulate\""},
    {"SimWithoutInput", {"sim", "--level", "a.json"}, "sim needs --input SCRIPT"},
    {"SimWithoutLevel", {"sim", "--input", "a.json"}, "sim needs --level FILE"},
    {"OptionWithoutValue", {"sim", "--level", "a.json", "--input"}, "--input needs a value"},
    {"OptionGivenTwice", {"sim", "--level", "a", "--level", "b", "--input", "c"}, "--level is given twice"},
    {"UnknownOption", {"sim", "--level", "a", "--input", "b", "--fps", "30"}, "unknown option --fps"},
    {"StrayArgument", {"sim", "a.json"}, "unexpected argument \"a.json\""},
    {"FramesNotANumber",
     {"sim", "--level", "a", "--input", "b", "--frames", "lots"},
     "--frames must be a whole number"},
    {"FramesZero",
     {"sim", "--level", "a", "--input", "b", "--frames", "0"},
     "--frames must be a whole number"},
    {"FrameTimeInFramesPerSecond",
     {"sim", "--level", "a", "--input", "b", "--dt", "60"},
     "--dt must be a number"},
    {"FrameTimeNegative", {"sim", "--level", "a", "--input", "b", "--dt", "-0.01"}, "--dt must be a number"},
    {"FrameTimeThatIsADenormalFloat",
     {"sim", "--level", "a", "--input", "b", "--dt", "1e-40"},
     "--dt must be a number of seconds from 0.001 to 1"},
    {"FrameTimeThatRoundsToZero",
     {"sim", "--level", "a", "--input", "b", "--dt", "1e-300"},
     "--dt must be a number of seconds from 0.001 to 1"},
    {"FrameTimeNotANumber",
     {"sim", "--level", "a", "--input", "b", "--dt", "nan"},
     "--dt must be a number of seconds from 0.001"},
    {"FramesBeyondTheLimit",
     {"sim", "--level", "a", "--input", "b", "--frames", "99999999999"},
     "--frames must be a whole number from 1 to"},
    {"CourseWithATrace",
     {"sim", "--course", "First Steps", "--trace", "t.jsonl"},
     "--course plays offline and writes no trace"},
    {"CourseWithoutAName", {"sim", "--course", ""}, "--course needs a value"},
    {"EmptyTraceFile", {"sim", "--level", "a", "--input", "b", "--trace", ""}, "--trace needs a value"},
    {"EmptyServer", {"sim", "--level", "a", "--input", "b", "--server", ""}, "--server needs a value"},
    {"EmptyLevel", {"sim", "--level", "", "--input", "b"}, "--level needs a value"},
    {"EmptyReplayOutput", {"replay", "record", "a", "b", ""}, "replay record needs a level"},
    {"EmptyReplayFile", {"replay", "verify", ""}, "replay verify needs exactly one"},
    {"EmptyLevelToCheck", {"check-level", ""}, "check-level needs exactly one"},
    {"CheckLevelWithoutFile", {"check-level"}, "check-level needs exactly one"},
    {"CheckLevelWithTwoFiles", {"check-level", "a", "b"}, "check-level needs exactly one"},
    {"RecordWithoutSubmit", {"record", "send", "r.json"}, "record needs submit"},
    {"RecordSubmitWithoutFile",
     {"record", "submit", "--server", "h:1"},
     "record submit needs the record file"},
    {"RecordSubmitWithoutServer", {"record", "submit", "r.json"}, "record submit needs --server HOST:PORT"},
    {"RecordSubmitWithEmptyName",
     {"record", "submit", "r.json", "--server", "h:1", "--name", ""},
     "--name needs a value"},
    {"RecordSubmitWithALongName",
     {"record", "submit", "r.json", "--server", "h:1", "--name", std::string(65, 'x')},
     "--name must be at most 64 bytes"},
};

// Holds no state; it ties the row type to the parameterised test.
class BadCommandLine : public testing::TestWithParam<BadArguments>
{
};

TEST_P(BadCommandLine, IsAUsageErrorSayingWhatIsWrong)
{
    const ParsedCommand command = CommandLine::Parse(GetParam().arguments);

    // Searching backwards from position 0 can match only at position 0, so this is a "starts with"
    // test. A command line that is wrongly accepted leaves the error empty, which gives npos and
    // fails too.
    EXPECT_EQ(command.error.rfind(GetParam().error, 0), 0u) << command.error;
}

// Without the naming function GoogleTest would number the cases, and a failure would have to be
// counted out in the table.
INSTANTIATE_TEST_SUITE_P(Table, BadCommandLine, testing::ValuesIn(BadArgumentCases),
                         [](const testing::TestParamInfo<BadArguments>& caseInfo)
                         { return std::string(caseInfo.param.name); });

TEST(CommandLine, ReadsARecordToSubmitWithItsServerAndName)
{
    // The name comes before the server here, the reverse of the table's rows, so the order of the
    // options must not matter.
    const ParsedCommand named =
        CommandLine::Parse({"record", "submit", "run.json", "--name", "Ada", "--server", "127.0.0.1:5055"});
    // Asserted rather than expected: after a parse error the fields below would only add
    // misleading failures.
    ASSERT_TRUE(named.error.empty()) << named.error;
    EXPECT_EQ(named.kind, ParsedCommand::Kind::RecordSubmit);
    EXPECT_EQ(named.submit.file, "run.json");
    EXPECT_EQ(named.submit.server, "127.0.0.1:5055");
    EXPECT_EQ(named.submit.playerName, "Ada");
    // Leaving out --name is allowed and gives this default, unlike an empty --name, which the
    // table above expects to be refused.
    EXPECT_EQ(CommandLine::Parse({"record", "submit", "run.json", "--server", "h:1"}).submit.playerName,
              "Scripted Runner");
}

TEST(CommandLine, ReadsTheSimOptionsAndLeavesEverythingElseToTheGame)
{
    // The options are deliberately out of their usual order, with --frames ahead of the files.
    const ParsedCommand sim = CommandLine::Parse({"sim", "--frames", "90", "--level", "l.json", "--dt",
                                                  "0.02", "--input", "i.json", "--trace", "t.jsonl"});
    ASSERT_TRUE(sim.error.empty()) << sim.error;
    EXPECT_EQ(sim.kind, ParsedCommand::Kind::Sim);
    EXPECT_EQ(sim.sim.level, "l.json");
    EXPECT_EQ(sim.sim.input, "i.json");
    EXPECT_EQ(sim.sim.trace, "t.jsonl");
    EXPECT_EQ(sim.sim.frames, 90);
    EXPECT_FLOAT_EQ(sim.sim.deltaTime, 0.02f);

    // With only the two files given, the defaults come to 600 frames of 1/60 s, or 10 seconds of
    // play.
    const ParsedCommand defaults = CommandLine::Parse({"sim", "--level", "l.json", "--input", "i.json"});
    EXPECT_EQ(defaults.sim.frames, 600);
    EXPECT_FLOAT_EQ(defaults.sim.deltaTime, 1.0f / 60.0f);
    EXPECT_FALSE(defaults.sim.timing);
    // --timing stands alone. Were it to take a value, it would swallow "--level" and the parse
    // would go wrong.
    EXPECT_TRUE(CommandLine::Parse({"sim", "--timing", "--level", "l", "--input", "i"}).sim.timing);

    // The first word is an option and not a command, so all three words are handed on unread for
    // the game's own parser. No words at all also means the game.
    const ParsedCommand game = CommandLine::Parse({"--headless", "--frames", "10"});
    EXPECT_EQ(game.kind, ParsedCommand::Kind::Game);
    EXPECT_EQ(game.gameArguments.size(), 3u);
    EXPECT_EQ(CommandLine::Parse({}).kind, ParsedCommand::Kind::Game);
}

TEST(CheckLevelCommand, PrintsOkOrEveryErrorWithAnExitCode)
{
    std::ostringstream good;
    EXPECT_EQ(RunCheckLevelCommand(DataFile("EngineOnlyLevel.json"), good), 0);
    EXPECT_EQ(good.str(), "ok\n");

    std::ostringstream bad;
    // Exit code 1 means that the level has errors; the warnings tested further down leave the code
    // at 0.
    EXPECT_EQ(RunCheckLevelCommand(DataFile("BrokenLevel.json"), bad), 1);
    const std::string text = bad.str();
    // The count pins the whole output, so a check that stopped after its first message would fail
    // here even though the message below is found.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find("BrokenLevel.json: /objects/0/layer: unknown layer \"Grund\""), std::string::npos)
        << text;
}

TEST(CheckLevelCommand, WarnsAboutEveryLedgeMadeOfFlushCollidersNamingThemAndStillPasses)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hh_check_level_flush";
    // Opening a file for writing does not create its folder, so this has to come first.
    std::filesystem::create_directories(folder);
    // Two boxes laid end to end with one front face and one top: a seam. Beside them, boxes 5 cm apart, a
    // box 10 cm lower, and a box turned a quarter turn that meets its neighbour end to end: a second seam.
    const char* box = R"({"type": "BoxCollider", "size": [2, 3, 1], "center": [0, -1.5, 0.5]})";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the command reads it. The box's centre offset puts an object's position at the middle
    // of its top front edge: West covers x from -2 to 0 and East from 0 to 2, so they meet at (0,
    // 3, 0). Lower continues East at x = 2 but its top is at 2.9. Turned's quarter turn swaps its
    // x and z sizes, so it covers x from -1 to 1 and meets Beside there.
    std::ofstream(folder / "Flush.json")
        << R"({"objects": [)"
        << R"({"name": "West", "layer": "Climbable", "position": [-1, 3, 0], "components": [)" << box << "]},"
        << R"({"name": "East", "layer": "Climbable", "position": [1, 3, 0], "components": [)" << box << "]},"
        << R"({"name": "Apart", "layer": "Climbable", "position": [5.05, 3, 0], "components": [)" << box
        << "]},"
        << R"({"name": "Lower", "layer": "Climbable", "position": [3, 2.9, 0], "components": [)" << box
        << "]},"
        << R"({"name": "Group", "position": [0, 0, 10], "components": []},)"
        << R"({"name": "Turned", "parent": "Group", "layer": "Ledge", "position": [0, 3, 0], "rotation": [0, 90, 0],)"
        << R"( "components": [{"type": "BoxCollider", "size": [1, 3, 2], "center": [-0.5, -1.5, 0]}]},)"
        << R"({"name": "Beside", "parent": "Group", "layer": "Ledge", "position": [2, 3, 0], "components": [)"
        << box << "]}]}";

    std::ostringstream out;
    EXPECT_EQ(RunCheckLevelCommand((folder / "Flush.json").string(), out), 0);

    const std::string text = out.str();
    // Two seams and the closing "ok" make three lines; a warning for Apart or Lower would make a
    // fourth.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("ledge made of flush colliders 'West' and 'East' at (0.00, 3.00, 0.00)"),
              std::string::npos)
        << text;
    // Objects under a parent are named by their path, which tells apart children that share a
    // name.
    EXPECT_NE(text.find("'Group/Turned' and 'Group/Beside'"), std::string::npos) << text;
    EXPECT_EQ(text.find("Apart"), std::string::npos) << text;
    EXPECT_EQ(text.find("Lower"), std::string::npos) << text;
    // The verdict comes last, after the warnings, and is still "ok" because a warning does not
    // fail the level.
    EXPECT_EQ(text.substr(text.size() - 3), "ok\n");
    // A failed EXPECT does not leave the test, so the folder is removed in that case too. An
    // ASSERT placed above would return early and leave it behind.
    std::filesystem::remove_all(folder);
}

TEST(CheckLevelCommand, WarnsAboutALadderWhoseTopLimitCannotClimbOffAndStillPasses)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hh_check_level_ladder";
    std::filesystem::create_directories(folder);
    // Two ladders up a 3 m tower, both to be climbed off: one whose top limit is 0.85 m above the top (the
    // climber's feet end up 0.95 m below it) and one whose top limit is 2 m above it (the feet at the top's
    // height: nothing to climb onto); and one up a 6 m wall whose top is out of reach.
    const auto ladder = [](const std::string& name, float x, float topLimit)
    {
        // The three ladders have children with the same names, so the references need the ladder's
        // name in front to reach the right Frame, Top and Bottom.
        const std::string path = name + "/";
        // The ladder's origin is at its middle, 1.5 m up, so the limit's world height is turned
        // into a local one by taking off 1.5: a top limit of 5.0 is written as 3.5. The text ends
        // without a comma; the caller puts one between ladders.
        return R"({"name": ")" + name + R"(", "layer": "Ladder", "position": [)" + std::to_string(x) +
               R"(, 1.5, 0.95], "components": [{"type": "BoxCollider", "size": [0.6, 3, 0.1]},)" +
               R"({"type": "Ladder", "canClimbOnTop": true, "climbDirection": ")" + path +
               R"(Frame", "topLimit": ")" + path + R"(Top", "bottomLimit": ")" + path + R"(Bottom"}]},)" +
               R"({"name": "Frame", "parent": ")" + name +
               R"(", "position": [0, -1.5, -0.08], "rotation": [0, 180, 0]},)" +
               R"({"name": "Top", "parent": ")" + name + R"(", "position": [0, )" +
               std::to_string(topLimit - 1.5f) + R"(, 0]},)" + R"({"name": "Bottom", "parent": ")" + name +
               R"(", "position": [0, -1.5, 0]})";
    };
    // The tower's front face is at z = 1 and its top at y = 3. The ladders are 0.1 m deep and
    // centred on z = 0.95, so their backs touch that face.
    std::ofstream(folder / "Ladders.json")
        << R"({"objects": [)"
        << R"({"name": "Tower", "position": [0, 0, 3], "components": [)"
        << R"({"type": "BoxCollider", "size": [6, 3, 4], "center": [0, 1.5, 0]}]},)"
        << R"({"name": "Wall", "position": [10, 0, 3], "components": [)"
        << R"({"type": "BoxCollider", "size": [4, 6, 4], "center": [0, 3, 0]}]},)"
        << ladder("Fine", -1.5f, 3.85f) << "," << ladder("Too High", 1.5f, 5.0f) << ","
        << ladder("Wall Ladder", 10.0f, 3.85f) << "]}";

    std::ostringstream out;
    EXPECT_EQ(RunCheckLevelCommand((folder / "Ladders.json").string(), out), 0);

    const std::string text = out.str();
    // One warning for each of the two unusable ladders, then "ok".
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    // The height in the message is in world space: the ladder's 1.5 plus the local 3.5 gives 5.00.
    EXPECT_NE(
        text.find(
            "warning: ladder 'Too High' may be climbed off over its top, but from its top limit (5.00 m)"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("warning: ladder 'Wall Ladder'"), std::string::npos) << text;
    // Searched with its quotes, as the warnings write names, so that other text containing the
    // word cannot match.
    EXPECT_EQ(text.find("'Fine'"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 3), "ok\n");
    std::filesystem::remove_all(folder);
}

TEST(CheckLevelCommand, WarnsAboutFlushCollidersThatOverlapOrAreTurnedAnyWay)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hh_check_level_overlap";
    std::filesystem::create_directories(folder);
    // Two boxes overlapping by 0.2 m; two overlapping by 0.1 m in a group turned 30 degrees; a box laid on
    // its side (rolled a quarter turn) continuing an upright one; a short box continuing a 10 m one, far from
    // the long one's middle.
    const char* box = R"({"type": "BoxCollider", "size": [2, 3, 1], "center": [0, -1.5, 0.5]})";
    // East covers x from -0.2 to 1.8 and so runs 0.2 m into West, which ends at 0. OnItsSide is 3
    // by 2 before its roll and 2 wide by 3 high after it, covering x from 21 to 23 with its top at
    // 3, level with Upright, which ends at 21. Long covers 45 to 55 and Short 55 to 57, so their
    // seam is 5 m from Long's middle.
    std::ofstream(folder / "Overlap.json")
        << R"({"objects": [)"
        << R"({"name": "West", "layer": "Climbable", "position": [-1, 3, 0], "components": [)" << box << "]},"
        << R"({"name": "East", "layer": "Climbable", "position": [0.8, 3, 0], "components": [)" << box
        << "]},"
        << R"({"name": "Turned", "position": [0, 0, 10], "rotation": [0, 30, 0], "components": []},)"
        << R"({"name": "Left", "parent": "Turned", "layer": "Climbable", "position": [-1, 3, 0], "components": [)"
        << box << "]},"
        << R"({"name": "Right", "parent": "Turned", "layer": "Climbable", "position": [0.9, 3, 0], "components": [)"
        << box << "]},"
        << R"({"name": "Upright", "layer": "Climbable", "position": [20, 3, 0], "components": [)" << box
        << "]},"
        << R"({"name": "OnItsSide", "layer": "Ledge", "position": [22, 1.5, 0.5], "rotation": [0, 0, 90],)"
        << R"( "components": [{"type": "BoxCollider", "size": [3, 2, 1]}]},)"
        << R"({"name": "Long", "layer": "Climbable", "position": [50, 3, 0], "components": [)"
        << R"({"type": "BoxCollider", "size": [10, 3, 1], "center": [0, -1.5, 0.5]}]},)"
        << R"({"name": "Short", "layer": "Climbable", "position": [56, 3, 0], "components": [)" << box
        << "]}]}";

    std::ostringstream out;
    EXPECT_EQ(RunCheckLevelCommand((folder / "Overlap.json").string(), out), 0);

    const std::string text = out.str();
    // Four seams and the closing "ok".
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
    EXPECT_NE(text.find("'Long' and 'Short' at (55.00, 3.00, 0.00)"), std::string::npos) << text;
    // Where boxes overlap, the seam is reported at the first one's end, x = 0, and not at the
    // middle of the overlap, which would be -0.10.
    EXPECT_NE(text.find("'West' and 'East' at (0.00, 3.00, 0.00)"), std::string::npos) << text;
    // Left ends at x = 0 inside the group, on the axis the group is turned about, so the 30
    // degrees do not move the seam from the group's own x and z.
    EXPECT_NE(text.find("'Turned/Left' and 'Turned/Right' at (0.00, 3.00, 10.00)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("'Upright' and 'OnItsSide' at (21.00, 3.00, 0.00)"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

TEST(CheckLevelCommand, PrintsEveryProblemOfAnAnimationAssetTheLevelUses)
{
    // The process id keeps two test runs on one machine from writing and removing each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hh_check_level_asset_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Two clip lengths that are not above zero and a layer without states: three problems in one
    // asset.
    std::ofstream(folder / "Broken.json")
        << R"({"clips": {"Idle": {"length": -1}, "Walk": {"length": 0}}, "layers": [{"name": "Base", "states": []}]})";
    // The asset is given by its bare file name, so it has to lie in the same folder as the level.
    std::ofstream(folder / "Level.json")
        << R"({"objects": [{"name": "A", "components": [{"type": "AnimationController", "asset": "Broken.json"}]}]})";

    std::ostringstream out;
    EXPECT_EQ(RunCheckLevelCommand((folder / "Level.json").string(), out), 1);

    const std::string text = out.str();
    // Three problems, one line each, and no "ok" because the check failed.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("/clips/Walk/length"), std::string::npos) << text;
    // The list must be printed in full, not cut short with a remark that there are more.
    EXPECT_EQ(text.find("more problems"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

TEST(CheckLevelCommand, NamesEveryProblemOfTheLevelsCoursesAndFails)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hh_check_level_courses_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // This piece also closes the object it is put into, so the text around it only opens one.
    const char* gate = R"("components": [{"type": "CourseGate"}]})";
    // Loop lacks a finish gate and has a silver time below its gold time. Again reuses the name
    // "Loop" and points to a route file that does not exist. That makes two problems for each
    // course.
    std::ofstream(folder / "Courses.json")
        << R"({"objects": [{"name": "Spawn"},)"
        << R"({"name": "Start", )" << gate << R"(, {"name": "Finish", "position": [0, 0, 9], )" << gate << ","
        << R"({"name": "Loop", "components": [{"type": "Course", "courseName": "Loop", "spawn": "Spawn",)"
        << R"( "startGate": "Start", "goldTime": 20, "silverTime": 15, "bronzeTime": 30}]},)"
        << R"({"name": "Again", "components": [{"type": "Course", "courseName": "Loop", "spawn": "Spawn",)"
        << R"( "startGate": "Start", "finishGate": "Finish", "route": "Missing.input.json"}]}]})";

    std::ostringstream out;
    EXPECT_EQ(RunCheckLevelCommand((folder / "Courses.json").string(), out), 1);

    const std::string text = out.str();
    // Four problems from two courses: the check must go on after a course's first problem and
    // after the first bad course.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_NE(text.find("Courses.json: Loop: course \"Loop\" has no finish"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "Loop: course \"Loop\" medal times must increase from gold to silver to bronze, got 20, 15, 30"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Again: course \"Loop\" has the name of an earlier course"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Again: course \"Loop\" has a route that does not load: "), std::string::npos)
        << text;
    EXPECT_EQ(text.find("ok\n"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

TEST(SimCommand, ACourseRunPrintsItsSplitsTimeAndMedalOrSaysWhatIsMissing)
{
    // Neither a level nor an input is set: for a course run the name alone is enough.
    SimArguments arguments;
    arguments.course = "First Steps";
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("course: First Steps\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncheckpoint 2: "), std::string::npos) << text;
    EXPECT_NE(text.find("\ntime: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nmedal: gold\n"), std::string::npos) << text;

    // Stopped before the hang: not finished.
    arguments.frames = 120;
    // The parser is bypassed here, so the mark that the count was asked for has to be set by hand
    // along with the count. 120 frames at the default frame time are 2 seconds.
    arguments.framesGiven = true;
    // Empties the first run's text; otherwise the search below would also look through the
    // finished run.
    out.str("");
    // An unfinished run has its own exit code, 3, which a script can tell from the 1 of a run that
    // could not be played.
    EXPECT_EQ(RunSimCommand(arguments, out, err), 3);
    EXPECT_NE(out.str().find("result: not finished after 120 frames"), std::string::npos) << out.str();

    arguments.course = "Last Steps";
    // The message must list the courses that do exist, so that a mistyped name can be put right
    // from it.
    EXPECT_EQ(RunSimCommand(arguments, out, err), 1);
    EXPECT_NE(err.str().find("no course named \"Last Steps\" (courses: \"First Steps\", \"Ledge Runner\""),
              std::string::npos)
        << err.str();
}

TEST(SimCommand, WritesTheSummaryAndATraceLinePerFrame)
{
    const std::filesystem::path trace = std::filesystem::temp_directory_path() / "hh_sim_command_trace.jsonl";
    SimArguments arguments;
    arguments.level = DataFile("EngineOnlyLevel.json");
    arguments.input = DataFile("Walk.input.json");
    arguments.trace = trace.string();
    arguments.frames = 30;
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();

    // 30 frames of the default 1/60 s are 0.500 s.
    EXPECT_NE(out.str().find("frames: 30 (0.500 s)"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("timing:"), std::string::npos) << "the run's cost only when asked";
    // The second run writes to the same trace path. The count of 30 further down therefore also
    // shows that a run replaces an earlier trace instead of adding to it, which would give 60
    // lines.
    arguments.timing = true;
    std::ostringstream timed;
    EXPECT_EQ(RunSimCommand(arguments, timed, err), 0) << err.str();
    EXPECT_NE(timed.str().find("\ntiming: 30 frames, "), std::string::npos) << timed.str();
    std::ifstream lines(trace);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Frames are numbered from 1 without gaps; raising the count inside the comparison checks
        // the order and the number of lines together.
        EXPECT_EQ(line.rfind("{\"frame\":" + std::to_string(++count) + ",", 0), 0u) << line;
    }
    EXPECT_EQ(count, 30);
    std::filesystem::remove(trace);
}

TEST(SimCommand, ProblemsWithTheFilesFailWithAMessage)
{
    // The three parts break one thing at a time, first the level, then the input, then the trace,
    // with the earlier ones put right, so each message can come only from the file under test.
    SimArguments arguments;
    arguments.level = DataFile("BrokenLevel.json");
    arguments.input = DataFile("Walk.input.json");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunSimCommand(arguments, out, err), 1);
    EXPECT_NE(err.str().find("unknown layer"), std::string::npos);

    arguments.level = DataFile("EngineOnlyLevel.json");
    arguments.input = DataFile("Missing.input.json");
    // Cleared before each further run, so that a message left from the one before cannot satisfy
    // the search.
    err.str("");
    EXPECT_EQ(RunSimCommand(arguments, out, err), 1);
    EXPECT_NE(err.str().find("Missing.input.json: cannot read the file"), std::string::npos);

    arguments.input = DataFile("Walk.input.json");
    // The folder does not exist, and opening a file does not create one, so the trace cannot be
    // opened.
    arguments.trace = "/nonexistent/dir/trace.jsonl";
    err.str("");
    EXPECT_EQ(RunSimCommand(arguments, out, err), 1);
    EXPECT_NE(err.str().find("cannot write the trace file"), std::string::npos);
}

TEST(GameOptions, FrameCountsOutsideOneToTenMillionAreRefused)
{
    // Zero and a negative count lie below the range, 20000000 lies above the limit of 10000000,
    // and "ten" is no number; all four must get the message that states the range.
    for (const char* frames : {"0", "-3", "20000000", "ten"})
    {
        std::string error;
        EXPECT_FALSE(GameOptions::Parse({"--frames", frames}, error).has_value()) << frames;
        EXPECT_NE(error.find("from 1 to 10000000"), std::string::npos) << error;
    }
}

} // namespace
} // namespace hh::simtest
