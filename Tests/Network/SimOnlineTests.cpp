/*
 * Runs a room server on a thread of the test and two game processes against it, then compares what
 * the processes printed to prove that they met in one room. Control goes from the server thread,
 * through an atomic object count, to the main thread, which starts the second process once the
 * first one's player exists. Each process writes to its own file, read only after both have ended
 * and the server thread is joined. A second test covers the parsing of the mode and server
 * arguments without starting anything.
 */
#include "Apps/handhold-server/RoomServer.h"
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/GameOptions.h"
#include "Tests/Support/ChildProcess.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; it hands the test's own environment on to the
// child.
extern char** environ;

namespace hh
{
namespace
{

using test::ReadFile;

/// Starts `handhold sim` with the arguments, its output going to a file.
pid_t StartSim(std::vector<std::string> arguments, const std::string& outputPath)
{
    // Must come before the pointers are collected, since inserting may move the strings they point
    // to. The strings then have to live until the spawn call returns.
    arguments.insert(arguments.begin(), {HANDHOLD_GAME_BINARY, "sim"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        argv.push_back(argument.data());
    }
    // The argument array has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    posix_spawn(&child, HANDHOLD_GAME_BINARY, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return child;
}

TEST(SimOnline, TwoScriptedClientsPlayInTheSameRoom)
{
    ServerOptions options;
    options.bindAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, which is read back from the server for the address
    // below.
    options.port = 0;
    options.statsSeconds = 0.0;
    RoomServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    std::atomic<bool> stop{false};
    // What the test waits on is read here, on the server's own thread, and handed over.
    std::atomic<size_t> objects{0};
    std::thread serving(
        [&]
        {
            while (!stop)
            {
                server.Service(5);
                objects = server.Stats().objects;
            }
        });

    const std::string level = std::string(HANDHOLD_SOURCE_DIR) + "/Tests/Network/Data/NetLevel.json";
    // Named after this process: other checkouts on the machine may run the same test at the same time.
    const std::string run = ::testing::TempDir() + "sim-online-" + std::to_string(getpid()) + "-";
    const std::string input = run + "walk.json";
    // The temporary stream closes at the end of the statement, so the script is complete before a
    // child opens it.
    std::ofstream(input) << R"({"steps": [{"time": 0, "move": [0, 1]}]})";
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    const std::string firstOutput = run + "first.txt";
    const std::string secondOutput = run + "second.txt";
    const pid_t first = StartSim(
        {"--level", level, "--input", input, "--frames", "480", "--mode", "random", "--server", address},
        firstOutput);
    // The first creates the room and spawns its player; the second, started once that player exists (a
    // loaded machine may take seconds for it), finds the room while the first still plays.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Running out of time is no failure by itself: the second client starts anyway and the checks
    // on the output decide.
    while (objects == 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const pid_t second = StartSim(
        {"--level", level, "--input", input, "--frames", "120", "--mode", "random", "--server", address},
        secondOutput);
    const bool secondDone = test::ExitedCleanly(test::WaitForExit(second, std::chrono::seconds(30)));
    const bool firstDone = test::ExitedCleanly(test::WaitForExit(first, std::chrono::seconds(30)));
    // The thread is stopped and joined before the next ASSERT, because a failing ASSERT returns
    // from the test and destroying a joinable thread ends the whole program.
    stop = true;
    serving.join();
    ASSERT_TRUE(firstDone && secondDone);

    const std::string firstText = ReadFile(firstOutput);
    const std::string secondText = ReadFile(secondOutput);
    // Cuts out the text from "room: " up to the line end, or gives an empty string when there is
    // none. On a last line without a newline, substr stops at the end of the text.
    const auto room = [](const std::string& text)
    {
        const size_t at = text.find("room: ");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    // Finding the prefix at position 0 means "starts with". It also keeps two empty results from
    // passing as the same room in the next check.
    EXPECT_EQ(room(secondText).rfind("room: Room ", 0), 0u) << secondText;
    EXPECT_EQ(room(firstText), room(secondText));
    // Asked of the second client, because the first was in the room before it arrived.
    EXPECT_NE(secondText.find("remote players: 1"), std::string::npos) << secondText;
    EXPECT_NE(secondText.find("status: \"Joined random room. Region: [eu]\""), std::string::npos)
        << secondText;
}

TEST(SimOnline, TheModeAndServerArgumentsAreChecked)
{
    const ParsedCommand badMode =
        CommandLine::Parse({"sim", "--level", "a.json", "--input", "b.json", "--mode", "party"});
    EXPECT_EQ(badMode.error, "--mode must be offline, random or creative, not \"party\"");
    const ParsedCommand good = CommandLine::Parse(
        {"sim", "--level", "a.json", "--input", "b.json", "--mode", "random", "--server", "10.0.0.2:6000"});
    EXPECT_TRUE(good.error.empty()) << good.error;
    EXPECT_EQ(good.sim.server, "10.0.0.2:6000");
    std::string error;
    const auto game = GameOptions::Parse({"--server", "play.example.org:5055"}, error);
    ASSERT_TRUE(game) << error;
    EXPECT_EQ(game->server, "play.example.org:5055");
}

} // namespace
} // namespace hh
