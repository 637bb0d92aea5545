/*
 * Records scripted course runs through the sim command, alters the recorded text in memory and
 * hands it to the replay verifier, checking the exit code and the printed reason. An untouched
 * record must give 0. A record that no longer fits the game and a damaged one both give 1, so the
 * message is what tells the two apart. Files go into a folder made and removed around each test.
 */
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/ReplayCommand.h"
#include "Apps/handhold/SimCommand.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Tests/Support/CaseNames.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

// The record of a course run (a ghost file): written by a scripted run, played again frame for frame by
// `replay verify`, dropped when the level, the rules or the run no longer match, refused when damaged.
namespace hh::simtest
{
namespace
{

class CourseRunRecordTest : public testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    /// The record of the course's scripted run at that frame time.
    std::string Record(const char* course, float deltaTime)
    {
        SimArguments arguments;
        arguments.course = course;
        arguments.deltaTime = deltaTime;
        arguments.record = (folder / "run.json").string();
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
        std::ifstream file(arguments.record);
        // Reads the characters raw, so spaces and line breaks survive; the patterns given to
        // Replaced, such as the one for the first frame, depend on that layout.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // Runs the verifier on the text and returns its exit code. `said` is overwritten with the
    // normal output followed by the errors, so a caller need not know which stream carries the
    // message.
    int Verify(const std::string& text, std::string& said)
    {
        const std::string file = (folder / "check.json").string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the verifier opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        ReplayArguments arguments;
        arguments.file = file;
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunReplayVerifyCommand(arguments, out, err);
        said = out.str() + err.str();
        return code;
    }

    // Changes the first match only. A pattern that is not found fails the test, as the record
    // would otherwise be verified unaltered.
    static std::string Replaced(std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    }

    // Named after the test too: the browser build's tests all run as process 42, side by side.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("hh_course_run_" + std::to_string(getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(CourseRunRecordTest, TheGhostOfAScriptedBestRunFollowsItsRecordedPositionsToTheFrameAtEveryFrameRate)
{
    // Each rate records a run of its own, with steps of 1/30, 1/60 and 1/120 s.
    for (const float rate : {30.0f, 60.0f, 120.0f})
    {
        const std::string text = Record("Walls And Rungs", 1.0f / rate);
        std::string said;
        EXPECT_EQ(Verify(text, said), 0) << rate << ": " << said;
        EXPECT_NE(said.find("matches, course \"Walls And Rungs\" finished in "), std::string::npos) << said;
    }
}

TEST_F(CourseRunRecordTest, ARunThatNoLongerMatchesTheGameIsDroppedSayingWhy)
{
    const std::string text = Record("First Steps", 1.0f / 60.0f);
    // 14 is the length of the searched text, quotes, colon and space included, so `hash` is the
    // place of the first of the 16 characters that the first case overwrites.
    const size_t hash = text.find("\"levelHash\": \"") + 14;
    struct Case
    {
        const char* name;
        std::string text;
        const char* said;
    };
    // Each row alters one value and leaves the record well formed. The first frame starts with
    // -9.25 instead of -9.5, and the 1 put before the claimed time would turn 9.5 into 19.5.
    const Case cases[] = {
        {"another level", std::string(text).replace(hash, 16, "0123456789abcdef"),
         "the level changed since the run was recorded (its hash was 0123456789abcdef"},
        {"other rules", Replaced(text, "\"gameVersion\": \"", "\"gameVersion\": \"2."), "the rules changed"},
        {"a frame moved", Replaced(text, "\"frames\": [\n  \"-9.5 ", "\"frames\": [\n  \"-9.25 "),
         "frame 1 differs: the ghost is dropped"},
        {"a time it did not make", Replaced(text, "\"claimedTime\": ", "\"claimedTime\": 1"),
         "the ghost is dropped"},
    };
    for (const Case& row : cases)
    {
        std::string said;
        EXPECT_EQ(Verify(row.text, said), 1) << row.name;
        EXPECT_NE(said.find(row.said), std::string::npos) << row.name << ": " << said;
    }
}

TEST_F(CourseRunRecordTest, ADamagedRecordIsRefusedNamingWhereItIsDamaged)
{
    const std::string text = Record("First Steps", 1.0f / 60.0f);
    struct Case
    {
        const char* name;
        std::string text;
        const char* said;
    };
    // Half of the text is unclosed JSON. The other rows stay valid JSON and break one field each:
    // the x makes a hash of 17 characters, the minus a negative time step. The expected message
    // holds the path of that field, such as /steps/0/move.
    const Case cases[] = {
        {"cut short", text.substr(0, text.size() / 2), "bad JSON"},
        {"another version", Replaced(text, "\"version\": 1", "\"version\": 7"), "/version: this build reads"},
        {"an unknown key", Replaced(text, "\"course\":", "\"extra\": 1, \"course\":"),
         "/extra: is no part of a course run"},
        {"no course", Replaced(text, "\"course\": \"First Steps\"", "\"course\": \"\""),
         "/course: must be a text"},
        {"a bad hash", Replaced(text, "\"rulesHash\": \"", "\"rulesHash\": \"x"), "/rulesHash: must be 16"},
        {"a frame time of none", Replaced(text, "\"timeStep\": ", "\"timeStep\": -"), "/timeStep: must be"},
        {"a stick past its end", Replaced(text, "\"move\": [0, 0.6", "\"move\": [0, 7.6"), "/steps/0/move"},
        {"a frame that is no place", Replaced(text, "\"frames\": [\n  \"", "\"frames\": [\n  \"nan "),
         "/frames/0: must be \"x y z yaw\""},
    };
    for (const Case& row : cases)
    {
        std::string said;
        EXPECT_EQ(Verify(row.text, said), 1) << row.name;
        EXPECT_NE(said.find(row.said), std::string::npos) << row.name << ": " << said;
    }
}

} // namespace
} // namespace hh::simtest
