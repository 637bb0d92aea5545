/*
 * Checks that a scripted run of the simulation can be recorded and later shown to go the same way,
 * from the hash of a single state up to the command line. The commands are called in-process with
 * argument structs and string streams, so a test reads the exit code and the text a user would
 * see. The replay tests record into a temporary folder, then change a template, the replay file or
 * an output path and look at what the next command reports. Exit code 0 means recorded or
 * matching, 1 means different or refused.
 */
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/ReplayCommand.h"
#include "Apps/handhold/SimCommand.h"
#include "Engine/Core/StateHasher.h"
#include "SimFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace hh::simtest
{
namespace
{

namespace fs = std::filesystem;

std::string SourceFile(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons below rely
// on. A file that cannot be opened reads as an empty string, so a caller has to check the content
// too, as the count of 120 hashes does.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

/// A folder of its own under the system's temporary folder, removed afterwards.
struct Folder
{
    // A run that was killed leaves its folder behind, so the name is cleared first and the test
    // starts empty. Two tests that may run at the same time need different names, or one would
    // delete the other's files.
    explicit Folder(const std::string& name) : path(fs::temp_directory_path() / name)
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Also runs when a failed ASSERT returns from the test early.
    ~Folder() { fs::remove_all(path); }
    // A copy would delete the folder at its own end while the original still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    fs::path path;
};

TEST(StateHasher, IsFnv1a64OverLittleEndianBytesAndFloatBits)
{
    StateHasher empty;
    // With no bytes added the value is the offset basis of 64-bit FNV-1a; a byte is then XORed in
    // and the result multiplied by the FNV prime. Fixed values pin the algorithm, since a changed
    // hash would no longer match replays already stored.
    EXPECT_EQ(StateHasher::ToHex(empty.Value()), "cbf29ce484222325");
    StateHasher letter;
    letter.AddByte('a');
    EXPECT_EQ(StateHasher::ToHex(letter.Value()), "af63dc4c8601ec8c");

    // A float goes in as its bit pattern, as the integer of those bits would: 1.0f is 0x3f800000.
    StateHasher one;
    one.AddFloat(1.0f);
    StateHasher bits;
    // Equal values mean the float's 32 bits are widened to 64 before hashing: four more zero bytes
    // still change an FNV-1a value, as each multiplies it by the prime.
    bits.AddUInt64(0x3f800000u);
    EXPECT_EQ(one.Value(), bits.Value());
    // Zero and minus zero are different states to a replay (a sign that flipped is a change of behaviour).
    StateHasher zero;
    zero.AddFloat(0.0f);
    StateHasher minusZero;
    minusZero.AddFloat(-0.0f);
    EXPECT_NE(zero.Value(), minusZero.Value());
    // Text carries its length: "ab" + "c" is not "a" + "bc".
    StateHasher first;
    first.AddText("ab");
    first.AddText("c");
    StateHasher second;
    second.AddText("a");
    second.AddText("bc");
    EXPECT_NE(first.Value(), second.Value());
}

TEST(SimCommand, HashPutsEachFrameStateHashIntoTheTraceTheSameOnEveryRun)
{
    const Folder folder("hh_sim_hash");
    SimArguments arguments;
    arguments.level = SourceFile("Assets/Levels/Park.json");
    arguments.input = SourceFile("Assets/Demo/DemoRoute.json");
    arguments.frames = 120;
    arguments.hash = true;
    std::ostringstream out;
    std::ostringstream err;
    arguments.trace = (folder.path / "first.jsonl").string();
    ASSERT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
    arguments.trace = (folder.path / "second.jsonl").string();
    ASSERT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();

    const std::string trace = ReadAll(folder.path / "first.jsonl");
    EXPECT_EQ(trace, ReadAll(folder.path / "second.jsonl"));
    std::istringstream lines(trace);
    std::string line;
    std::vector<std::string> hashes;
    while (std::getline(lines, line))
    {
        const size_t at = line.find("\"hash\":\"");
        ASSERT_NE(at, std::string::npos) << line;
        // The key with its quotes and colon is 8 characters long, and the 64-bit hash that follows
        // is 16 hexadecimal digits.
        hashes.push_back(line.substr(at + 8, 16));
    }
    ASSERT_EQ(hashes.size(), 120u);
    // rfind from position 0 can match only at the start, so this is a prefix test. The arguments
    // set no time step, and frame 1 at 0.016667 s shows the default of 1/60 s.
    EXPECT_EQ(trace.rfind("{\"frame\":1,\"time\":0.016667,\"hash\":\"", 0), 0u) << trace.substr(0, 80);
    // The clock is part of the state, so even frames where the character stands still differ.
    EXPECT_NE(hashes[0], hashes[1]);

    // This run writes to second.jsonl again, which still holds hashes: the trace has to be
    // replaced, not appended to, for the search to come up empty.
    arguments.hash = false;
    ASSERT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
    EXPECT_EQ(ReadAll(arguments.trace).find("hash"), std::string::npos);
}

/// The park, its templates and the animation asset copied into a folder, so that a test can change a line.
void CopyContent(const fs::path& to)
{
    // fs::copy makes the folder it copies to but not that folder's parents, so the target must
    // exist already; Folder's constructor sees to that.
    for (const char* folder : {"Levels", "Templates", "Animation", "Audio", "Models"})
    {
        fs::copy(SourceFile(std::string("Assets/") + folder), to / folder, fs::copy_options::recursive);
    }
}

TEST(ReplayCommand, VerifyNamesTheFirstFrameAndPartThatAOneLineTunableChangeMoves)
{
    const Folder folder("hh_replay_tunable");
    CopyContent(folder.path);
    ReplayArguments record;
    record.level = (folder.path / "Levels/Park.json").string();
    // The script stays in the source tree; the level and its templates are the copies, so the edit
    // below touches no committed file.
    record.input = SourceFile("Assets/Demo/DemoRoute.json");
    record.file = (folder.path / "demo.replay.json").string();
    record.frames = 240;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunReplayRecordCommand(record, out, err), 0) << err.str();

    ReplayArguments verify;
    // The path of the replay is enough: the level and the script are named inside the file.
    verify.file = record.file;
    std::ostringstream same;
    EXPECT_EQ(RunReplayVerifyCommand(verify, same, err), 0) << err.str();
    EXPECT_EQ(same.str(), record.file + ": matches, 240 frames\n");

    // The running speed, one line of the player template. The route stands still for half a second and then
    // walks with the stick part of the way: the first frames agree, the walk does not.
    const fs::path player = folder.path / "Templates/Player.json";
    std::string text = ReadAll(player);
    const std::string line = R"("movementByKey": "HoldToSprint"})";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), R"("movementByKey": "HoldToSprint", "sprintSpeed": 5.1})");
    WriteAll(player, text);

    std::ostringstream changed;
    EXPECT_EQ(RunReplayVerifyCommand(verify, changed, err), 1) << err.str();
    const std::string report = changed.str();
    const std::string head = record.file + ": frame ";
    ASSERT_EQ(report.rfind(head, 0), 0u) << report;
    // stoi stops at the first character that is no digit: for "31 (0.516667 s) differs" it gives
    // 31.
    const int frame = std::stoi(report.substr(head.size()));
    EXPECT_GE(frame, 30) << report;
    EXPECT_LT(frame, 45) << report;
    EXPECT_NE(report.find(" s) differs first in "), std::string::npos) << report;
    const size_t recorded = report.find("\n  recorded: ");
    const size_t now = report.find("\n  now:      ");
    ASSERT_NE(recorded, std::string::npos) << report;
    ASSERT_NE(now, std::string::npos) << report;
    // Both labels are 13 characters long with their line break, and the 14 leaves out the closing
    // line break as well. The two values must differ, or the report would name a part that agrees.
    EXPECT_NE(report.substr(recorded + 13, now - recorded - 13),
              report.substr(now + 13, report.size() - now - 14))
        << report;
}

