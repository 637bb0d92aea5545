/*
 * Plays the life of a room through server and clients in one process: connecting, joining, sharing
 * objects, leaving and timing out. The fixture owns the server and the clients added to it, and
 * its RunUntil and RunFrames move them forward, so nothing arrives between two such calls. Clients
 * record what they are told as a list of notices, and tests compare that list or wait for it to
 * grow. Server statistics show whether rooms, players and objects are really gone and not just
 * hidden from a client.
 */
#include "Engine/Core/Log.h"
#include "NetFixture.h"
#include "Tests/Support/Stepping.h"

namespace hh::nettest
{
namespace
{

// The object must carry a ProbeObservable, since the pointer is used unchecked. The probe's fields
// are what an owner sends, and `received` gathers the records that arrived at a copy.
ProbeObservable& ProbeOf(GameObject& object)
{
    return *object.GetComponent<ProbeObservable>();
}

// Adds nothing to NetWorld and only gives these tests a suite name of their own.
class RoomFlow : public NetWorld
{
};

TEST_F(RoomFlow, RandomJoinCreatesTheFirstRoomAndTheSecondPlayerJoinsIt)
{
    TestClient& first = AddClient();
    ASSERT_TRUE(first.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return first.HasNotice("connected"); }));
    EXPECT_EQ(first.Client().CurrentRegion(), "eu");

    // No room exists yet, so the join is refused. The client does not create a room by itself; the
    // test does that as its next step.
    first.Client().JoinRandomRoom();
    ASSERT_TRUE(RunUntil([&] { return first.notices.size() == 2; }));
    EXPECT_EQ(first.notices[1], "join random failed 32760");
    first.Client().CreateRoom("Room 4711", {15, true});
    ASSERT_TRUE(RunUntil([&] { return first.Client().IsInRoom(); }));

    TestClient& second = AddClient();
    ASSERT_TRUE(second.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return second.HasNotice("connected"); }));
    second.Client().JoinRandomRoom();
    ASSERT_TRUE(RunUntil([&] { return second.Client().IsInRoom(); }));

    // Comparing the whole list also proves that no notice came twice or in between.
    EXPECT_EQ(first.notices, (std::vector<std::string>{"connected", "join random failed 32760", "joined"}));
    EXPECT_EQ(second.notices, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(second.Client().RoomName(), "Room 4711");
    EXPECT_EQ(first.Client().LocalActor(), 1);
    EXPECT_EQ(second.Client().LocalActor(), 2);
}

TEST_F(RoomFlow, RandomJoinFillsTheFullestOpenRoom)
{
    TestClient& a = AddClient();
    TestClient& b = AddClient();
    TestClient& c = AddClient();
    JoinRandomOrCreate(a, "Small");
    // A second room, created while the first exists, then made the fuller one.
    ASSERT_TRUE(b.Client().ConnectUsingSettings());
    // This client connects and creates its room by hand, because JoinRandomOrCreate would have put
    // it into Small.
    ASSERT_TRUE(RunUntil([&] { return b.HasNotice("connected"); }));
    b.Client().CreateRoom("Busy", {4, true});
    ASSERT_TRUE(RunUntil([&] { return b.Client().IsInRoom(); }));
    TestClient& d = AddClient();
    // Small and Busy have one player each at this point, so age decides and Small grows to two.
    // The join of `c` below then meets 2 against 1 and is decided by fullness.
    JoinRandomOrCreate(d);
    const std::string firstChoice = d.Client().RoomName();

    JoinRandomOrCreate(c);
    EXPECT_EQ(firstChoice, "Small") << "of equally full rooms the oldest is filled first";
    EXPECT_EQ(c.Client().RoomName(), "Small") << "the fullest room with space";
}

