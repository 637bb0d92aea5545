/*
 * Checks the preference store, the debug drawing list and the game clock. The preference tests use
 * a real folder: a store reads prefs.txt when constructed, and each successful set writes a new
 * file through prefs.txt.tmp, first setting an unreadable or damaged one aside as prefs.txt.kept.
 * A second store is opened wherever a test needs to know what reached the disk. Problems are
 * observed through captured log entries, and a report already made is not repeated until it is
 * forgotten. The drawing and clock tests pass times in by hand, so they do not depend on real
 * time.
 */
#include "Engine/Core/Log.h"
#include "Engine/Scene/DebugDraw.h"
#include "Engine/Scene/GameClock.h"
#include "Engine/Scene/Prefs.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace hh;

namespace
{

class PrefsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and process id keep tests running in parallel out of each other's folders.
        _folder =
            std::filesystem::temp_directory_path() /
            ("handhold-prefs-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
        // Clears what an earlier run with the same name and id left behind. The folder is not
        // created again here, so a store's first write has to create it.
        std::filesystem::remove_all(_folder);
        // Without this, a problem reported by an earlier test could stay silent here and upset the
        // entry counts.
        Log::ForgetReports();
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    void WriteFile(const std::string& text)
    {
        std::filesystem::create_directories(_folder);
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before any store reads it.
        std::ofstream(_folder / "prefs.txt") << text;
    }

    std::filesystem::path _folder;
};

} // namespace

TEST_F(PrefsTest, ValuesSurviveReopeningAndNoTemporaryIsLeft)
{
    {
        Prefs prefs(_folder);
        EXPECT_EQ(prefs.GetInt("Tutorial", -1), -1);
        EXPECT_TRUE(prefs.SetInt("Tutorial", 1));
        EXPECT_TRUE(prefs.SetInt("Best Height", -42));
    }
    // The first store is gone by now, so these values can only come from the file.
    Prefs reopened(_folder);
    EXPECT_EQ(reopened.GetInt("Tutorial"), 1);
    EXPECT_EQ(reopened.GetInt("Best Height"), -42);
    EXPECT_FALSE(std::filesystem::exists(_folder / "prefs.txt.tmp"));
}

TEST_F(PrefsTest, KeysThatWouldCorruptTheFileAreRefused)
{
    LogCapture capture;
    Prefs prefs(_folder);
    // Each key would break the key=value lines: no name, a second equals sign, a line break, or a
    // leading # that reads as a comment.
    for (const char* key : {"", "a=b", "two\nlines", "#comment"})
    {
        EXPECT_FALSE(prefs.SetInt(key, 1)) << key;
    }
    EXPECT_TRUE(prefs.SetInt("fine", 2));
    EXPECT_EQ(Prefs(_folder).GetInt("fine"), 2);
}

TEST_F(PrefsTest, ADamagedFileKeepsItsIntactEntriesAndIsKeptBesideTheNextWrite)
{
    // CRLF line ends, a damaged line in the middle and the zero-filled tail a lost write leaves.
    const std::string damaged =
        "# handhold preferences v1\r\nTutorial=1\r\ngarbage line\r\nBest=7\r\n" + std::string(64, '\0');
    WriteFile(damaged);
    LogCapture capture;
    // Two stores read the same damage, but it is logged once, which the single captured entry
    // below confirms.
    Prefs first(_folder);
    Prefs second(_folder);

    EXPECT_EQ(first.GetInt("Tutorial"), 1);
    EXPECT_EQ(first.GetInt("Best"), 7);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Entries()[0].message.find("line 3, 5"), std::string::npos)
        << capture.Entries()[0].message;

    // The first write moves the damaged file aside and saves the intact entries together with the
    // new one.
    EXPECT_TRUE(first.SetInt("Coins", 3));
    const Prefs reopened(_folder);
    EXPECT_EQ(reopened.GetInt("Tutorial"), 1);
    EXPECT_EQ(reopened.GetInt("Best"), 7);
    EXPECT_EQ(reopened.GetInt("Coins"), 3);
    // Binary mode keeps the CRLF ends and zero bytes as they are, so the comparison is byte for
    // byte.
    std::ifstream kept(_folder / "prefs.txt.kept", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
    EXPECT_FALSE(std::filesystem::exists(_folder / "prefs.txt.tmp"));
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverOverwrittenButKeptBeside)
{
    // A folder under the file's name makes reading fail whatever the user's permissions are. The
    // file inside shows later whether the content was moved or lost.
    std::filesystem::create_directories(_folder / "prefs.txt");
    std::ofstream(_folder / "prefs.txt" / "inside") << "mine";
    LogCapture capture;
    Prefs prefs(_folder);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Entries()[0].message.find("cannot be read (it is a folder)"), std::string::npos);

    EXPECT_TRUE(prefs.SetInt("Tutorial", 1));

    EXPECT_EQ(Prefs(_folder).GetInt("Tutorial"), 1);
    EXPECT_TRUE(std::filesystem::exists(_folder / "prefs.txt.kept" / "inside"));
    EXPECT_NE(capture.Entries().back().message.find("prefs.txt.kept"), std::string::npos);
}