// One faulty file and the message it must give. The name also becomes part of the test's name and
// of its folder, so it must be unique and made of letters and digits.
struct BadReplay
{
    const char* name;
    friend void PrintTo(const BadReplay& row, std::ostream* out) { *out << row.name; }
    // Either a whole file or the tail of one, starting at frameCount without its opening quote.
    const char* text;
    // What must follow the file's path in the error output; further text may come after it.
    const char* error;
};

// Ends in a comma so that a tail can follow: the test adds a space and a quote, and a case
// starting with frameCount": 2 continues as "timeStep": 0.02, "frameCount": 2.
constexpr const char* Head =
    R"({"format": "handhold-replay", "version": 1, "level": "l.json", "input": "i.json", "timeStep": 0.02,)";

// Some rows lack more than they are named for, so the expected text also fixes what is reported
// first. UnknownKey and AnotherVersion have no level either, yet the stray key and the version are
// named; AnInputScript is refused for its missing format, not for its unknown steps key.
const BadReplay BadReplayCases[] = {
    {"NotJson", "{\"format\": ", ":1: "},
    {"AnInputScript", R"({"steps": []})", ": is not a replay (it has no \"format\": \"handhold-replay\")"},
    {"UnknownKey", R"({"format": "handhold-replay", "version": 1, "comment": "mine"})",
     ": /comment: is no part of a replay"},
    {"AnotherVersion", R"({"format": "handhold-replay", "version": 2})",
     ": /version: this build reads replays of version 1, not 2"},
    {"NoLevel", R"({"format": "handhold-replay", "version": 1, "input": "i.json"})",
     ": /level: must be a file path"},
    {"TimeStepInFramesPerSecond",
     R"({"format": "handhold-replay", "version": 1, "level": "l", "input": "i", "timeStep": 60})",
     ": /timeStep: must be a number of seconds from 0.001 to 1"},
    {"StartWithoutHeight",
     R"({"format": "handhold-replay", "version": 1, "level": "l", "input": "i", "start": [1, 2]})",
     ": /start: must be a position [x, y, z], each within 100000 m"},
    {"FewerFramesThanCounted", "frameCount\": 2, \"frames\": [{\"hash\": \"0123456789abcdef\"}]}",
     ": /frames: must list one entry for each of the 2 frames"},
    {"HashNotHex", "frameCount\": 1, \"frames\": [{\"hash\": \"0123456789abcdeg\"}]}",
     ": /frames/0/hash: must be 16 lowercase hexadecimal digits"},
    {"UnknownPart", "frameCount\": 1, \"frames\": [{\"hash\": \"0123456789abcdef\", \"mood\": \"calm\"}]}",
     ": /frames/0/mood: is no part of a frame's state"},
    {"PartNotText",
     "frameCount\": 1, \"frames\": [{\"hash\": \"0123456789abcdef\", \"position\": [0, 1, 2]}]}",
     ": /frames/0/position: must be the part's value as text, or null"},
};

