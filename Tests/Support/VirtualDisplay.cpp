/*
 * Re-runs the current test in a child copy of the test program under xvfb-run and hands back its
 * exit code and output. An environment variable set on the child's command line tells the two
 * processes apart: the parent launches and waits, while the child returns at once and goes on to
 * draw. The launch is one shell command, so paths and the test filter are quoted first.
 */
#include "Tests/Support/VirtualDisplay.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace hh::test
{

namespace
{

constexpr const char* ChildMarker = "HANDHOLD_VIRTUAL_DISPLAY_CHILD";

std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':'))
    {
        const std::filesystem::path candidate = std::filesystem::path(directory) / program;
        if (access(candidate.c_str(), X_OK) == 0)
        {
            return candidate.string();
        }
    }
    return "";
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
    {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped one and reopens it: a'b becomes 'a'\''b'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ChildAsanOptions()
{
    const char* current = std::getenv("ASAN_OPTIONS");
    const std::string options = current != nullptr ? current : "";
    // Appended last because a later sanitizer option overrides an earlier one, while the caller's
    // other options stay.
    return options.empty() ? "detect_leaks=0" : options + ":detect_leaks=0";
}

} // namespace

DisplayOutcome RunUnderVirtualDisplay()
{
    DisplayOutcome outcome;
    // Without this check the child would start a child of its own, and so on without end.
    if (std::getenv(ChildMarker) != nullptr)
    {
        return outcome;
    }
    const std::string xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
    {
        outcome.kind = DisplayOutcome::Kind::Skip;
        outcome.output =
            "xvfb-run is not installed (Debian package xvfb): render tests need a virtual display";
        return outcome;
    }
    // Needs a running test: outside one, gtest has no current test info.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // Resolved here because inside the shell command /proc/self would mean another process.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Parallel tests start their search for a free display at different numbers; -a still skips taken ones.
    const int firstDisplay = 100 + static_cast<int>(getpid() % 500);
    const std::string command = std::string("env ") + ChildMarker +
                                "=1 LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=" + Quoted(ChildAsanOptions()) +
                                " " + Quoted(xvfbRun) + " -a -n " + std::to_string(firstDisplay) +
                                " -s '-screen 0 1280x720x24' " + Quoted(self) +
                                " --gtest_filter=" + Quoted(filter) + " 2>&1";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
    {
        outcome.kind = DisplayOutcome::Kind::RanInChild;
        outcome.exitCode = -1;
        outcome.output = "could not start: " + command;
        return outcome;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    // Reads to the end before pclose, so the child never blocks on a full pipe.
    while ((read = std::fread(buffer.data(), 1, buffer.size(), child)) > 0)
    {
        outcome.output.append(buffer.data(), read);
    }
    const int status = pclose(child);
    outcome.kind = DisplayOutcome::Kind::RanInChild;
    // An end by signal carries no exit code; 128 keeps it nonzero so the caller's check fails.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return outcome;
}

} // namespace hh::test