TEST_F(RoomFlow, ObjectsAppearForEveryoneAndStreamsArriveInOrderWithTheirTypes)
{
    TestClient& owner = AddClient();
    TestClient& watcher = AddClient();
    JoinRandomOrCreate(owner);
    JoinRandomOrCreate(watcher);

    GameObject* mine = owner.Client().Instantiate("Player", {1, 2, 3}, Quat::Identity());
    ASSERT_NE(mine, nullptr);
    auto* view = mine->GetComponent<NetworkView>();
    EXPECT_TRUE(view->IsMine());
    // The copy exists only after the message has gone through the server to the watcher, so it has
    // to be waited for, while the owner's object is there at once.
    ASSERT_TRUE(RunUntil([&] { return watcher.RemoteCopies().size() == 1; }));
    GameObject& copy = *watcher.RemoteCopies()[0];
    const auto* copyView = copy.GetComponent<NetworkView>();
    EXPECT_NE(view->ViewId(), 0u);
    EXPECT_EQ(copyView->ViewId(), view->ViewId());
    EXPECT_EQ(copyView->OwnerActor(), owner.Client().LocalActor());
    EXPECT_FALSE(copyView->IsMine());
    EXPECT_EQ(copy.Node().Position(), Vec3(1, 2, 3));

    // All three values follow from the step, so every record can be checked by itself: step 20
    // gives speed 10.0, mirror true and state 20. A record mixed from two steps would show.
    for (int32_t step = 1; step <= 20; ++step)
    {
        ProbeOf(*mine).speed = 0.5f * static_cast<float>(step);
        ProbeOf(*mine).mirror = step % 2 == 0;
        ProbeOf(*mine).state = step;
        RunFrames(3);
    }
    // Waits for the last state only. Steps may be missing from the records in between, and the
    // loop below does not ask for all of them.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return !ProbeOf(copy).received.empty() && ProbeOf(copy).received.back().size() == 3 &&
                   std::get<int32_t>(ProbeOf(copy).received.back()[2]) == 20;
        }));
    int32_t previous = 0;
    for (const auto& record : ProbeOf(copy).received)
    {
        ASSERT_EQ(record.size(), 3u);
        ASSERT_TRUE(std::holds_alternative<float>(record[0]));
        ASSERT_TRUE(std::holds_alternative<bool>(record[1]));
        ASSERT_TRUE(std::holds_alternative<int32_t>(record[2]));
        const int32_t state = std::get<int32_t>(record[2]);
        // Equal states are allowed because the same values may be sent more than once; only a step
        // backwards is an error. Halves of small whole numbers are exact in a float, so the speed
        // can be compared without a tolerance.
        EXPECT_GE(state, previous) << "records are never applied out of order";
        EXPECT_EQ(std::get<float>(record[0]), 0.5f * static_cast<float>(state));
        EXPECT_EQ(std::get<bool>(record[1]), state % 2 == 0);
        previous = state;
    }
    EXPECT_TRUE(ProbeOf(*mine).received.empty()) << "the owner never reads its own records";
}

TEST_F(RoomFlow, ALateJoinerGetsEveryObjectWithItsLatestRecord)
{
    TestClient& owner = AddClient();
    JoinRandomOrCreate(owner);
    GameObject* mine = owner.Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
    ProbeOf(*mine).state = 42;
    mine->Node().SetPosition({5, 1, -2});
    // Gives the new state and position time to reach the server before the late client joins.
    // Otherwise it could be handed the older values.
    RunFrames(20);

    TestClient& late = AddClient();
    JoinRandomOrCreate(late);
    ASSERT_TRUE(RunUntil([&] { return late.RemoteCopies().size() == 1; }));
    ProbeObservable& probe = ProbeOf(*late.RemoteCopies()[0]);
    ASSERT_TRUE(RunUntil([&] { return !probe.received.empty(); }));
    EXPECT_EQ(std::get<int32_t>(probe.received.front()[2]), 42) << "the first record is the stored one";
    // The object was created at the origin, so this position shows that a late joiner gets the
    // current place and not the one from creation.
    EXPECT_EQ(late.RemoteCopies()[0]->Node().Position(), Vec3(5, 1, -2));
}

TEST_F(RoomFlow, LeavingRemovesThePlayersObjectsForOthersAndTheLastPlayerEndsTheRoom)
{
    TestClient& a = AddClient();
    TestClient& b = AddClient();
    JoinRandomOrCreate(a);
    JoinRandomOrCreate(b);
    a.Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
    b.Client().Instantiate("Player", {1, 0, 0}, Quat::Identity());
    // Both copies must have arrived first, or the checks for empty lists below would pass without
    // anything having been removed.
    ASSERT_TRUE(RunUntil([&] { return a.RemoteCopies().size() == 1 && b.RemoteCopies().size() == 1; }));

    a.Client().LeaveRoom(true);
    ASSERT_TRUE(RunUntil([&] { return a.HasNotice("left"); }));
    ASSERT_TRUE(RunUntil([&] { return b.RemoteCopies().empty(); }));
    EXPECT_TRUE(a.RemoteCopies().empty()) << "a left room's objects go on the leaver's side too";
    EXPECT_TRUE(a.Client().IsConnected());
    // One player is still inside, so the room stays. It ends with the second leave, when the count
    // drops to 0.
    EXPECT_EQ(server->Stats().rooms, 1u);

    b.Client().LeaveRoom(false);
    ASSERT_TRUE(RunUntil([&] { return b.HasNotice("left"); }));
    EXPECT_EQ(server->Stats().rooms, 0u);
    a.Client().JoinRandomRoom();
    // The last notice is still "left" from before, so any other one is the answer to this join.
    ASSERT_TRUE(RunUntil([&] { return a.notices.back() != "left"; }));
    EXPECT_EQ(a.notices.back(), "join random failed 32760") << "the ended room cannot be joined";
}

TEST_F(RoomFlow, DestroyRemovesTheObjectForEverybody)
{
    TestClient& a = AddClient();
    TestClient& b = AddClient();
    JoinRandomOrCreate(a);
    JoinRandomOrCreate(b);
    GameObject* mine = a.Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
    ASSERT_TRUE(RunUntil([&] { return b.RemoteCopies().size() == 1; }));

    EXPECT_FALSE(b.Client().Destroy(*b.RemoteCopies()[0]->GetComponent<NetworkView>()))
        << "a copy is not the client's to destroy";
    // Only the owner's call succeeds, and the copy goes once the server has passed the removal on.
    EXPECT_TRUE(a.Client().Destroy(*mine->GetComponent<NetworkView>()));
    ASSERT_TRUE(RunUntil([&] { return b.RemoteCopies().empty(); }));
    EXPECT_EQ(server->Stats().objects, 0u);
}

