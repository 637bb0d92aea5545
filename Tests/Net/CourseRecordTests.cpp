/*
 * Follows a course run from the simulator's record through submission and verdict to a place on a
 * board and back out again. HonestSubmission plays a real run, and the tests send its text as it
 * is or with a part swapped. The CourseRecordTest helpers Player and Judge step the server and its
 * clients together on the test thread until an answer arrives. RedisRecordTest restarts the server
 * with its board in Redis, and HeldVerifier replaces the verifier to make the queue fill. Clients
 * take the server's port when they are made, so tests that need other options start that server
 * before adding clients.
 */
#include "Apps/handhold-server/MemoryLeaderboard.h"
#include "Apps/handhold/CommandLine.h"
#include "Apps/handhold/SimCommand.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Tests/Net/NetFixture.h"
#include "Tests/Net/WebSocketTestClient.h"
#include "Tests/Support/CaseNames.h"
#include "Tests/Support/RedisServerProcess.h"

#include <atomic>
#include <filesystem>
#include <sstream>
#include <unistd.h>

// Course records on the room server: every submission is played again by the verifier off the network
// thread; forged ones are refused with the reason, honest ones ranked, served and fetched back.
namespace hh::nettest
{
namespace
{

/// A submission of the course's scripted run, as the game would send it.
std::string HonestSubmission(const char* course)
{
    // The process id keeps test processes running side by side from writing to one file. Calls
    // within a process share the name, which works because they follow one another and each
    // removes the file after reading it.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hh_record_" + std::to_string(getpid()) + ".json");
    SimArguments arguments;
    arguments.course = course;
    arguments.record = file.string();
    std::ostringstream out;
    std::ostringstream err;
    // These checks are EXPECT because ASSERT returns without a value, which a function returning a
    // string does not allow. When the record cannot be read the caller gets an empty string, and
    // the test is already marked as failed.
    EXPECT_EQ(RunSimCommand(arguments, out, err), 0) << err.str();
    std::string error;
    const std::optional<CourseRunRecord> record = CourseRunRecord::Read(file.string(), error);
    std::filesystem::remove(file);
    EXPECT_TRUE(record) << error;
    return record ? record->ToSubmissionJson() : std::string();
}

// Swaps the first occurrence only and leaves later ones as they are.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    // Without this check, a search text that the record no longer contains would send the honest
    // record unchanged, and the row would seem to show the verifier accepting a forgery.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

/// The text from the key's value on to the next comma, as the record writes it ("claimedTime": 6.233,).
std::string ValueOf(const std::string& text, const std::string& key)
{
    // The 4 counts the two quotes, the colon and the space around the key. For levelHash, nine
    // letters long, the value starts 13 characters after the opening quote.
    const size_t start = text.find("\"" + key + "\": ") + key.size() + 4;
    // Stopping at the first comma or closing brace suits numbers and simple strings, not arrays. A
    // string value keeps its quotes, so a replacement for it has to bring its own.
    return text.substr(start, text.find_first_of(",}", start) - start);
}

SubmitRecordMessage Submission(uint32_t requestId, const std::string& player, const std::string& record)
{
    return {requestId, player, std::vector<uint8_t>(record.begin(), record.end())};
}

// Adds the steps of a submitting player to NetWorld. The helpers wait by stepping the whole world,
// so other clients and the server keep moving while one of them waits for its answer.
class CourseRecordTest : public NetWorld
{
protected:
    // The verifier plays each run through; under the sanitizers on a busy machine that takes seconds, in
    // which a waiting client sends nothing, so these servers wait longer before they drop a silent peer.
    static ServerOptions RecordServerOptions()
    {
        ServerOptions options = TestServerOptions();
        options.peerTimeoutMs = 30000;
        return options;
    }

    // Runs in place of NetWorld's SetUp, whose server would drop a silent peer after 1000 ms.
    void SetUp() override { StartServer(RecordServerOptions()); }

    // Gives a client that has been welcomed and may submit at once. The reference stays good while
    // more clients are added, because raws holds pointers, but it ends when raws is cleared.
    RawClient& Player()
    {
        RawClient& raw = AddRawClient();
        EXPECT_TRUE(RunUntil([&] { return raw.connected; }));
        // The hello waits for the connection, and the caller gets the client only after the
        // welcome, so no test message can overtake the greeting.
        raw.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
        EXPECT_TRUE(RunUntil([&] { return raw.Last<WelcomeMessage>() != nullptr; }));
        return raw;
    }

