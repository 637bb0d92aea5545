/*
 * Plays each game mode from the menu to a spawned player or back again, with a real room server
 * and one or more headless games in the test process. A table of rows drives one parameterised
 * test, which sets up a starting situation, starts a mode and compares the status texts, the
 * player and the menu requests. The tests after it take the server away, let it hang or keep it
 * silent from the start. Server and games advance only inside RunUntil, RunFrames and the helpers
 * built on them, so a condition that is merely checked, without stepping, cannot change.
 */
#include "NetworkFixture.h"

namespace hh::networktest
{
namespace
{

const std::string Wait = "Wait, connecting..";
const std::string Connected = "Connected to the game server. v0.01b";
const std::string AlreadyConnected = "You are already connected to the game server. v0.01b";
const std::string Joined = "Joined random room. Region: [eu]";
const std::string JoinedCreative = "Joined creative room. Region: [eu]";
// Also expected when an offline start gives up a connection that is still open, as in the row
// OfflineAfterAnOnlineGame, so this text alone does not prove that a server was missing.
const std::string Unreachable = "Disconnected from the game server. No internet connection.";
const std::string NoServerSetText = NetworkManager::NoServerText;

// The situation the test builds before it starts the row's mode.
enum class Before
{
    Launch,
    LaunchWithAnOpenRoom,
    // The room has been left but the connection is kept, so the next online start meets a client
    // that is already connected.
    ReturnFromOnlineGame,
    // The game is given the port of a server that has been stopped, so it has an address to try
    // but gets no answer.
    NoServer,
    /// The room client has no server to connect to (a page opened without one).
    NoServerSet,
};

enum class Spawned
{
    Nothing,
    LocalPlayer,
    NetworkedPlayer,
};

struct FlowRow
{
    const char* name;
    Before before;
    Mode mode;
    // The complete list in order. Its length also sets how long the test waits before it compares.
    std::vector<std::string> statuses;
    Spawned spawned;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FlowRow& row, std::ostream* out)
{
    *out << row.name;
}

class GameModeFlows : public NetworkGame, public ::testing::WithParamInterface<FlowRow>
{
};

TEST_P(GameModeFlows, ShowTheStatusTextsInOrderAndSpawnWhatTheModeAsks)
{
    const FlowRow& row = GetParam();
    GameInstance* other = nullptr;
    if (row.before == Before::LaunchWithAnOpenRoom)
    {
        other = &AddGame();
        other->manager->StartGame(Mode::RANDOM);
        // The room must be open before the tested game starts, or both games could create one of
        // their own.
        ASSERT_TRUE(RunUntil([&] { return other->Client().IsInRoom(); }));
    }
    uint16_t port = 0;
    if (row.before == Before::NoServer)
    {
        // The port is read first because StopServer destroys the server. AddGame would also turn a
        // port of 0 into a call on that server.
        port = server->Port();
        StopServer();
    }
    GameInstance& game = AddGame(port);
    if (row.before == Before::NoServerSet)
    {
        // Replaces the settings made by the GameInstance constructor, so it has to come before
        // StartGame.
        game.Client().SetSettings(NetSettings{.host = ""});
    }
    RunFrames(2);
    if (row.before == Before::ReturnFromOnlineGame)
    {
        PlayOnlineAndReturnToMenu(game);
    }

    game.manager->StartGame(row.mode);
    ASSERT_TRUE(RunUntil([&] { return game.statuses.size() >= row.statuses.size(); }))
        << ::testing::PrintToString(game.statuses);
    // The wait above ends as soon as enough texts have arrived. These 60 frames, one second of
    // game time, let a surplus text show up and fail the comparison.
    RunFrames(60);
    EXPECT_EQ(game.statuses, row.statuses);

    GameObject* player = game.Players().empty() ? nullptr : game.Players()[0];
    switch (row.spawned)
    {
    case Spawned::Nothing:
        EXPECT_TRUE(game.Players().empty());
        EXPECT_FALSE(game.Client().IsInRoom());
        break;
    case Spawned::LocalPlayer:
        ASSERT_EQ(game.Players().size(), 1u);
        EXPECT_TRUE(game.Client().IsOfflineMode());
        // The first spawn point lies at x = 0 and the random offset stays within 10 units of it.
        EXPECT_NEAR(player->Node().Position().x, 0.0f, 10.0f);
        break;
    case Spawned::NetworkedPlayer:
        // Looks for the owned player instead of counting, since a joined room may also hold the
        // other game's copy.
        ASSERT_NE(game.PlayerOwnedHere(), nullptr);
        EXPECT_NE(game.PlayerOwnedHere()->GetComponent<NetworkView>()->ViewId(), 0u);
        EXPECT_TRUE(game.Client().IsInRoom());
        break;
    }
    const bool noServer = row.before == Before::NoServerSet || row.before == Before::NoServer;
    // Expects exactly one request to show the menu, {true}, when there is no server, and an empty
    // list otherwise. PlayOnlineAndReturnToMenu does not clear this list, so leaving a room must
    // not add to it either.
    EXPECT_EQ(game.menuRequests, std::vector<bool>(noServer ? 1 : 0, true))
        << "a start that finds no server gives the menu back, one that plays does not";
    if (row.before == Before::NoServerSet)
    {
        EXPECT_TRUE(game.Client().IsOfflineMode()) << "still offline, so that Singleplayer plays at once";
    }
    if (row.mode == Mode::CREATIVE && row.before != Before::NoServer && row.before != Before::NoServerSet)
    {
        EXPECT_TRUE(game.Client().IsConnected());
        EXPECT_FALSE(game.Client().IsOfflineMode());
    }
    if (other != nullptr)
    {
        EXPECT_EQ(game.Client().RoomName(), other->Client().RoomName()) << "the open room is joined";
        // Both directions are checked: each game must see a copy of the other's player.
        EXPECT_TRUE(RunUntil([&] { return game.RemoteCopy() != nullptr && other->RemoteCopy() != nullptr; }));
    }
    else if (row.spawned == Spawned::NetworkedPlayer && row.before == Before::Launch &&
             row.mode == Mode::RANDOM)
    {
        const std::string& room = game.Client().RoomName();
        // A search that may only match at position 0 is a test for the prefix. With its five
        // characters, a length of 9 leaves at least four for the rest of the name.
        EXPECT_EQ(room.rfind("Room ", 0), 0u) << room;
        EXPECT_GE(room.size(), 9u) << room;
        EXPECT_EQ(game.Client().RoomMaxPlayers(), 15);
    }
}

// Names become part of the test names, so they must be unique and hold only characters GoogleTest
// accepts there.
const FlowRow flowRows[] = {
    {"OfflineFirstGame",
     Before::Launch,
     Mode::OFFLINE,
     {Wait, "Playing mode = Offline.", ""},
     Spawned::LocalPlayer},
    {"RandomRoomCreatedWhenNoneIsOpen",
     Before::Launch,
     Mode::RANDOM,
     {Wait, Connected, Joined, ""},
     Spawned::NetworkedPlayer},
    {"RandomRoomJoinsTheOpenOne",
     Before::LaunchWithAnOpenRoom,
     Mode::RANDOM,
     {Wait, Connected, Joined, ""},
     Spawned::NetworkedPlayer},
    {"RandomRoomWhileStillConnected",
     Before::ReturnFromOnlineGame,
     Mode::RANDOM,
     {Wait, AlreadyConnected, Joined, ""},
     Spawned::NetworkedPlayer},
    {"OfflineAfterAnOnlineGame",
     Before::ReturnFromOnlineGame,
     Mode::OFFLINE,
     {Wait, Unreachable, Connected, ""},
     Spawned::LocalPlayer},
    {"CreativePlaysInARoomOfItsOwn",
     Before::Launch,
     Mode::CREATIVE,
     {Wait, Connected, JoinedCreative, ""},
     Spawned::NetworkedPlayer},
    {"RandomRoomWithNoServer", Before::NoServer, Mode::RANDOM, {Wait, Unreachable}, Spawned::Nothing},
    {"CreativeWithNoServer", Before::NoServer, Mode::CREATIVE, {Wait, Unreachable}, Spawned::Nothing},
    {"RandomRoomWithNoServerSet",
     Before::NoServerSet,
     Mode::RANDOM,
     {Wait, NoServerSetText},
     Spawned::Nothing},
    {"CreativeWithNoServerSet",
     Before::NoServerSet,
     Mode::CREATIVE,
     {Wait, NoServerSetText},
     Spawned::Nothing},
    {"None", Before::Launch, Mode::NONE, {Wait}, Spawned::Nothing},
};

INSTANTIATE_TEST_SUITE_P(Rows, GameModeFlows, ::testing::ValuesIn(flowRows),
                         [](const ::testing::TestParamInfo<FlowRow>& row) { return row.param.name; });

} // namespace
} // namespace hh::networktest

