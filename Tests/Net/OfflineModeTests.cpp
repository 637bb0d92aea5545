/*
 * Runs RoomClient in offline mode, once on a fresh client and once straight after a server
 * connection ends. Both tests judge it by the order of notices that callback targets record,
 * because a notice is queued by the call that causes it and handed out when the scene ticks. The
 * local targets are removed before they go out of scope, since the client outlives them.
 */
#include "NetFixture.h"

#include <filesystem>

namespace hh::nettest
{
namespace
{

// Counts this process's sockets through Linux's /proc: each descriptor there is a symlink, and a
// socket's target looks like "socket:[1234]", so testing the prefix is enough.
int OpenSockets()
{
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        // With an error code, a descriptor that closed after it was listed counts as no socket
        // instead of throwing.
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        sockets += !error && target.string().rfind("socket:", 0) == 0 ? 1 : 0;
    }
    return sockets;
}

class NoticeRecorder : public IRoomCallbacks
{
public:
    void OnConnectedToMaster() override { notices.push_back("connected"); }
    std::vector<std::string> notices;
};

TEST(OfflineMode, RaisesTheConnectedNoticeBetweenFramesWithoutASocket)
{
    const int socketsBefore = OpenSockets();
    TestClient client(1);
    RoomClient& net = client.Client();

    net.SetOfflineMode(true);
    NoticeRecorder late;
    // Added after the switch but before the tick, so this shows that a notice's receivers are
    // settled when it is raised, not when it is delivered.
    net.AddCallbackTarget(&late);
    EXPECT_TRUE(client.notices.empty()) << "notices wait for the frame boundary";
    EXPECT_TRUE(net.IsConnected());
    client.Step();
    EXPECT_EQ(client.notices, (std::vector<std::string>{"connected"}));
    EXPECT_TRUE(late.notices.empty()) << "a target added after the switch does not get its notice";

    net.JoinRandomRoom();
    client.Step();
    EXPECT_EQ(client.notices.back(), "joined");
    GameObject* player = net.Instantiate("Player", {0, 1, 0}, Quat::Identity());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->GetComponent<NetworkView>()->IsMine());
    EXPECT_NE(player->GetComponent<NetworkView>()->ViewId(), 0u);

    // The Ref turns false once the object is destroyed, whereas the raw pointer could not be
    // tested after that.
    const Ref<GameObject> stillThere(player);
    net.LeaveRoom(true);
    client.Step();
    EXPECT_EQ(client.notices.back(), "left");
    EXPECT_FALSE(stillThere) << "leaving the room removes its networked objects";

    net.Disconnect();
    client.Step();
    EXPECT_EQ(client.notices.back(), "disconnected: disconnect requested");
    EXPECT_FALSE(net.IsConnected());
    EXPECT_FALSE(net.IsOfflineMode());
    EXPECT_EQ(OpenSockets(), socketsBefore);
    net.RemoveCallbackTarget(&late);
}

/// Goes offline from the disconnected notice, as the game does when an offline game is asked for while a
/// server connection is up.
class GoOfflineWhenDisconnected : public IRoomCallbacks
{
public:
    explicit GoOfflineWhenDisconnected(RoomClient& client) : _client(client) {}
    void OnDisconnected(DisconnectReason) override
    {
        // The two entries bracket the switch: a notice delivered inside SetOfflineMode would land
        // between them.
        notices.push_back("disconnected");
        _client.SetOfflineMode(true);
        notices.push_back("offline on");
    }
    void OnConnectedToMaster() override { notices.push_back("connected"); }
    std::vector<std::string> notices;

private:
    RoomClient& _client;
};

class OfflineAfterOnline : public NetWorld
{
};

TEST_F(OfflineAfterOnline, ANoticeRaisedInAHandlerFollowsAfterTheHandler)
{
    TestClient& client = AddClient();
    GoOfflineWhenDisconnected handler(client.Client());
    client.Client().AddCallbackTarget(&handler);
    ASSERT_TRUE(client.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return handler.notices.size() == 1; }));

    client.Client().SetOfflineMode(true);
    EXPECT_FALSE(client.Client().IsOfflineMode()) << "offline mode cannot come on over a live connection";
    client.Client().Disconnect();
    // The four entries are the server's "connected", the handler's two, and the "connected" of
    // offline mode.
    ASSERT_TRUE(RunUntil([&] { return handler.notices.size() == 4; }));
    EXPECT_EQ(handler.notices,
              (std::vector<std::string>{"connected", "disconnected", "offline on", "connected"}));
    EXPECT_TRUE(client.Client().IsConnected());
    client.Client().RemoveCallbackTarget(&handler);
}

} // namespace
} // namespace hh::nettest