    // Collects copies in order of arrival, which need not be the order of submission: a refusal
    // can overtake a run that is still being played.
    static std::vector<RecordVerdictMessage> Verdicts(const RawClient& raw)
    {
        std::vector<RecordVerdictMessage> verdicts;
        for (const NetMessage& message : raw.received)
        {
            if (const auto* verdict = std::get_if<RecordVerdictMessage>(&message))
            {
                verdicts.push_back(*verdict);
            }
        }
        return verdicts;
    }

    /// Submits and waits for the verdict (the verifier plays the whole run).
    RecordVerdictMessage Judge(RawClient& raw, uint32_t requestId, const std::string& record)
    {
        // The player is Ada in every call, so repeated submissions of one course compete for one
        // place on its board.
        raw.Send(Submission(requestId, "Ada", record));
        const auto answered = [&]
        {
            // Searches by request id through everything received so far. An id must therefore not
            // be used twice on one client, or the earlier verdict would be taken for the new one.
            for (const RecordVerdictMessage& verdict : Verdicts(raw))
            {
                if (verdict.requestId == requestId)
                {
                    return true;
                }
            }
            return false;
        };
        // A timeout is reported with the request id and does not end the test here; the caller
        // then gets the default verdict from the end of the function.
        EXPECT_TRUE(RunUntil(answered, 60.0)) << requestId;
        for (const RecordVerdictMessage& verdict : Verdicts(raw))
        {
            if (verdict.requestId == requestId)
            {
                return verdict;
            }
        }
        return {};
    }
};

TEST_F(CourseRecordTest, AnHonestRunIsRankedListedAndFetchedBackAsItWasSent)
{
    const std::string record = HonestSubmission("First Steps");
    RawClient& raw = Player();
    const RecordVerdictMessage verdict = Judge(raw, 1, record);
    ASSERT_TRUE(verdict.accepted) << verdict.reason;
    EXPECT_EQ(verdict.rank, 1u);
    EXPECT_EQ(verdict.total, 1u);
    // Builds the time as the record's text has it. 6233 ms gives "6." and then 233 + 1000 = 1233
    // without its first digit, so "6.233"; adding 1000 keeps leading zeros, as in 6050 ms, which
    // gives "6.050".
    EXPECT_EQ(std::to_string(verdict.timeMs / 1000) + "." +
                  std::to_string(verdict.timeMs % 1000 + 1000).substr(1),
              ValueOf(record, "claimedTime"));

    raw.Send(TopRecordsRequestMessage{2, "First Steps", 10});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<TopRecordsMessage>() != nullptr; }));
    // The reference points into the client's list of received messages, which may move when
    // another arrives, so its last use comes before the next RunUntil.
    const TopRecordsMessage& top = *raw.Last<TopRecordsMessage>();
    EXPECT_EQ(top.total, 1u);
    ASSERT_EQ(top.entries.size(), 1u);
    EXPECT_EQ(top.entries[0].playerName, "Ada");
    EXPECT_EQ(top.entries[0].timeMs, verdict.timeMs);

    raw.Send(FetchRecordMessage{3, "First Steps", 1});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<RecordReplayMessage>() != nullptr; }));
    const RecordReplayMessage& kept = *raw.Last<RecordReplayMessage>();
    EXPECT_EQ(kept.playerName, "Ada");
    // The kept record must match byte for byte, not just in meaning, so the server may not write
    // it anew in its own layout.
    EXPECT_EQ(std::string(kept.record.begin(), kept.record.end()), record);

    raw.Send(FetchRecordMessage{4, "First Steps", 2});
    // A replay message is already there from request 3, so waiting for a non-null one would end at
    // once with the old answer. The request id tells the two apart.
    ASSERT_TRUE(RunUntil([&] { return raw.Last<RecordReplayMessage>()->requestId == 4; }));
    // The board holds one entry, so rank 2 is answered with an empty record and the connection is
    // not dropped.
    EXPECT_TRUE(raw.Last<RecordReplayMessage>()->record.empty());
    EXPECT_NE(server->StatsLine().find("0 records waiting for the verifier, 1 accepted, 0 refused"),
              std::string::npos)
        << server->StatsLine();
}