namespace hh::networktest
{
namespace
{

/// Counts the manager's requests to show the menu.
struct MenuRequests
{
    explicit MenuRequests(NetworkManager& manager) : _manager(manager)
    {
        // The callback holds this object's address, so the destructor has to remove it under the
        // same owner and number: the manager lives on in the fixture after the counter is gone.
        manager.onMainMenu.Add(this, 1, [this](bool state) { shown += state ? 1 : 0; });
    }
    ~MenuRequests() { _manager.onMainMenu.Remove(this, 1); }
    int shown = 0;

private:
    NetworkManager& _manager;
};

TEST_F(NetworkGame, AnOnlineStartWithNoServerReturnsToTheMenuAndSingleplayerStillPlays)
{
    for (const Mode mode : {Mode::RANDOM, Mode::CREATIVE})
    {
        // Only the first pass finds a running server. In the second it is already gone, so the
        // port comes from the settings of the first pass's game, which the fixture still keeps and
        // steps.
        const uint16_t port = server ? server->Port() : games.front()->Client().Settings().port;
        StopServer();
        GameInstance& game = AddGame(port);
        MenuRequests menu(*game.manager);
        RunFrames(2);
        game.manager->StartGame(mode);
        ASSERT_TRUE(RunUntil([&] { return menu.shown > 0; }));
        EXPECT_EQ(game.statuses.back(), Unreachable) << "the menu comes back with the reason on its line";
        EXPECT_TRUE(game.Players().empty());

        // Forgets the failed start, so that the list below holds the offline start alone.
        game.statuses.clear();
        game.manager->StartGame(Mode::OFFLINE);
        RunFrames(5);
        ASSERT_EQ(game.Players().size(), 1u) << "Singleplayer after the failed start plays offline";
        EXPECT_TRUE(game.Client().IsOfflineMode());
        EXPECT_EQ(game.statuses, (std::vector<std::string>{Wait, Connected, ""}));
    }
}

// Measures wall-clock time. A frame adds 1/60 s of game time but may take little more than a
// millisecond, so counting frames would not measure the network timeouts.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(NetworkGame, AServerThatHangsMidGameIsNoticedAtTheTimeoutAndThePlayerIsBackOnTheMenu)
{
    GameInstance& game = AddGame();
    MenuRequests menu(*game.manager);
    game.manager->StartGame(Mode::RANDOM);
    ASSERT_TRUE(RunUntil([&] { return game.PlayerOwnedHere() != nullptr && game.Client().IsInRoom(); }));
    RunFrames(30);
    // Step no longer services the server, but its object stays alive, so the client gets no
    // goodbye and can notice the loss only by the silence.
    serverAnswers = false;
    const auto hung = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] { return menu.shown > 0; }, 10.0));
    // The games' settings give the connection a 2 s timeout; the oldest unanswered send may be up to a
    // ping interval (half a second) younger than the hang.
    EXPECT_LT(SecondsSince(hung), 2.0 + 0.7) << "the loss is seen at the timeout";
    // A loss reported before 1.3 s would mean that something other than the timeout ended the
    // game.
    EXPECT_GT(SecondsSince(hung), 2.0 - 0.7);
    EXPECT_EQ(game.statuses.back(), Unreachable);
    RunFrames(2);
    EXPECT_TRUE(game.Players().empty()) << "the lost game's player is gone";
    EXPECT_EQ(game.manager->currentMode, Mode::NONE);
}

TEST_F(NetworkGame, AServerThatNeverAnswersIsGivenUpOnAtTheConnectTimeout)
{
    // Set before the game exists, so that not even the first connection attempt is answered.
    serverAnswers = false;
    GameInstance& game = AddGame();
    MenuRequests menu(*game.manager);
    const auto started = std::chrono::steady_clock::now();
    game.manager->StartGame(Mode::RANDOM);
    ASSERT_TRUE(RunUntil([&] { return menu.shown > 0; }, 10.0));
    // The games' settings give a connection attempt 0.6 s; ENet alone would wait for its second resend.
    EXPECT_LT(SecondsSince(started), 0.6 + 0.3);
    EXPECT_EQ(game.statuses.back(), Unreachable);
}

} // namespace
} // namespace hh::networktest
