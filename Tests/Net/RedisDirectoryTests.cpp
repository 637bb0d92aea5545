/*
 * Starts real handhold-server processes that share one Redis and checks that a player who asks one
 * node ends up in a room on another. ServerNode owns a child process and learns its state from the
 * log the child writes. Engine clients follow a redirect by themselves and show what a player
 * sees, while raw clients send single messages so that the redirect itself can be inspected. Redis
 * must be up before the nodes are spawned, and clients only make progress while a test steps or
 * polls them.
 */
#include "Apps/handhold-server/RedisRoomDirectory.h"
#include "NetFixture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/RedisServerProcess.h"
#include "Tests/Support/Stepping.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace hh::nettest
{
namespace
{

using test::ReadFile;
using test::RedisServerProcess;

/// One handhold-server process on a loopback port, on the test's Redis.
class ServerNode
{
public:
    ServerNode(const std::string& redis, const std::string& region)
    {
        // The port is free when asked, but another test's client may take it before the child binds it:
        // then the child says so and exits, and a new port is tried.
        for (int attempt = 0; attempt < 5 && !Started(); ++attempt)
        {
            // Ends and reaps a child left by the previous attempt, for instance one that was still
            // running when the wait gave up, before Spawn overwrites its id.
            Kill();
            Spawn(redis, region);
        }
    }
    ~ServerNode() { Kill(); }
    ServerNode(const ServerNode&) = delete;
    ServerNode& operator=(const ServerNode&) = delete;

    // SIGKILL gives the server no chance to say goodbye to its players or to take its rooms out of
    // Redis, which is what the tests need from a crashed node. waitpid then reaps the child so
    // that no zombie stays behind, and resetting the id makes a second call, such as the one from
    // the destructor, do nothing.
    void Kill()
    {
        if (_child != 0)
        {
            kill(_child, SIGKILL);
            waitpid(_child, nullptr, 0);
            _child = 0;
        }
    }
    uint16_t Port() const { return _port; }
    std::string Log() const { return ReadFile(_log); }

private:
    // The log is the only sign of readiness: the child counts as started once its line about the
    // room directory is there. The process may have exited since, because only the id and the text
    // are checked.
    bool Started() const { return _child != 0 && Log().find("room directory") != std::string::npos; }

    void Spawn(const std::string& redis, const std::string& region)
    {
        std::string error;
        // Listening on port 0 lets the system pick a free port. The probe goes away when the
        // lambda returns, which frees the port for the child to bind.
        _port = [&]
        {
            const auto probe = NetHost::Listen("127.0.0.1", 0, {1, 1024, 1024}, error);
            return probe ? probe->Port() : uint16_t{0};
        }();
        // The port in the name keeps the logs of nodes running side by side apart. O_TRUNC below
        // empties a leftover file, so Started cannot match a line from an earlier process.
        _log = ::testing::TempDir() + "handhold-node-" + std::to_string(_port) + ".log";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> arguments{HANDHOLD_SERVER_BINARY,
                                           "--port",
                                           std::to_string(_port),
                                           "--bind",
                                           "127.0.0.1",
                                           "--region",
                                           region,
                                           "--redis",
                                           redis};
        // These pointers lead into the strings of `arguments`, which must stay alive and unchanged
        // until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        // posix_spawn finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno. The id is not to be relied
        // on after a failure, so it goes back to 0, which the rest of the class reads as no child.
        if (posix_spawn(&_child, HANDHOLD_SERVER_BINARY, &files, nullptr, argv.data(), environ) != 0)
        {
            _child = 0;
        }
        posix_spawn_file_actions_destroy(&files);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Ends early on success or on a failed bind, so a taken port costs one short wait and not
        // the full five seconds. The constructor then decides whether to try again.
        while (_child != 0 && !Started() && Log().find("cannot bind") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    uint16_t _port = 0;
    std::string _log;
    // 0 means that there is no child. It must not reach kill(), where 0 addresses the caller's
    // whole process group.
    pid_t _child = 0;
};

/// Steps every client until `done` holds or a few seconds have passed.
bool RunUntil(std::vector<TestClient*> clients, const std::function<bool()>& done, double seconds = 6.0)
{
    // Only the clients in the list are stepped, so name each one whose messages matter to the
    // condition. The result is false when the time runs out.
    return test::StepUntilDeadline(
        seconds,
        [&]
        {
            for (TestClient* client : clients)
            {
                client->Step();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        done);
}

bool Connect(TestClient& client)
{
    client.Client().ConnectUsingSettings();
    return RunUntil({&client}, [&] { return client.HasNotice("connected"); });
}

TEST(RedisDirectory, SendsARandomJoinToTheFullestRoomOnAnyNodeAndForgetsAKilledNode)
{
    RedisServerProcess redis;
    ASSERT_TRUE(redis.Start());
    ServerNode north(redis.Address(), "north");
    ServerNode south(redis.Address(), "south");
    EXPECT_NE(north.Log().find("room directory in Redis at " + redis.Address()), std::string::npos)
        << north.Log();

    // Two rooms on the south node, the fuller one the later: a random join at the north goes to it.
    TestClient first(south.Port());
    TestClient second(south.Port());
    TestClient third(south.Port());
    ASSERT_TRUE(Connect(first) && Connect(second) && Connect(third));
    first.Client().CreateRoom("Quiet", {4, true});
    second.Client().CreateRoom("Busy", {4, true});
    ASSERT_TRUE(
        RunUntil({&first, &second}, [&] { return first.HasNotice("joined") && second.HasNotice("joined"); }));
    // Both rooms hold one player of four here, so the tie is settled by age. Quiet then has two.
    third.Client().JoinRandomRoom();
    ASSERT_TRUE(RunUntil({&third}, [&] { return third.HasNotice("joined"); }));
    ASSERT_EQ(third.Client().RoomName(), "Quiet") << "equally full rooms: the oldest";
    // Keeps the raw clients alive to the end of the test, because their places in Busy are what
    // makes it the fullest room: its creator and these two give 3 of 4.
    std::vector<std::unique_ptr<RawClient>> joiners;
    for (int index = 0; index < 2; ++index)
    {
        RawClient& raw = *joiners.emplace_back(std::make_unique<RawClient>(south.Port()));
        const auto poll = [&](const std::function<bool()>& done)
        {
            return test::StepUntilDeadline(
                4.0,
                [&]
                {
                    raw.Poll();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                },
                done);
        };
        ASSERT_TRUE(poll([&] { return raw.connected; }));
        // The exchange goes in steps: connect, hello, welcome, join, joined. Each answer is
        // awaited before the next message is sent.
        raw.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
        ASSERT_TRUE(poll([&] { return raw.Last<WelcomeMessage>() != nullptr; }));
        raw.Send(JoinRoomMessage{"Busy"});
        ASSERT_TRUE(poll([&] { return raw.Last<JoinedMessage>() != nullptr; }));
    }
    // Leaves the south node time to bring the new player counts into Redis before the north node
    // chooses by them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    TestClient traveller(north.Port());
    ASSERT_TRUE(Connect(traveller));
    // The north node has no rooms of its own, so this join can only succeed through the directory
    // and a redirect to the south node.
    traveller.Client().JoinRandomRoom();
    ASSERT_TRUE(
        RunUntil({&traveller, &first, &second, &third}, [&] { return traveller.HasNotice("joined"); }))
        << ::testing::PrintToString(traveller.notices);
    EXPECT_EQ(traveller.Client().RoomName(), "Busy")
        << "the fullest room (3 of 4) over the older one (2 of 4)";
    EXPECT_EQ(traveller.Client().CurrentRegion(), "south");
    EXPECT_EQ(std::count(traveller.notices.begin(), traveller.notices.end(), "connected"), 1)
        << "following the redirect is not a second connection for the player";
    EXPECT_NE(north.Log().find("for room 'Busy'"), std::string::npos) << north.Log();

    south.Kill();
    // Nothing tells the client that its server was killed; it notices by its own timeout, as the
    // notice below confirms.
    ASSERT_TRUE(RunUntil({&traveller}, [&] { return !traveller.Client().IsConnected(); }));
    EXPECT_EQ(traveller.notices.back(), "disconnected: timed out");
    // A dead node no longer renews its entries, so they run out after EntrySeconds. The extra
    // second keeps the check clear of the exact moment of expiry.
    std::this_thread::sleep_for(std::chrono::seconds(RedisRoomDirectory::EntrySeconds + 1));
    TestClient late(north.Port());
    ASSERT_TRUE(Connect(late));
    late.Client().JoinRandomRoom();
    // The first notice is "connected", so a second one is the answer to the random join.
    ASSERT_TRUE(RunUntil({&late}, [&] { return late.notices.size() > 1; }));
    EXPECT_EQ(late.notices.back(),
              "join random failed " + std::to_string(static_cast<int>(JoinFailure::NoOpenRoom)))
        << "the killed node's rooms are still listed";
}

/// Polls the raw client until `done` holds or a few seconds have passed.
bool PollUntil(RawClient& raw, const std::function<bool()>& done)
{
    return test::StepUntilDeadline(
        4.0,
        [&]
        {
            raw.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        done);
}

TEST(RedisDirectory, SendsAJoinByNameToTheRoomsNodeAgainAfterRedisRestartedEmpty)
{
    RedisServerProcess redis;
    ASSERT_TRUE(redis.Start());
    ServerNode north(redis.Address(), "north");
    ServerNode south(redis.Address(), "south");
    TestClient host(south.Port());
    ASSERT_TRUE(Connect(host));
    host.Client().CreateRoom("Summit", {4, true});
    ASSERT_TRUE(RunUntil({&host}, [&] { return host.Client().IsInRoom(); }));

    // Joins by name through the north node with a fresh raw client and returns it, so that the
    // caller can read the answer from its messages. A redirect and a failure both end the wait,
    // which lets a wrong answer be reported at once with its text. EXPECT is used because the
    // lambda returns a value.
    const auto askNorthFor = [&](const std::string& room)
    {
        auto raw = std::make_unique<RawClient>(north.Port());
        EXPECT_TRUE(PollUntil(*raw, [&] { return raw->connected; }));
        raw->Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
        EXPECT_TRUE(PollUntil(*raw, [&] { return raw->Last<WelcomeMessage>() != nullptr; }));
        raw->Send(JoinRoomMessage{room});
        EXPECT_TRUE(PollUntil(*raw,
                              [&] {
                                  return raw->Last<RedirectMessage>() != nullptr ||
                                         raw->Last<JoinFailedMessage>() != nullptr;
                              }));
        return raw;
    };
    // ASSERT leaves only this lambda, not the test, but it does stop the null redirect from being
    // read below.
    const auto expectRedirect = [&](const RawClient& raw)
    {
        const auto* redirect = raw.Last<RedirectMessage>();
        const auto* failed = raw.Last<JoinFailedMessage>();
        ASSERT_NE(redirect, nullptr) << (failed ? failed->text : "no answer");
        EXPECT_EQ(redirect->request, MessageType::JoinRoom);
        EXPECT_EQ(redirect->roomName, "Summit");
        EXPECT_EQ(redirect->host, "127.0.0.1");
        EXPECT_EQ(redirect->port, south.Port());
    };
    expectRedirect(*askNorthFor("Summit"));
    const auto nowhere = askNorthFor("Nowhere");
    ASSERT_NE(nowhere->Last<JoinFailedMessage>(), nullptr);
    EXPECT_EQ(nowhere->Last<JoinFailedMessage>()->code, static_cast<int16_t>(JoinFailure::RoomNotFound));

    redis.Kill();
    ASSERT_TRUE(redis.Start());
    RedisClient look("127.0.0.1", redis.Port(), std::chrono::milliseconds(500));
    // The host is stepped all the while so that its connection, and with it the room, stays alive.
    // The restarted Redis begins empty, so the key can only appear because the south node writes
    // it again. Its value is the node's address as host:port.
    ASSERT_TRUE(RunUntil({&host},
                         [&]
                         {
                             std::string error;
                             const auto holder = look.Command({"GET", "handhold:room:Summit"}, error);
                             return holder && holder->text == "127.0.0.1:" + std::to_string(south.Port());
                         }))
        << "the south node did not register its room again";
    EXPECT_TRUE(host.Client().IsInRoom()) << "Redis going away must not end a room";
    expectRedirect(*askNorthFor("Summit"));
}

} // namespace
} // namespace hh::nettest