TEST_F(CourseRecordTest, EachForgedRecordIsRefusedWithItsReasonAndTheConnectionStays)
{
    const std::string honest = HonestSubmission("First Steps");
    // The values are taken from the honest record instead of being written into the test, so the
    // rows still find their text when the course, the level or the rules change.
    const std::string claimed = ValueOf(honest, "claimedTime");
    const std::string levelHash = ValueOf(honest, "levelHash");
    const std::string rulesHash = ValueOf(honest, "rulesHash");
    struct Case
    {
        const char* name;
        std::string record;
        // Only the beginning of the expected reason. What follows may depend on the run, such as
        // the finishing time after "the run finishes in ".
        const char* reason;
    };
    // Apart from the first two, the rows start from the honest record and change one thing, so the
    // reason must come from that change. The limits are just crossed where they are numbers: 601 s
    // against 600 s, and a time step of 0.001 s against 1/240 s, about 0.0042 s.
    const Case cases[] = {
        {"NotJson", "{\"format\": ", "malformed: record:"},
        {"NoCourseRun", "{\"format\": \"handhold-replay\"}", "malformed: record: is no course run"},
        {"BothFramesAndHash", Replaced(honest, "\"pathHash\"", "\"frames\": [\"0 0 0 0\"], \"pathHash\""),
         "malformed: record: /frames: a course run has either its frames or their \"pathHash\""},
        {"AnotherGameVersion", Replaced(honest, "\"0.01b\"", "\"0.02\""),
         "recorded with game version 0.02, this server judges 0.01b"},
        {"ALevelTheServerDoesNotHave", Replaced(honest, "\"Park.json\"", "\"Moon.json\""),
         "level \"Moon.json\" is not one of this server's"},
        {"ALevelOutsideTheFolder", Replaced(honest, "\"Park.json\"", "\"../Levels/Park.json\""),
         "level \"../Levels/Park.json\" is not one of this server's"},
        {"AnotherVersionOfTheLevel", Replaced(honest, levelHash, "\"0123456789abcdef\""),
         "recorded on another version of level Park.json"},
        {"OtherRules", Replaced(honest, rulesHash, "\"0123456789abcdef\""),
         "recorded under other rules (the level's templates differ)"},
        {"TooLong", Replaced(honest, "\"claimedTime\": " + claimed, "\"claimedTime\": 601"),
         "too long: a run may take at most 600 s"},
        {"FramesTooShortToBeWorthPlaying",
         Replaced(honest, "\"timeStep\": 0.0166666675", "\"timeStep\": 0.001"),
         "frames shorter than 1/240 s are not judged here"},
        {"AFasterClaimedTime", Replaced(honest, "\"claimedTime\": " + claimed, "\"claimedTime\": 4.5"),
         "claims 4.500 s, the run finishes in "},
        {"EditedInputs", Replaced(honest, "\"move\": [0, 0.600000024]}", "\"move\": [0, 0.62]}"),
         "the input does not play the path it was recorded with (edited inputs)"},
        {"ARunThatStopsShort", Replaced(honest, "{\"time\": 3, \"move\": [0, 1]}", "{\"time\": 3}"),
         "the run does not reach the finish"},
        {"ACourseTheLevelLacks", Replaced(honest, "\"First Steps\"", "\"Last Steps\""),
         "level Park.json has no course \"Last Steps\""},
    };
    ServerOptions options = RecordServerOptions();
    // All 14 rows go out on one connection, and at the usual rate of 3 at once the later ones
    // would be refused for their number instead of their content.
    options.recordBurst = 100;
    // Takes the place of the server from SetUp. This has to come before Player, which connects to
    // the port of the current server.
    StartServer(options);
    RawClient& raw = Player();
    uint32_t requestId = 10;
    for (const Case& row : cases)
    {
        const RecordVerdictMessage verdict = Judge(raw, ++requestId, row.record);
        EXPECT_FALSE(verdict.accepted) << row.name;
        // rfind with position 0 can match only at the start, so this tests for a prefix without
        // searching the rest.
        EXPECT_EQ(verdict.reason.rfind(row.reason, 0), 0u) << row.name << ": " << verdict.reason;
        EXPECT_EQ(verdict.rank, 0u) << row.name;
    }
    EXPECT_TRUE(raw.IsConnected());
    raw.Send(TopRecordsRequestMessage{99, "First Steps", 10});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<TopRecordsMessage>() != nullptr; }));
    // An empty board shows that no forged record was kept, whatever its verdict said.
    EXPECT_EQ(raw.Last<TopRecordsMessage>()->total, 0u);
}