TEST_F(PrefsTest, AWriteThatFailsLeavesNoTemporaryAndTouchesNothing)
{
    // The store is built while no file exists, so it has found nothing that needs setting aside
    // before a write.
    Prefs prefs(_folder);
    // Something takes the file's place after it was read: the new file cannot replace it.
    std::filesystem::create_directories(_folder / "prefs.txt");
    std::ofstream(_folder / "prefs.txt" / "inside") << "theirs";
    LogCapture capture;

    EXPECT_FALSE(prefs.SetInt("Tutorial", 1));

    EXPECT_FALSE(std::filesystem::exists(_folder / "prefs.txt.tmp"));
    EXPECT_TRUE(std::filesystem::exists(_folder / "prefs.txt" / "inside"));
    EXPECT_FALSE(capture.Entries().empty());
}

namespace
{

/// The real file operations, except that the call numbered `failingCall` (counting every operation from 1)
/// fails, as a full disk, a lost power or a racing program would make it.
class FailingFiles : public PrefsFiles
{
public:
    // The number must be 1 or more for a failure to happen, as the count is raised before it is
    // compared.
    explicit FailingFiles(int failingCall) : _failingCall(failingCall) {}

    int CreateExclusive(const std::filesystem::path& file) override
    {
        return Fails() ? -1 : PrefsFiles::CreateExclusive(file);
    }
    bool WriteAll(int descriptor, std::string_view text) override
    {
        // A write that fails halfway has put part of the text down.
        return Fails() ? (PrefsFiles::WriteAll(descriptor, text.substr(0, text.size() / 2)), false)
                       : PrefsFiles::WriteAll(descriptor, text);
    }
    bool SyncAndClose(int descriptor) override
    {
        // The failure is decided first, but the real close still runs, so a simulated failure does
        // not leak the descriptor.
        const bool fails = Fails();
        return PrefsFiles::SyncAndClose(descriptor) && !fails;
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& error) override
    {
        if (Fails())
        {
            error = std::make_error_code(std::errc::io_error);
            return false;
        }
        return PrefsFiles::Rename(from, to, error);
    }
    // A failing removal short-circuits and leaves the file where it is.
    bool Remove(const std::filesystem::path& file) override { return !Fails() && PrefsFiles::Remove(file); }

    // True once the chosen call has been reached. False after a write means it needed fewer calls
    // than that number.
    bool Failed() const { return _calls >= _failingCall; }

private:
    // Testing for equality makes exactly one call fail, so the cleanup that follows a failure
    // works normally.
    bool Fails() { return ++_calls == _failingCall; }

