/*
 * Starts the real server binary as a child process, takes one client through connecting, creating
 * a room and leaving it, then stops the server with SIGTERM. The child's stderr goes to a file,
 * which serves twice: to learn when the server is ready, and at the end to check what it logged.
 * The client must keep being stepped after the signal, or it would not notice the shutdown.
 */
#include "NetFixture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Stepping.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this variable; it hands the test's environment to the
// child.
extern char** environ;

namespace hh::nettest
{
namespace
{

using test::ReadFile;
using test::WaitForExit;

// Binding port 0 makes the system choose a free port. The probe closes on return, which frees the
// port for the child. Answers 0 if listening failed.
uint16_t FreeUdpPort()
{
    std::string error;
    const auto probe = NetHost::Listen("127.0.0.1", 0, {1, 1024, 1024}, error);
    return probe ? probe->Port() : 0;
}

TEST(ServerProcess, LogsEachStepAndStopsCleanlyOnSigterm)
{
    const uint16_t port = FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::string logPath = ::testing::TempDir() + "handhold-server-" + std::to_string(port) + ".log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string portText = std::to_string(port);
    std::vector<std::string> arguments{
        HANDHOLD_SERVER_BINARY, "--port",          portText, "--bind", "127.0.0.1", "--region",
        "test-north",           "--stats-seconds", "0.2"};
    // Holds pointers into the strings of arguments, so that vector must stay unchanged until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, HANDHOLD_SERVER_BINARY, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // When the deadline passes the loop just ends, and the connection check below reports the
    // failure.
    const auto listenDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ReadFile(logPath).find("listening on") == std::string::npos &&
           std::chrono::steady_clock::now() < listenDeadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TestClient client(port);
    const auto runUntil = [&](const std::function<bool()>& done)
    {
        return test::StepUntilDeadline(
            5.0,
            [&]
            {
                client.Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            },
            done);
    };
    client.Client().ConnectUsingSettings();
    ASSERT_TRUE(runUntil([&] { return !client.notices.empty(); }));
    ASSERT_EQ(client.notices[0], "connected");
    EXPECT_EQ(client.Client().CurrentRegion(), "test-north");
    client.Client().CreateRoom("Room 1", {15, true});
    ASSERT_TRUE(runUntil([&] { return client.Client().IsInRoom(); }));
    client.Client().LeaveRoom(true);
    ASSERT_TRUE(runUntil([&] { return client.HasNotice("left"); }));
    // Longer than the 0.2 s statistics interval, so a "stats: " line is due before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_EQ(kill(child, SIGTERM), 0);
    const int status = WaitForExit(child, std::chrono::seconds(5));
    // False if the signal itself killed the process, so this demands that the server handles
    // SIGTERM and exits by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "the server did not stop on SIGTERM";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(runUntil([&] { return !client.Client().IsConnected(); }));
    EXPECT_EQ(client.notices.back(), "disconnected: server shut down");

    const std::string log = ReadFile(logPath);
    // Each text is searched from the start of the log, so their order is not checked.
    for (const char* line : {"listening on 127.0.0.1:", "connect 127.0.0.1:", "room 'Room 1' created by",
                             "joined room 'Room 1' as player 1", "left room 'Room 1'", "room 'Room 1' ended",
                             "stats: ", "shutting down"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << "missing '" << line << "' in:\n" << log;
    }
}

} // namespace
} // namespace hh::nettest