TEST_F(CourseRecordTest, ARecordOverItsOwnLimitOrAnEmptyRequestIsMalformedOrOversize)
{
    RawClient& oversize = Player();
    std::vector<uint8_t> bytes;
    EncodeMessage(Submission(1, "Ada", std::string(NetProtocol::MaxRecordBytes, ' ')), bytes);
    // The padding brings the message to one byte over the limit for record messages, whatever the
    // length of its other fields, so size alone is what the server objects to.
    bytes.resize(NetProtocol::MaxRecordMessageBytes + 1, ' ');
    oversize.SendBytes(bytes);
    ASSERT_TRUE(RunUntil([&] { return oversize.disconnected; }));
    EXPECT_EQ(oversize.disconnectReason, DisconnectReason::OversizeMessage);

    // The common limit does not apply to a record: one of 2000 bytes is judged, not cut off.
    RawClient& large = Player();
    const RecordVerdictMessage verdict = Judge(large, 2, std::string(2000, ' '));
    // Blanks are no JSON, so the verdict is a refusal. That a verdict comes at all shows that the
    // message was let through: a bad record gets an answer, while a bad message costs the
    // connection.
    EXPECT_EQ(verdict.reason.rfind("malformed", 0), 0u) << verdict.reason;

    RawClient& zero = Player();
    std::vector<uint8_t> request;
    // Asking for zero entries breaks the message's own rules, so the server disconnects the client
    // instead of sending an empty board.
    EncodeMessage(TopRecordsRequestMessage{1, "First Steps", 0}, request);
    zero.SendBytes(request);
    ASSERT_TRUE(RunUntil([&] { return zero.disconnected; }));
    EXPECT_EQ(zero.disconnectReason, DisconnectReason::MalformedMessage);
}

TEST_F(CourseRecordTest, ABrowserSubmitsOverWebSocketAndSeesTheBoardAsAnEnetPlayerDoes)
{
    ServerOptions options = RecordServerOptions();
    // Port 0 lets the system pick a free port, which WebSocketPort then reports.
    options.webSocketPort = 0;
    StartServer(options);
    const std::string record = HonestSubmission("Ledge Runner");
    WebSocketTestClient browser(server->WebSocketPort());
    browser.SendText(WebSocketTestClient::Request());
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // Step does not know this client, as it is in neither clients nor raws, so the
            // condition itself has to poll it or nothing would ever be read.
            browser.Poll();
            // 101 is the HTTP status for switching protocols; messages can be sent as WebSocket
            // frames from then on.
            return browser.Status() == 101;
        }));
    browser.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
    // Sent without waiting for the welcome; the stream keeps the order, so the hello is still read
    // first.
    browser.Send(Submission(7, "Grace", record));
    ASSERT_TRUE(RunUntil(
        [&]
        {
            browser.Poll();
            return browser.Last<RecordVerdictMessage>().has_value();
        },
        60.0));
    EXPECT_TRUE(browser.Last<RecordVerdictMessage>()->accepted)
        << browser.Last<RecordVerdictMessage>()->reason;

    // A second client on the other transport reads the board, which shows that both share one
    // leaderboard.
    RawClient& raw = Player();
    raw.Send(TopRecordsRequestMessage{1, "Ledge Runner", 10});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<TopRecordsMessage>() != nullptr; }));
    ASSERT_EQ(raw.Last<TopRecordsMessage>()->entries.size(), 1u);
    EXPECT_EQ(raw.Last<TopRecordsMessage>()->entries[0].playerName, "Grace");
}

