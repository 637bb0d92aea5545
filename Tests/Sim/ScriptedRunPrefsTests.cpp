/*
 * Checks that scripted runs neither start from the user's saved preferences nor change them. The
 * fixture points XDG_DATA_HOME at an empty folder before each test, so whatever a command saves by
 * default would appear there. The tests then run sim, record and verify in this process and look
 * into that folder and into the one named by dataDir.
 */
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/ReplayCommand.h"
#include "Apps/handhold/SimCommand.h"
#include "Engine/Scene/Prefs.h"
#include "SimFixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace hh::simtest
{
namespace
{

namespace fs = std::filesystem;

/// The user's data folder moved into a folder of the test's own (XDG_DATA_HOME), put back afterwards.
class ScriptedRunPrefs : public testing::Test
{
protected:
    void SetUp() override
    {
        // Test name and process id keep tests that run side by side out of each other's folders.
        _root = fs::temp_directory_path() /
                ("hh_scripted_prefs_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(getpid()));
        fs::remove_all(_root);
        fs::create_directories(_root / "user");
        if (const char* earlier = std::getenv("XDG_DATA_HOME"))
        {
            // Copied, because the setenv that follows may invalidate the pointer getenv gave.
            _earlier = earlier;
        }
        setenv("XDG_DATA_HOME", (_root / "user").c_str(), 1);
    }
    void TearDown() override
    {
        // An unset variable and an empty one are different, hence the optional: unset has to be
        // unset again.
        if (_earlier)
        {
            setenv("XDG_DATA_HOME", _earlier->c_str(), 1);
        }
        else
        {
            unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(_root);
    }

    bool UserFolderIsEmpty() const { return fs::is_empty(_root / "user"); }

    fs::path _root;
    std::optional<std::string> _earlier;
};

TEST_F(ScriptedRunPrefs, SimCompletesTheTutorialInMemoryAndWritesOnlyToTheDataDirItIsGiven)
{
    SimArguments arguments;
    arguments.level = DataFile("TutorialPadLevel.json");
    arguments.input = DataFile("Walk.input.json");
    arguments.frames = 30;
    std::ostringstream out;
    std::ostringstream err;

    ASSERT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
    EXPECT_TRUE(UserFolderIsEmpty()) << "the user's preferences are not written";

    arguments.dataDir = (_root / "mine").string();
    ASSERT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
    // Without this the empty user folder above would prove little, as the run might never have
    // reached a save.
    EXPECT_EQ(Prefs(_root / "mine").GetInt("Tutorial"), 1) << "the same run completes the tutorial";
    EXPECT_TRUE(UserFolderIsEmpty());
}

TEST_F(ScriptedRunPrefs, AReplayRecordedBesideACompletedTutorialVerifiesInAFreshFolder)
{
    // The user has completed the tutorial; the recording must not start from that, nor change it.
    ASSERT_TRUE(Prefs(Prefs::DefaultFolder()).SetInt("Tutorial", 1));
    ReplayArguments record;
    record.level = DataFile("TutorialPadLevel.json");
    record.input = DataFile("Walk.input.json");
    record.file = (_root / "walk.replay.json").string();
    record.frames = 30;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunReplayRecordCommand(record, out, err), 0) << err.str();

    // With the completed tutorial gone, a recording that had depended on it would now differ.
    fs::remove_all(_root / "user");
    std::ostringstream verified;
    EXPECT_EQ(RunReplayVerifyCommand(record, verified, err), 0) << verified.str() << err.str();
    EXPECT_FALSE(fs::exists(_root / "user")) << "verifying writes no preferences either";
}

} // namespace
} // namespace hh::simtest
