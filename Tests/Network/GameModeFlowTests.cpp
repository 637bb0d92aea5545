#include "NetworkFixture.h"

namespace hh::networktest
{
namespace
{

const std::string Wait = "Wait, connecting..";
const std::string Connected = "Connected to the game server. v0.01b";
const std::string AlreadyConnected = "You are already connected to the game server. v0.01b";
const std::string Joined = "Joined random room. Region: [eu]";
const std::string Unreachable = "Disconnected from the game server. No internet connection.";
const std::string NoServerSetText = NetworkManager::NoServerText;

enum class Before
{
    Launch,
    LaunchWithAnOpenRoom,
    ReturnFromOnlineGame,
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
    std::vector<std::string> statuses;
    Spawned spawned;
};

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
        ASSERT_TRUE(RunUntil([&] { return other->Client().IsInRoom(); }));
    }
    uint16_t port = 0;
    if (row.before == Before::NoServer)
    {
        port = server->Port();
        StopServer();
    }
    GameInstance& game = AddGame(port);
    if (row.before == Before::NoServerSet)
    {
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
        EXPECT_NEAR(player->Node().Position().x, 0.0f, 10.0f);
        break;
    case Spawned::NetworkedPlayer:
        ASSERT_NE(game.PlayerOwnedHere(), nullptr);
        EXPECT_NE(game.PlayerOwnedHere()->GetComponent<NetworkView>()->ViewId(), 0u);
        EXPECT_TRUE(game.Client().IsInRoom());
        break;
    }
    EXPECT_EQ(game.menuRequests, std::vector<bool>(row.before == Before::NoServerSet ? 1 : 0, true))
        << "only a start with no server set gives the menu back";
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
        EXPECT_TRUE(RunUntil([&] { return game.RemoteCopy() != nullptr && other->RemoteCopy() != nullptr; }));
    }
    else if (row.spawned == Spawned::NetworkedPlayer && row.before == Before::Launch)
    {
        const std::string& room = game.Client().RoomName();
        EXPECT_EQ(room.rfind("Room ", 0), 0u) << room;
        EXPECT_GE(room.size(), 9u) << room;
        EXPECT_EQ(game.Client().RoomMaxPlayers(), 15);
    }
}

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
    {"Creative", Before::Launch, Mode::CREATIVE, {Wait, Connected}, Spawned::Nothing},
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