class BadReplayFile : public testing::TestWithParam<BadReplay>
{
};

TEST_P(BadReplayFile, IsRefusedNamingTheFileAndWhereWithExitCodeOne)
{
    // ctest runs the cases side by side: a folder each.
    const Folder folder(std::string("hh_replay_bad_") + GetParam().name);
    const fs::path file = folder.path / "bad.replay.json";
    const std::string text = GetParam().text;
    // Cases that start at the frame count share the valid head.
    WriteAll(file, text.rfind("frameCount", 0) == 0 ? std::string(Head) + " \"" + text : text);
    ReplayArguments arguments;
    arguments.file = file.string();
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(RunReplayVerifyCommand(arguments, out, err), 1);
    EXPECT_EQ(err.str().rfind(file.string() + GetParam().error, 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, BadReplayFile, testing::ValuesIn(BadReplayCases),
                         [](const testing::TestParamInfo<BadReplay>& caseInfo)
                         { return std::string(caseInfo.param.name); });

TEST(ReplayCommand, FilesThatCannotBeReadOrWrittenAreNamed)
{
    std::ostringstream out;
    std::ostringstream err;
    ReplayArguments missing;
    missing.file = "/nonexistent/demo.replay.json";
    EXPECT_EQ(RunReplayVerifyCommand(missing, out, err), 1);
    EXPECT_EQ(err.str().rfind("/nonexistent/demo.replay.json: cannot read the file", 0), 0u) << err.str();

    ReplayArguments record;
    record.level = SourceFile("Assets/Levels/Park.json");
    record.input = SourceFile("Assets/Demo/DemoRoute.json");
    record.file = "/nonexistent/demo.replay.json";
    record.frames = 2;
    // A stream of its own, because err already holds the message about the missing file and the
    // whole text is compared.
    std::ostringstream unwritable;
    EXPECT_EQ(RunReplayRecordCommand(record, out, unwritable), 1);
    EXPECT_EQ(unwritable.str(), "/nonexistent/demo.replay.json: cannot write the replay file\n");
}

TEST(ReplayCommand, APartEditedByHandIsFoundAlthoughItsHashWasKept)
{
    const Folder folder("hh_replay_edited_part");
    ReplayArguments record;
    record.level = DataFile("EngineOnlyLevel.json");
    record.input = DataFile("Walk.input.json");
    record.file = (folder.path / "walk.replay.json").string();
    record.frames = 20;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunReplayRecordCommand(record, out, err), 0) << err.str();
    std::string text = ReadAll(record.file);
    // The first frame lists every part; its position is the one to move.
    const size_t position = text.find("\"position\": \"");
    ASSERT_NE(position, std::string::npos) << text;
    const size_t value = position + std::string("\"position\": \"").size();
    // One digit in front changes the recorded text, so that a value beginning with 0 now begins
    // with 10, while the frame's hash stays as recorded. Comparing hashes alone would call this a
    // match.
    text.insert(value, "1");
    WriteAll(record.file, text);

    std::ostringstream report;
    EXPECT_EQ(RunReplayVerifyCommand(record, report, err), 1) << err.str();
    EXPECT_NE(report.str().find(": frame 1 (0.016667 s) differs first in position"), std::string::npos)
        << report.str();
}

TEST(ReplayCommand, RecordRefusesToWriteOverItsInputsAndLeavesNoTemporary)
{
    const Folder folder("hh_replay_over_input");
    fs::copy_file(DataFile("EngineOnlyLevel.json"), folder.path / "level.json");
    fs::copy_file(DataFile("Walk.input.json"), folder.path / "walk.json");
    const std::string level = ReadAll(folder.path / "level.json");
    ReplayArguments record;
    record.level = (folder.path / "level.json").string();
    record.input = (folder.path / "walk.json").string();
    record.frames = 5;
    std::ostringstream out;
    // The same files under other spellings.
    for (const fs::path& output :
         {folder.path / "." / "level.json", folder.path / ".." / folder.path.filename() / "walk.json"})
    {
        // One path goes through "." and the other through ".." and back into the folder, so
        // comparing the path strings would miss that they name the inputs.
        record.file = output.string();
        std::ostringstream err;
        EXPECT_EQ(RunReplayRecordCommand(record, out, err), 1) << output;
        EXPECT_NE(err.str().find(": is an input of the recording"), std::string::npos) << err.str();
    }
    EXPECT_EQ(ReadAll(folder.path / "level.json"), level);

    record.file = (folder.path / "walk.replay.json").string();
    std::ostringstream err;
    ASSERT_EQ(RunReplayRecordCommand(record, out, err), 0) << err.str();
    // A default-made directory_iterator is the end. The refused attempts used the same folder, so
    // a temporary left by them would raise the count as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 3)
        << "the level, the script and the replay, no temporary";
}

TEST(CommandLine, ReadsTheReplayCommandsAndRefusesWrongForms)
{
    const ParsedCommand record = CommandLine::Parse(
        {"replay", "record", "l.json", "i.json", "o.json", "--dt", "0.02", "--frames", "9"});
    ASSERT_TRUE(record.error.empty()) << record.error;
    EXPECT_EQ(record.kind, ParsedCommand::Kind::ReplayRecord);
    EXPECT_EQ(record.replay.level, "l.json");
    EXPECT_EQ(record.replay.input, "i.json");
    EXPECT_EQ(record.replay.file, "o.json");
    EXPECT_EQ(record.replay.frames, 9);
    EXPECT_FLOAT_EQ(record.replay.deltaTime, 0.02f);
    EXPECT_FALSE(record.replay.placed);
    const ParsedCommand placed =
        CommandLine::Parse({"replay", "record", "l", "i", "o", "--at", "-3.5,0,12", "--facing", "-90"});
    ASSERT_TRUE(placed.error.empty()) << placed.error;
    // The values of --at and --facing begin with a minus sign here and must not be taken for
    // options.
    EXPECT_TRUE(placed.replay.placed);
    EXPECT_FLOAT_EQ(placed.replay.at[0], -3.5f);
    EXPECT_FLOAT_EQ(placed.replay.at[2], 12.0f);
    EXPECT_FLOAT_EQ(placed.replay.facing, -90.0f);

    const ParsedCommand verify = CommandLine::Parse({"replay", "verify", "r.json"});
    EXPECT_EQ(verify.kind, ParsedCommand::Kind::ReplayVerify);
    EXPECT_EQ(verify.replay.file, "r.json");
    EXPECT_TRUE(CommandLine::Parse({"sim", "--hash", "--level", "l", "--input", "i"}).sim.hash);

    // Some expected texts stop early, since the messages are compared as prefixes. The rows cover
    // missing and surplus files, an option that belongs to sim, a frame rate given as seconds, and
    // a facing without a place.
    const std::pair<std::vector<std::string>, const char*> wrong[] = {
        {{"replay"}, "replay needs record or verify"},
        {{"replay", "play", "r.json"}, "replay needs record or verify, not \"play\""},
        {{"replay", "verify"}, "replay verify needs exactly one replay file"},
        {{"replay", "verify", "a", "b"}, "replay verify needs exactly one replay file"},
        {{"replay", "record", "l.json", "i.json"}, "replay record needs a level, an input script and"},
        {{"replay", "record", "l", "i", "o", "--dt", "60"}, "--dt must be a number of seconds"},
        {{"replay", "record", "l", "i", "o", "--hash"}, "unknown option --hash"},
        {{"replay", "record", "l", "i", "o", "--at", "1,2"}, "--at must be X,Y,Z in metres"},
        {{"replay", "record", "l", "i", "o", "--at", "1,2,1e9"}, "--at must be X,Y,Z in metres"},
        {{"replay", "record", "l", "i", "o", "--facing", "90"}, "--facing needs --at X,Y,Z"},
    };
    for (const auto& [arguments, error] : wrong)
    {
        const ParsedCommand command = CommandLine::Parse(arguments);
        EXPECT_EQ(command.error.rfind(error, 0), 0u) << command.error;
    }
}

} // namespace
} // namespace hh::simtest