TEST_F(RoomFlow, AnObjectDestroyedBeforeTheServerConfirmedItIsGoneEverywhere)
{
    TestClient& a = AddClient();
    TestClient& b = AddClient();
    JoinRandomOrCreate(a);
    JoinRandomOrCreate(b);
    GameObject* mine = a.Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
    // Called before any frame has run, so the server cannot have answered the creation yet.
    a.Client().Destroy(*mine->GetComponent<NetworkView>());
    // These frames let both messages travel first. Without them the condition below would hold at
    // once, because the server has no objects before the creation arrives.
    RunFrames(30);
    EXPECT_TRUE(RunUntil([&] { return server->Stats().objects == 0 && b.RemoteCopies().empty(); }));
}

TEST_F(RoomFlow, AVanishedPlayerIsCleanedUpAfterTheTimeout)
{
    TestClient& watcher = AddClient();
    JoinRandomOrCreate(watcher);
    RawClient& raw = AddRawClient();
    RawJoin(raw);
    // A raw client sends the message by hand, so the watcher gets a copy whose owner can later
    // fall silent.
    raw.Send(InstantiateMessage{7, {"Player", {0, 0, 0}, Quat::Identity(), 0, {}}});
    ASSERT_TRUE(RunUntil([&] { return watcher.RemoteCopies().size() == 1; }));

    raw.Vanish();
    const auto vanishedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] { return watcher.RemoteCopies().empty(); }, 10.0));
    // A goodbye would remove the copy almost at once, so the lower limit tells the two ways apart.
    // The ten seconds above only bound the wait.
    EXPECT_GE(std::chrono::steady_clock::now() - vanishedAt, std::chrono::milliseconds(500))
        << "cleaned up by the timeout, not by a goodbye";
    EXPECT_EQ(server->Stats().players, 1u);
    EXPECT_TRUE(watcher.Client().IsInRoom());
}

TEST_F(RoomFlow, AWrongGameVersionIsRefusedWithAReasonTheClientShows)
{
    // Has to exist before the client connects, since it must be there when the server logs the
    // refusal.
    LogCapture log;
    TestClient& old = AddClient("0.00a");
    ASSERT_TRUE(old.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return !old.notices.empty(); }));
    // The single notice also shows that "connected" was never raised for the refused client.
    EXPECT_EQ(old.notices, (std::vector<std::string>{"disconnected: wrong game version"}));
    EXPECT_FALSE(old.Client().IsConnected());
    EXPECT_NE(old.Client().LastRefusalText().find("'0.00a'"), std::string::npos)
        << old.Client().LastRefusalText();
    const bool logged =
        std::any_of(log.Entries().begin(), log.Entries().end(),
                    [](const LogCapture::Entry& entry)
                    {
                        // A result of 0 means that the message begins with this text. The port
                        // after the colon changes from run to run and is left out.
                        return entry.message.find("server: refused 127.0.0.1:") == 0 &&
                               entry.message.find("game version '0.00a'") != std::string::npos;
                    });
    EXPECT_TRUE(logged);
}

TEST_F(RoomFlow, DisconnectRaisesTheNoticeAndAServerNobodyRunsTimesOut)
{
    TestClient& client = AddClient();
    ASSERT_TRUE(client.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return client.HasNotice("connected"); }));
    client.Client().Disconnect();
    ASSERT_TRUE(RunUntil([&] { return client.notices.size() == 2; }));
    EXPECT_EQ(client.notices[1], "disconnected: disconnect requested");

    // The port is read first because the server object is gone after the reset.
    const uint16_t deadPort = server->Port();
    server.reset();
    TestClient lonely(deadPort);
    // Succeeds although nobody listens: the call only starts the attempt, and the failure arrives
    // later as a notice.
    ASSERT_TRUE(lonely.Client().ConnectUsingSettings());
    // This client was not added to the fixture, so it is stepped here by hand. The result is not
    // checked, because the comparison below fails as well if no notice came.
    test::StepUntilDeadline(
        5.0,
        [&]
        {
            lonely.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        [&] { return !lonely.notices.empty(); });
    EXPECT_EQ(lonely.notices, (std::vector<std::string>{"disconnected: timed out"}));
    EXPECT_FALSE(lonely.Client().IsConnected());
}

TEST_F(RoomFlow, AFullRoomIsNotOfferedToARandomJoin)
{
    TestClient& a = AddClient();
    // With room for one player, the creator alone fills it. The room still exists, so the refusal
    // below comes from its being full.
    JoinRandomOrCreate(a, "Pair", 1);
    TestClient& b = AddClient();
    ASSERT_TRUE(b.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return b.HasNotice("connected"); }));
    b.Client().JoinRandomRoom();
    ASSERT_TRUE(RunUntil([&] { return b.notices.size() == 2; }));
    EXPECT_EQ(b.notices[1], "join random failed 32760");
}

} // namespace
} // namespace hh::nettest