// The inherited SetUp still starts a server without Redis; a test starts Redis first and then
// calls StartWithRedis to replace that server.
class RedisRecordTest : public CourseRecordTest
{
protected:
    void StartWithRedis()
    {
        ServerOptions options = RecordServerOptions();
        options.recordBurst = 100;
        options.redisHost = "127.0.0.1";
        options.redisPort = redis.Port();
        // Old clients and the old server go before the new server is made, since StartServer alone
        // would build the new one while the old still ran. References from earlier Player calls
        // end here.
        raws.clear();
        server.reset();
        StartServer(options);
    }
    /// Asks for the course's board until an answer without a fault arrives (Redis may be on its way back).
    const TopRecordsMessage* BoardOf(RawClient& raw, const std::string& course)
    {
        uint32_t request = 1000;
        raw.Send(TopRecordsRequestMessage{request, course, 10});
        const bool answered = RunUntil(
            [&]
            {
                const TopRecordsMessage* top = raw.Last<TopRecordsMessage>();
                // The id skips answers to earlier requests, such as one that reported a fault
                // before Redis was back.
                if (top == nullptr || top->requestId != request)
                {
                    return false;
                }
                if (top->reason.empty())
                {
                    return true;
                }
                // A new request goes out only after the last was answered with a fault, so at most
                // one is open. The first has id 1000, the next 1001, and the condition then waits
                // for that id.
                raw.Send(TopRecordsRequestMessage{++request, course, 10});
                return false;
            },
            10.0);
        // The pointer leads into the client's received messages and holds until the next one
        // arrives; it is null when no good answer came within 10 s.
        return answered ? raw.Last<TopRecordsMessage>() : nullptr;
    }

    // Append-only persistence writes changes to disk, so the data is still there after Stop and
    // Start.
    test::RedisServerProcess redis{test::RedisServerProcess::Persistence::AppendOnly};
};

TEST_F(RedisRecordTest, ARecordKeptInRedisOutlivesARestartOfTheServerAndOfRedis)
{
    ASSERT_TRUE(redis.Start());
    StartWithRedis();
    const std::string record = HonestSubmission("First Steps");
    ASSERT_TRUE(Judge(Player(), 1, record).accepted);

    redis.Stop();
    ASSERT_TRUE(redis.Start());
    // The new server has no memory of the old one, so whatever it lists must have come from Redis.
    StartWithRedis();
    RawClient& raw = Player();
    const TopRecordsMessage* top = BoardOf(raw, "First Steps");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->entries.size(), 1u);
    EXPECT_EQ(top->entries[0].playerName, "Ada");
    raw.Send(FetchRecordMessage{5, "First Steps", 1});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<RecordReplayMessage>() != nullptr; }));
    EXPECT_EQ(std::string(raw.Last<RecordReplayMessage>()->record.begin(),
                          raw.Last<RecordReplayMessage>()->record.end()),
              record);
    // A slower run of the same player keeps the faster one; another player ranks by time.
    const RecordVerdictMessage again = Judge(raw, 6, record);
    // The same record again has an equal time and the same player, so it takes no second place:
    // the total stays 1.
    EXPECT_EQ(again.rank, 1u);
    EXPECT_EQ(again.total, 1u);
}

TEST_F(RedisRecordTest, WithRedisGoneSubmissionsAreRefusedRoomsKeepWorkingAndTheRecordsComeBack)
{
    ASSERT_TRUE(redis.Start());
    StartWithRedis();
    const std::string record = HonestSubmission("First Steps");
    RawClient& raw = Player();
    ASSERT_TRUE(Judge(raw, 1, record).accepted);

    redis.Stop();
    // Another course than the first, so the refusal cannot be blamed on a record that is already
    // on the board.
    const RecordVerdictMessage refused = Judge(raw, 2, HonestSubmission("Ledge Runner"));
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.reason,
              "the leaderboard cannot be reached: Redis at " + redis.Address() + " is out of reach");
    raw.Send(TopRecordsRequestMessage{3, "First Steps", 10});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<TopRecordsMessage>() != nullptr; }));
    EXPECT_NE(raw.Last<TopRecordsMessage>()->reason.find("is out of reach"), std::string::npos);
    // Rooms do not need the leaderboard, so creating one has to work while Redis is down.
    raw.Send(CreateRoomMessage{"Room 9", 4, true});
    ASSERT_TRUE(RunUntil([&] { return raw.Last<JoinedMessage>() != nullptr; }));

    ASSERT_TRUE(redis.Start());
    // The server was not restarted, so it must find Redis again by itself; BoardOf repeats its
    // request until that has happened.
    const TopRecordsMessage* top = BoardOf(raw, "First Steps");
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->entries.size(), 1u);
    EXPECT_TRUE(Judge(raw, 4, HonestSubmission("Ledge Runner")).accepted);
}

