/*
 * Runs the built game as a child process and judges it from outside, by its exit code and by what
 * it prints. Two tables cover command lines that must fail: an empty option value ends with code
 * 2, an endless input file with code 1. The remaining tests expect code 0, from the help text and
 * from a run with no display to open. All of them go through one helper that gives each test its
 * own scratch path and a 60 second limit.
 */
#include "Tests/Support/ChildProcess.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

using hh::test::ProgramRun;

// Makes a path in the source tree absolute, so the result doesn't depend on the folder the tests
// start in.
std::string Source(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

/// Runs the game's program; a run that outlasts the limit is killed and reads as status -1.
ProgramRun Handhold(std::vector<std::string> arguments, const std::vector<std::string>& unset = {})
{
    // The program's own path goes first, as argument zero; callers pass only what follows it.
    arguments.insert(arguments.begin(), HANDHOLD_GAME_BINARY);
    // Works only inside a running test, since the name comes from the current one. A parameterised
    // test's name has a slash before its case, which would read as a folder in the scratch path.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string scratch =
        testing::TempDir() + "handhold-command-" + std::to_string(getpid()) + "-" + name;
    return hh::test::RunProgram(arguments, unset, std::chrono::seconds(60), scratch);
}

int ExitCode(const ProgramRun& run)
{
    // WEXITSTATUS means something only after a normal exit, hence the order of the checks. A run
    // that was killed, by the time limit or by a signal, gives -1, which no expected code equals.
    return run.status != -1 && WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

std::string Lowercase(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Shared by both tables, though they use the error differently: the empty values expect it at the
// very start of the error stream, the endless inputs anywhere in the output.
struct UsageCase
{
    const char* name;
    friend void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.name; }
    std::vector<std::string> arguments;
    const char* error;
};

// The sim rows also fill in --level and --input, so the empty value is what the message must name;
// "l" and "i" stand in for files that the command must not get as far as opening.
const UsageCase EmptyValueCases[] = {
    {"GameServer", {"--headless", "--server", ""}, "handhold: --server needs a value"},
    {"GameLevel", {"--headless", "--level", ""}, "handhold: --level needs a value"},
    {"SimServer",
     {"sim", "--level", "l", "--input", "i", "--server", ""},
     "handhold: --server needs a value"},
    {"SimTrace", {"sim", "--level", "l", "--input", "i", "--trace", ""}, "handhold: --trace needs a value"},
};

class EmptyOptionValue : public testing::TestWithParam<UsageCase>
{
};

TEST_P(EmptyOptionValue, IsAUsageErrorWithExitCodeTwo)
{
    const ProgramRun run = Handhold(GetParam().arguments);

    EXPECT_EQ(ExitCode(run), 2) << run.out << run.err;
    // Searching backwards from position 0 can match only there, so this asks whether the error
    // stream starts with the message.
    EXPECT_EQ(run.err.rfind(GetParam().error, 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Table, EmptyOptionValue, testing::ValuesIn(EmptyValueCases),
                         [](const testing::TestParamInfo<UsageCase>& caseInfo)
                         { return std::string(caseInfo.param.name); });

// The device never ends, so only a size limit can stop the read, and the limit differs by kind:
// 64, 16 and 256 MiB. The sim row names a real level so that its input is what gets refused.
const UsageCase EndlessInputCases[] = {
    {"CheckLevel",
     {"check-level", "/dev/zero"},
     "/dev/zero: cannot read the file: it holds more than 64 MiB"},
    {"SimInput",
     {"sim", "--level", Source("Assets/Levels/Park.json"), "--input", "/dev/zero"},
     "/dev/zero: cannot read the file: it holds more than 16 MiB"},
    {"ReplayVerify",
     {"replay", "verify", "/dev/zero"},
     "/dev/zero: cannot read the file: it holds more than 256 MiB"},
};

class EndlessInput : public testing::TestWithParam<UsageCase>
{
};

TEST_P(EndlessInput, IsRefusedAtItsKindsSizeLimitInsteadOfFillingTheMemory)
{
    const ProgramRun run = Handhold(GetParam().arguments);

    // Code 1, not 2: the command line is well formed and the file is at fault.
    EXPECT_EQ(ExitCode(run), 1) << run.out << run.err;
    const std::string text = run.out + run.err;
    EXPECT_NE(text.find(GetParam().error), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Table, EndlessInput, testing::ValuesIn(EndlessInputCases),
                         [](const testing::TestParamInfo<UsageCase>& caseInfo)
                         { return std::string(caseInfo.param.name); });

TEST(CommandLineHelp, ListsEveryCommandAndOptionWithItsRange)
{
    const ProgramRun run = Handhold({"--help"});

    ASSERT_EQ(ExitCode(run), 0) << run.err;
    for (const char* text : {"sim",
                             "check-level",
                             "replay record",
                             "replay verify",
                             "help",
                             "--headless",
                             "--touch",
                             "--level FILE",
                             "--input SCRIPT",
                             "--screenshot FILE",
                             "--frames N",
                             "--server HOST:PORT",
                             "--data-dir DIR",
                             "--safe-area X,Y,W,H",
                             "--mode offline|random|creative",
                             "--dt SECONDS",
                             "--trace FILE",
                             "--hash",
                             "--at X,Y,Z",
                             "--facing DEGREES",
                             "from 1 to 10000000",
                             "from 0.001 to 1",
                             "from 1 to 65535",
                             "at most 16384",
                             "within 100000",
                             "from -360 to 360"})
    {
        EXPECT_NE(run.out.find(text), std::string::npos) << "help lacks " << text << ":\n" << run.out;
    }
}

TEST(HeadlessRun, WithoutAnyDisplayPrintsNothingThatReadsAsAnError)
{
    // Doesn't ask for --headless: with the display variables removed, the program has to fall back
    // by itself and say so.
    const ProgramRun run = Handhold({"--frames", "30"}, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"});

    EXPECT_EQ(ExitCode(run), 0) << run.out << run.err;
    EXPECT_NE(run.out.find("running the demo route headless instead"), std::string::npos) << run.out;
    // Lowercased first, so that "Error" and "ERROR" count as well.
    EXPECT_EQ(Lowercase(run.out + run.err).find("error"), std::string::npos) << run.out << run.err;
}

} // namespace