    int _failingCall;
    int _calls = 0;
};

// A missing file reads as an empty string, so comparing it with non-empty text fails instead of
// throwing.
std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(PrefsTest, AStepOfTheWriteThatFailsLosesNoEntryAndLeavesNoTemporary)
{
    // The value "oops" makes the file damaged, so the write has to include the steps that set it
    // aside.
    const std::string damaged = "# handhold preferences v1\nTutorial=1\nBest=oops\n";
    // Each run fails one more step of the write, until a write runs with no step failing.
    for (int failingCall = 1;; ++failingCall)
    {
        // Each round starts from the same damaged file and a fresh call count, so the failing step
        // is all that differs.
        std::filesystem::remove_all(_folder);
        WriteFile(damaged);
        LogCapture capture;
        const auto files = std::make_shared<FailingFiles>(failingCall);
        Prefs prefs(_folder, files);

        const bool saved = prefs.SetInt("Coins", 3);

        SCOPED_TRACE("failing call " + std::to_string(failingCall));
        EXPECT_FALSE(std::filesystem::exists(_folder / "prefs.txt.tmp"));
        // The chosen number lies beyond the last step, so this write was undisturbed: it must have
        // fully succeeded, and the loop ends.
        if (!files->Failed())
        {
            EXPECT_TRUE(saved);
            EXPECT_EQ(FileText(_folder / "prefs.txt.kept"), damaged);
            EXPECT_EQ(Prefs(_folder).GetInt("Coins"), 3);
            EXPECT_EQ(Prefs(_folder).GetInt("Tutorial"), 1);
            break;
        }
        // Removing a temporary that is not there is a step that may fail without harm.
        if (saved)
        {
            continue;
        }
        // After a failed save the original must be back under its own name, with no copy left
        // under the kept name.
        EXPECT_EQ(FileText(_folder / "prefs.txt"), damaged) << "the earlier file stays in place";
        EXPECT_FALSE(std::filesystem::exists(_folder / "prefs.txt.kept"));
        EXPECT_FALSE(capture.Entries().empty());
        // Stops the otherwise endless loop if saves keep failing however high the number goes.
        ASSERT_LT(failingCall, 20) << "a write takes a handful of steps";
    }
}

TEST_F(PrefsTest, EveryDamagedFileSetAsideIsKeptUnderItsOwnNumber)
{
    LogCapture capture;
    WriteFile("Tutorial=first damage x\n");
    EXPECT_TRUE(Prefs(_folder).SetInt("Coins", 1));
    // Replaces the good file from the previous save with new damage. The plain kept name is
    // already taken, so this one gets the suffix -2.
    WriteFile("Tutorial=second damage x\n");
    EXPECT_TRUE(Prefs(_folder).SetInt("Coins", 2));

    EXPECT_EQ(FileText(_folder / "prefs.txt.kept"), "Tutorial=first damage x\n");
    EXPECT_EQ(FileText(_folder / "prefs.txt.kept-2"), "Tutorial=second damage x\n");
    EXPECT_EQ(Prefs(_folder).GetInt("Coins"), 2);
}

TEST_F(PrefsTest, AStaleTemporaryThatIsALinkIsNotWrittenThrough)
{
    const std::filesystem::path victim = _folder / "victim.txt";
    std::filesystem::create_directories(_folder);
    std::ofstream(victim) << "not yours";
    // The link occupies the name the store uses for its temporary file; opening it for writing in
    // the ordinary way would follow it and overwrite the victim.
    std::filesystem::create_symlink(victim, _folder / "prefs.txt.tmp");

    EXPECT_TRUE(Prefs(_folder).SetInt("Tutorial", 1));

    EXPECT_EQ(FileText(victim), "not yours");
    EXPECT_EQ(Prefs(_folder).GetInt("Tutorial"), 1);
    // Renaming a link moves the link itself, so this would be true had the stale one been reused.
    EXPECT_FALSE(std::filesystem::is_symlink(_folder / "prefs.txt"));
}

TEST_F(PrefsTest, AValueWithAnythingBesideItsWholeNumberIsDamage)
{
    // Spaces, a plus sign, a fraction, trailing text and an empty value all count as damage, and
    // the last number is too large for a 32-bit int.
    for (const char* line : {"Tutorial=1x", "Tutorial=1 ", "Tutorial= 1", "Tutorial=1.0", "Tutorial=+1",
                             "Tutorial=", "Tutorial=99999999999"})
    {
        std::filesystem::remove_all(_folder);
        WriteFile(std::string(line) + "\n");
        LogCapture capture;
        EXPECT_FALSE(Prefs(_folder).HasKey("Tutorial")) << line;
        EXPECT_EQ(capture.Entries().size(), 1u) << line;
        // Allows the next case to log its own report, which would otherwise be held back as a
        // repeat.
        Log::ForgetReports();
    }
}

TEST(Prefs, StoresWithoutAFolderShareTheirValuesInMemoryUntilForgottenAndWriteNoFile)
{
    // The in-memory values belong to the whole process, so an earlier test could have left some
    // behind.
    Prefs::ForgetMemory();
    EXPECT_TRUE(Prefs({}).SetInt("Tutorial", 1));
    EXPECT_EQ(Prefs({}).GetInt("Tutorial"), 1) << "a later store of the same run sees it";
    EXPECT_TRUE(Prefs({}).FilePath().empty());
    EXPECT_FALSE(std::filesystem::exists("prefs.txt"));

    Prefs::ForgetMemory();
    EXPECT_FALSE(Prefs({}).HasKey("Tutorial"));
}

TEST(DebugDraw, ZeroDurationIsDrawnExactlyOnceAndTimedOnesUntilTheirTime)
{
    DebugDraw sink;
    sink.SetClock(1.0);
    sink.Line({}, {1, 0, 0}, Rgba::Red());
    // Added at 1.0 with 0.1 s to live, the sphere is due to go at 1.1: it survives the pass at
    // 1.05 and is gone at 1.2.
    sink.WireSphere({}, 0.5f, Rgba::Green(), 0.1f);
    int drawn = 0;
    sink.ForEach([&drawn](const DebugRecord&) { ++drawn; });
    EXPECT_EQ(drawn, 2);
    // The line has no duration, so the end of its first pass removes it although the clock has not
    // moved.
    sink.EndPass(1.0);
    EXPECT_EQ(sink.Size(), 1u);
    sink.EndPass(1.05);
    EXPECT_EQ(sink.Size(), 1u);
    sink.EndPass(1.2);
    EXPECT_EQ(sink.Size(), 0u);
}

TEST(DebugDraw, StaysBoundedWhenNoPassRuns)
{
    DebugDraw sink;
    for (size_t i = 0; i < DebugDraw::Capacity + 100; ++i)
    {
        // The ten-second duration and the absence of passes rule out expiry, so only the capacity
        // can hold the size down.
        sink.Text({}, "probe", Rgba::White(), 10.0f);
    }
    EXPECT_EQ(sink.Size(), DebugDraw::Capacity);
}

TEST(GameClock, FixedStepsFollowTheAccumulatedTime)
{
    struct Case
    {
        float frame;
        int frames;
        int expectedSteps;
    };
    // Time left over from a frame carries into the next. At 0.05 s a frame owes 2.5 steps of 0.02
    // s, so four frames give 10 in total, where dropping the remainder would give 8.
    for (const Case& c :
         {Case{1.0f / 60.0f, 60, 50}, Case{0.02f, 50, 50}, Case{0.05f, 4, 10}, Case{0.0f, 10, 0}})
    {
        GameClock clock;
        int steps = 0;
        for (int i = 0; i < c.frames; ++i)
        {
            steps += clock.BeginFrame(c.frame);
        }
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame;
    }
    GameClock paused;
    // A zero scale stops game time, so even a long frame owes no steps.
    paused.SetTimeScale(0.0f);
    EXPECT_EQ(paused.BeginFrame(0.5f), 0);
    EXPECT_EQ(paused.Time(), 0.0f);
}

TEST(GameClock, AStalledFrameAdvancesTheGameByTheClampOnlyWhileRealTimeStaysAsItCame)
{
    GameClock clock;
    // Unclamped, 0.25 s would owe 12 steps of 0.02 s; only 5 come out because the steps are fed
    // from the clamped time.
    EXPECT_EQ(clock.BeginFrame(0.25f), 5);
    EXPECT_FLOAT_EQ(clock.Time(), GameClock::DefaultMaximumDeltaTime);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), GameClock::DefaultMaximumDeltaTime);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.25f);

    // The clamp applies before the time scale, and never falls below one physics step.
    clock.SetTimeScale(0.5f);
    // The order shows in the result: scaling first would give 0.5 s, which the clamp would then
    // cut to the full maximum instead of half of it.
    clock.BeginFrame(1.0f);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), GameClock::DefaultMaximumDeltaTime * 0.5f);
    // A limit shorter than one physics step is raised to that step.
    clock.SetMaximumDeltaTime(0.001f);
    EXPECT_FLOAT_EQ(clock.MaximumDeltaTime(), clock.FixedDeltaTime());
}