TEST(MemoryLeaderboard, RanksByTimeKeepsEachPlayersBestAndAnEqualTimeBelowTheEarlierOne)
{
    // Room for two entries, so that the third player already pushes someone off.
    MemoryLeaderboard board(2);
    std::string error;
    struct Case
    {
        const char* player;
        uint32_t timeMs;
        uint32_t rank;
        uint32_t total;
    };
    // The rows build on one another, as they share a board, so their order matters. Dee's rank of
    // 3 with a total of 2 is how a standing shows that the run was not kept.
    const Case cases[] = {
        {"Ada", 5000, 1, 1}, {"Bob", 4000, 1, 2}, {"Ada", 6000, 2, 2}, // slower than her best: the best stays
        {"Cy", 4000, 2, 2},  // as fast as Bob, later: below him, and Ada drops off the full board
        {"Dee", 9000, 3, 2}, // slower than the full board: not kept
    };
    for (const Case& row : cases)
    {
        const auto standing = board.Submit("First Steps", "0.01b", {row.player, row.timeMs}, {1}, error);
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->rank, row.rank) << row.player << " " << row.timeMs;
        EXPECT_EQ(standing->total, row.total) << row.player << " " << row.timeMs;
    }
    const auto top = board.Top("First Steps", "0.01b", 10, error);
    ASSERT_TRUE(top);
    ASSERT_EQ(top->best.size(), 2u);
    EXPECT_EQ(top->best[0].playerName, "Bob");
    EXPECT_EQ(top->best[1].playerName, "Cy");
    // A board without entries is an answer with a total of 0, not a failure.
    EXPECT_EQ(board.Top("First Steps", "0.02", 10, error)->total, 0u) << "boards are per game version";
}

/// The record notices a game would handle.
struct RecordNotices : IRoomCallbacks
{
    void OnRecordVerdict(const RecordVerdictMessage& verdict) override { verdicts.push_back(verdict); }
    void OnTopRecords(const TopRecordsMessage& top) override { boards.push_back(top); }
    void OnRecordReplay(const RecordReplayMessage& replay) override { replays.push_back(replay); }
    std::vector<RecordVerdictMessage> verdicts;
    std::vector<TopRecordsMessage> boards;
    std::vector<RecordReplayMessage> replays;
};

TEST_F(CourseRecordTest, TheRoomClientSubmitsOnlineAndSendsNothingOffline)
{
    const std::string record = HonestSubmission("First Steps");
    // Never connects: in offline mode the calls return no request id, and the server still counts
    // no peer after three rounds.
    TestClient& offline = AddClient();
    offline.Client().SetOfflineMode(true);
    RunFrames(3);
    EXPECT_FALSE(offline.Client().SubmitRecord("Ada", record));
    EXPECT_FALSE(offline.Client().RequestTopRecords("First Steps", 10));
    EXPECT_EQ(server->Stats().peers, 0u);

    TestClient& online = AddClient();
    RecordNotices notices;
    online.Client().AddCallbackTarget(&notices);
    EXPECT_FALSE(online.Client().SubmitRecord("Ada", record)) << "not connected yet";
    ASSERT_TRUE(online.Client().ConnectUsingSettings());
    ASSERT_TRUE(RunUntil([&] { return online.HasNotice("connected"); }));
    const std::optional<uint32_t> submitted = online.Client().SubmitRecord("Ada", record);
    ASSERT_TRUE(submitted);
    ASSERT_TRUE(RunUntil([&] { return !notices.verdicts.empty(); }, 60.0));
    // The id returned by SubmitRecord is how a game matches a verdict to its submission.
    EXPECT_EQ(notices.verdicts[0].requestId, *submitted);
    EXPECT_TRUE(notices.verdicts[0].accepted) << notices.verdicts[0].reason;
    online.Client().RequestTopRecords("First Steps", 10);
    online.Client().FetchRecord("First Steps", 1);
    ASSERT_TRUE(RunUntil([&] { return !notices.boards.empty() && !notices.replays.empty(); }));
    EXPECT_EQ(notices.boards[0].entries.size(), 1u);
    EXPECT_EQ(std::string(notices.replays[0].record.begin(), notices.replays[0].record.end()), record);
    // The client keeps the address of notices and lives on in the fixture after the test body, so
    // the target has to be removed before notices goes out of scope.
    online.Client().RemoveCallbackTarget(&notices);
}

