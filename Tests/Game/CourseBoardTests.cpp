/*
 * Plays the game in-process against a separate server process and checks what the course HUD makes
 * of the server's answers. A test starts a ServerProcess first and passes its address to the game
 * through the options. The two online tests then join a random room and go back to the menu,
 * because the client has to be connected before the finish for a board to come. FinishFirstSteps
 * replays the recorded route from the main menu to the result panel. Waits for the server go
 * through PlayUntil, which is bound to the wall clock, while purely local steps run a fixed
 * stretch of game time.
 */
#include "Assets/Scripts/Components/CourseGhost.h"
#include "Assets/Scripts/Components/CourseGhostFile.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/UI/CourseHud.h"
#include "Engine/Net/NetHost.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/RoomClient.h"
#include "Engine/UI/UIElement.h"
#include "Engine/UI/UIText.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Game/GameOnScreen.h"
#include "Tests/Game/LayoutScreens.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/Stepping.h"

#include <gtest/gtest.h>
#include <thread>

// A course's leaderboard from the result panel, against the room server started as its own process on
// loopback: the finished run sent and verified, the top ten and the rank shown, the best record watched as
// the ghost of the next try; nothing sent offline.
using namespace hh;
using namespace hh::test;

namespace
{

// Listening on port 0 lets the system pick a free port. The probe is destroyed on return, which
// gives the port up for the server to bind. The result is 0 if listening failed.
uint16_t FreeUdpPort()
{
    std::string error;
    const auto probe = NetHost::Listen("127.0.0.1", 0, {1, 1024, 1024}, error);
    return probe ? probe->Port() : 0;
}

/// handhold-server on a free loopback port with the game's levels, stopped when the test ends.
class ServerProcess
{
public:
    ServerProcess()
    {
        port = FreeUdpPort();
        // The port in the name keeps the logs of servers on different ports apart.
        logPath = ::testing::TempDir() + "handhold-board-server-" + std::to_string(port) + ".log";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        // The child's error output becomes the log that is polled below. O_TRUNC matters here: a
        // "listening on" left by an earlier server on the same port would end the wait at once.
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const std::string portText = std::to_string(port);
        // The verifier plays the whole run; a client waiting for it sends nothing meanwhile.
        std::vector<std::string> arguments{HANDHOLD_SERVER_BINARY, "--port", portText, "--bind", "127.0.0.1",
                                           "--peer-timeout-ms",    "30000"};
        // The pointers lead into the strings of arguments, so that vector must stay alive and
        // unchanged until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        // posix_spawn finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&_child, HANDHOLD_SERVER_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);
        // The log is polled every 10 ms for at most 10 seconds. Running out of time raises no
        // failure here; the constructor just returns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ReadFile(logPath).find("listening on") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess()
    {
        kill(_child, SIGTERM);
        WaitForExit(_child, std::chrono::seconds(5));
    }
    // A copy would signal and wait for the same child a second time when it is destroyed.
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

    // Stays 0 when no free port was found, which the online tests check before they go on.
    uint16_t port = 0;
    // Read back into the failure messages, so that a failed wait shows what the server wrote.
    std::string logPath;

private:
    pid_t _child = 0;
};

// A missing object or component gives a message with the path instead of a crash, and the
// comparison then fails with it. That message is never empty, so an empty result means the text
// exists and is blank.
std::string Text(GameLoop& game, const std::string& path)
{
    GameObject* object = game.Find(path);
    UIText* text = object != nullptr ? object->GetComponent<UIText>() : nullptr;
    return text != nullptr ? text->text : "(no text at " + path + ")";
}

/// Plays frames in real time (the server answers on its own clock) until done or the wall-clock limit.
bool PlayUntil(GameLoop& game, const std::function<bool()>& done, double seconds = 60.0)
{
    return StepUntilDeadline(
        seconds,
        [&]
        {
            // One frame of game time per step; the short sleep leaves the server process time to
            // work between frames.
            game.Run(GameLoop::Frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        done);
}

// The ASSERT macros need a function that returns void, so a failed load is recorded with EXPECT
// and an empty script is returned.
InputScript FirstStepsRoute()
{
    std::string error;
    std::optional<InputScript> script =
        InputScript::Load(SourcePath("Assets/Courses/FirstSteps.input.json"), error);
    EXPECT_TRUE(script) << error;
    return script.value_or(InputScript());
}

// Needs the main menu on screen. A failed ASSERT in here leaves only this helper, and the calling
// test carries on with its next line.
void FinishFirstSteps(GameLoop& game)
{
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Courses"));
    ASSERT_TRUE(game.Tap("Menu/Course List/Course 1"));
    game.Play(FirstStepsRoute(), 9.0f);
    ASSERT_TRUE(game.IsShown("Course HUD/Result"));
}

TEST(CourseBoard, AFinishIsSentVerifiedAndRankedAndTheBestIsWatchedAsTheNextTrysGhost)
{
    // Declared before the game, so it is destroyed after it: the server is still up while the game
    // shuts down.
    ServerProcess server;
    ASSERT_NE(server.port, 0);
    GameLoop::Options options;
    options.server = server.Address();
    GameLoop game("course-board", options);
    // Online as a player gets there: a random room, then back to the menu, still connected.
    RoomClient& client = NetSystem::ClientOf(game.GetScene());
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Join Random"));
    ASSERT_TRUE(PlayUntil(game, [&] { return client.IsInRoom() && game.Player() != nullptr; }))
        << ReadFile(server.logPath);
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Menu"));
    ASSERT_TRUE(PlayUntil(game, [&] { return !client.IsInRoom() && game.IsShown("Menu/Main Menu"); }));
    FinishFirstSteps(game);
    ASSERT_TRUE(PlayUntil(game, [&] { return Text(game, "Course HUD/Board/Status") == "Your rank: 1 of 1"; }))
        << Text(game, "Course HUD/Board/Status") << "\n"
        << ReadFile(server.logPath);
    // The list is waited for by itself, as the rank in the status line does not prove that the
    // list has been filled.
    ASSERT_TRUE(PlayUntil(game, [&] { return !Text(game, "Course HUD/Board/List").empty(); }));
    const std::string list = Text(game, "Course HUD/Board/List");
    // Searching backwards from index 0 can match only at the very start, so this is a "starts
    // with" check.
    EXPECT_EQ(list.rfind("1. Runner ", 0), 0u) << list;
    EXPECT_NE(
        list.find(CourseHud::TimeText(game.Find("Courses")->GetComponent<CoursePlay>()->LastResult()->time)),
        std::string::npos)
        << list;
    EXPECT_NE(list.find("(you)"), std::string::npos) << list;

    // Watched: the server's record, played again here, is the ghost of the next try.
    std::string error;
    // Read into memory before the file is removed, as the frames are needed below for the
    // comparison.
    const std::optional<CourseRunRecord> best =
        CourseRunRecord::Read(CourseGhostFile(game.prefsFolder).PathOf("First Steps").string(), error);
    ASSERT_TRUE(best) << error;
    // With the local file gone, the next try has no ghost of its own to load.
    std::filesystem::remove(CourseGhostFile(game.prefsFolder).PathOf("First Steps"));
    ASSERT_TRUE(game.Tap("Course HUD/Board/Watch"));
    CourseGhost& ghost = *game.Find("Course Ghost")->GetComponent<CourseGhost>();
    ASSERT_TRUE(PlayUntil(game, [&] { return ghost.IsPlaying(); })) << Text(game, "Course HUD/Board/Status");
    EXPECT_FALSE(game.IsShown("Course HUD/Result")) << "the next try has begun";
    // The frame is run before the comparison, so frames[0] is matched after the first step and the
    // message counts from 1.
    for (size_t frame = 0; frame < 120; ++frame)
    {
        game.Run(GameLoop::Frame);
        ASSERT_EQ(game.Find("Course Ghost")->Node().Position(),
                  CourseGhost::Parse(best->frames[frame])->position)
            << "frame " << frame + 1;
    }
}

/// The board beside the result panel where there is room; elsewhere the two take turns through the Board and
/// Back buttons in the corner, so that the result's buttons are never under the board.
TEST(CourseBoard, WhereThereIsNoRoomBesideTheResultTheBoardAndTheResultTakeTurns)
{
    ServerProcess server;
    ASSERT_NE(server.port, 0);
    GameLoop::Options options;
    options.server = server.Address();
    // Each pass starts a new game, but all of them share one server. The board may already hold
    // runs of earlier passes, so only a list that is not empty is waited for, not a certain rank.
    for (const Screen& screen : LayoutScreens())
    {
        GameOnScreen on(screen, "course-board-screens", options);
        GameLoop& game = *on.game;
        RoomClient& client = NetSystem::ClientOf(game.GetScene());
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Join Random")) << screen.name;
        ASSERT_TRUE(PlayUntil(game, [&] { return client.IsInRoom() && game.Player() != nullptr; }))
            << screen.name << "\n"
            << ReadFile(server.logPath);
        ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button")) << screen.name;
        ASSERT_TRUE(game.Tap("Player/HUD/Pause/Menu")) << screen.name;
        ASSERT_TRUE(PlayUntil(game, [&] { return !client.IsInRoom() && game.IsShown("Menu/Main Menu"); }));
        FinishFirstSteps(game);
        ASSERT_TRUE(PlayUntil(game, [&] { return !Text(game, "Course HUD/Board/List").empty(); }))
            << screen.name;
        const UIElement& result = *game.Find("Course HUD/Result")->GetComponent<UIElement>();
        const UIElement& board = *game.Find("Course HUD/Board")->GetComponent<UIElement>();
        // Measured from the two rectangles, then held against the expected rule: at least 1000
        // wide and wider than tall. A 1280 by 720 screen would have room, while 1024 by 1366 would
        // not, being upright.
        const bool room = !result.ScreenRect().Overlaps(board.ScreenRect());
        EXPECT_EQ(room, screen.size.x >= 1000.0f && screen.size.x > screen.size.y) << screen.name;
        EXPECT_TRUE(game.IsShown("Course HUD/Result/Menu")) << screen.name;
        if (room)
        {
            EXPECT_TRUE(game.IsShown("Course HUD/Board")) << screen.name << ": beside the result";
            EXPECT_FALSE(game.IsShown("Course HUD/Show Board")) << screen.name;
            EXPECT_FALSE(game.IsShown("Course HUD/Show Result")) << screen.name;
            // The rest taps the corner buttons, which are hidden where both panels fit.
            continue;
        }
        EXPECT_FALSE(game.IsShown("Course HUD/Board")) << screen.name << ": not over the result's buttons";
        const UiRect corner = game.Find("Course HUD/Show Board")->GetComponent<UIElement>()->ScreenRect();
        EXPECT_FALSE(corner.Overlaps(result.ScreenRect())) << screen.name << ": the Board button is beside";
        ASSERT_TRUE(game.Tap("Course HUD/Show Board")) << screen.name;
        game.Run(2 * GameLoop::Frame);
        EXPECT_TRUE(game.IsShown("Course HUD/Board")) << screen.name;
        EXPECT_FALSE(game.IsShown("Course HUD/Result")) << screen.name << ": the board in its place";
        ASSERT_TRUE(game.Tap("Course HUD/Show Result")) << screen.name;
        game.Run(2 * GameLoop::Frame);
        EXPECT_TRUE(game.IsShown("Course HUD/Result/Retry")) << screen.name;
        EXPECT_FALSE(game.IsShown("Course HUD/Board")) << screen.name;
    }
}

// The server is started and its address handed over just as in the online tests; the difference is
// that the player never joins a room.
TEST(CourseBoard, OfflineAFinishSendsNothing)
{
    ServerProcess server;
    GameLoop::Options options;
    options.server = server.Address();
    GameLoop game("course-board-offline", options);
    // Played offline before: the launch's client is in offline mode, as it starts.
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    ASSERT_TRUE(game.Tap("Player/HUD/Play/Pause Button"));
    ASSERT_TRUE(game.Tap("Player/HUD/Pause/Menu"));
    FinishFirstSteps(game);
    // A second more after the result, so that a board that came up late would be noticed too.
    game.Run(1.0f);
    EXPECT_FALSE(game.IsShown("Course HUD/Board"));
    EXPECT_TRUE(NetSystem::ClientOf(game.GetScene()).IsOfflineMode()) << "no connection was tried";
}

} // namespace
