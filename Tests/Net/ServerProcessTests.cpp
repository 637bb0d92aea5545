#include "NetFixture.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace hh::nettest
{
namespace
{

uint16_t FreeUdpPort()
{
    std::string error;
    const auto probe = NetHost::Listen("127.0.0.1", 0, {1, 1024, 1024}, error);
    return probe ? probe->Port() : 0;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Waits at most the given time for the child to end; kills it if it does not. Answers its wait status.
int WaitForExit(pid_t child, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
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
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, HANDHOLD_SERVER_BINARY, &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    const auto listenDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ReadFile(logPath).find("listening on") == std::string::npos &&
           std::chrono::steady_clock::now() < listenDeadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    TestClient client(port);
    const auto runUntil = [&](const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            client.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    client.Client().ConnectUsingSettings();
    ASSERT_TRUE(runUntil([&] { return !client.notices.empty(); }));
    ASSERT_EQ(client.notices[0], "connected");
    EXPECT_EQ(client.Client().CurrentRegion(), "test-north");
    client.Client().CreateRoom("Room 1", {15, true});
    ASSERT_TRUE(runUntil([&] { return client.Client().IsInRoom(); }));
    client.Client().LeaveRoom(true);
    ASSERT_TRUE(runUntil([&] { return client.HasNotice("left"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_EQ(kill(child, SIGTERM), 0);
    const int status = WaitForExit(child, std::chrono::seconds(5));
    ASSERT_TRUE(WIFEXITED(status)) << "the server did not stop on SIGTERM";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(runUntil([&] { return !client.Client().IsConnected(); }));
    EXPECT_EQ(client.notices.back(), "disconnected: server shut down");

    const std::string log = ReadFile(logPath);
    for (const char* line : {"listening on 127.0.0.1:", "connect 127.0.0.1:", "room 'Room 1' created by",
                             "joined room 'Room 1' as player 1", "left room 'Room 1'", "room 'Room 1' ended",
                             "stats: ", "shutting down"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << "missing '" << line << "' in:\n" << log;
    }
}

} // namespace
} // namespace hh::nettest