/// A verifier that holds each record until told to go on, so that the queue can be seen filling.
class HeldVerifier : public IRunVerifier
{
public:
    explicit HeldVerifier(std::atomic<bool>& go) : _go(go) {}
    RunVerdict Verify(std::span<const uint8_t>) override
    {
        // Runs off the test thread, which meanwhile steps the server and later sets the flag,
        // hence the atomic.
        while (!_go)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The verdict does not depend on the record, so a test may submit any bytes.
        return {true, "First Steps", "0.01b", 5000, ""};
    }

private:
    // Held by reference, so the flag must live as long as a Verify call can still read it.
    std::atomic<bool>& _go;
};

TEST_F(CourseRecordTest, AFloodFromOneClientIsRefusedAtItsRateWhileAnotherClientsRecordIsJudged)
{
    const std::string record = HonestSubmission("First Steps");
    RawClient& flooder = Player();
    RawClient& other = Player();
    for (uint32_t request = 1; request <= 20; ++request)
    {
        flooder.Send(Submission(request, "Flood", record));
    }
    // Sent after the flood and from the same address, yet accepted: the limit belongs to the
    // connection, not the address, and the flood does not use up the queue.
    other.Send(Submission(100, "Ada", record));
    ASSERT_TRUE(RunUntil([&] { return Verdicts(flooder).size() == 20 && !Verdicts(other).empty(); }, 60.0));
    size_t tooMany = 0;
    for (const RecordVerdictMessage& verdict : Verdicts(flooder))
    {
        tooMany += verdict.reason.rfind("too many records: 3 at once, then one every 5 s", 0) == 0 ? 1 : 0;
    }
    // Of 20 submissions sent together, 3 pass the limit and 20 - 3 = 17 are refused. Each still
    // gets a verdict, as the wait for 20 shows.
    EXPECT_EQ(tooMany, 17u);
    EXPECT_TRUE(Verdicts(other).front().accepted) << Verdicts(other).front().reason;
    EXPECT_TRUE(flooder.IsConnected());
}

TEST_F(CourseRecordTest, AFullVerifierQueueRefusesSayingSoAndItsLengthIsInTheStatsLine)
{
    std::atomic<bool> go{false};
    ServerOptions options = RecordServerOptions();
    options.verifyQueue = 2;
    options.recordBurst = 10;
    // StartServer has no parameter for a verifier, so the server is built and started here by
    // hand.
    server = std::make_unique<RoomServer>(options, nullptr, std::make_unique<HeldVerifier>(go));
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    RawClient& raw = Player();
    for (uint32_t request = 1; request <= 3; ++request)
    {
        raw.Send(Submission(request, "Ada", "{}"));
    }
    ASSERT_TRUE(RunUntil([&] { return Verdicts(raw).size() == 1; }));
    // The held record counts towards the queue of 2 along with the one behind it, so the third is
    // refused, and its verdict arrives first because the others cannot finish.
    EXPECT_EQ(Verdicts(raw)[0].requestId, 3u);
    EXPECT_EQ(Verdicts(raw)[0].reason, "the verifier is busy; try again in a minute");
    EXPECT_NE(server->StatsLine().find("2 records waiting for the verifier"), std::string::npos)
        << server->StatsLine();
    go = true;
    // Waiting for both held records also means that no Verify is still reading go when the test
    // ends.
    ASSERT_TRUE(RunUntil([&] { return Verdicts(raw).size() == 3; }));
    EXPECT_TRUE(Verdicts(raw)[1].accepted && Verdicts(raw)[2].accepted);
    EXPECT_EQ(Verdicts(raw)[2].rank, 1u) << "one player's best is kept once";
}

} // namespace
} // namespace hh::nettest
