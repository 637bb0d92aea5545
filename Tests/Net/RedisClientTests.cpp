/*
 * Runs the Redis client against a real Redis process and checks what comes back on the wire, then
 * checks address parsing without any server. The tests that need Redis start their own process and
 * build a client on its port, so keys and counts do not carry over between them. Commands go
 * through MustRun where an answer is expected, and straight to the client where the failure itself
 * is under test. The client is mostly not told to connect: the first command opens the connection.
 */
#include "Engine/Net/RedisClient.h"
#include "Tests/Support/RedisServerProcess.h"

#include <gtest/gtest.h>

namespace hh::nettest
{
namespace
{

using namespace std::chrono_literals;
using test::RedisServerProcess;

// Succeeds when Redis answered at all, so an error reply such as a refused INCR also passes and
// the caller must check it. It uses EXPECT because ASSERT cannot be used in a function that
// returns a value. With no answer it hands back a default reply, and the test goes on to fail in
// its own comparisons.
RedisReply MustRun(RedisClient& client, const std::vector<std::string>& arguments)
{
    std::string error;
    const auto reply = client.Command(arguments, error);
    EXPECT_TRUE(reply.has_value()) << arguments[0] << ": " << error;
    return reply.value_or(RedisReply{});
}

TEST(RedisClient, AnswersEachKindOfReply)
{
    RedisServerProcess redis;
    ASSERT_TRUE(redis.Start());
    RedisClient client("127.0.0.1", redis.Port(), 1s);

    const RedisReply set = MustRun(client, {"SET", "name", "north"});
    EXPECT_EQ(set.kind, RedisReply::Kind::Status);
    EXPECT_EQ(set.text, "OK");
    EXPECT_EQ(MustRun(client, {"GET", "name"}).text, "north");
    EXPECT_TRUE(MustRun(client, {"GET", "missing"}).IsNil());
    // INCRBY counts a missing key as 0, so the result is 0 + 41 = 41. The pipeline below raises
    // the same key to 42 and reads it back as text.
    const RedisReply counter = MustRun(client, {"INCRBY", "count", "41"});
    EXPECT_EQ(counter.kind, RedisReply::Kind::Integer);
    EXPECT_EQ(counter.integer, 41);
    MustRun(client, {"RPUSH", "list", "a", "b"});
    const RedisReply list = MustRun(client, {"LRANGE", "list", "0", "-1"});
    ASSERT_EQ(list.kind, RedisReply::Kind::Array);
    ASSERT_EQ(list.elements.size(), 2u);
    EXPECT_EQ(list.elements[1].text, "b");

    const RedisReply refused = MustRun(client, {"INCR", "name"});
    EXPECT_TRUE(refused.IsError());
    EXPECT_NE(refused.text.find("not an integer"), std::string::npos) << refused.text;
    EXPECT_TRUE(client.IsConnected()) << "a refusal is an answer, not a broken connection";

    std::string error;
    const auto replies = client.Pipeline({{"INCR", "count"}, {"INCR", "name"}, {"GET", "count"}}, error);
    ASSERT_TRUE(replies.has_value()) << error;
    ASSERT_EQ(replies->size(), 3u);
    EXPECT_EQ((*replies)[0].integer, 42);
    EXPECT_TRUE((*replies)[1].IsError()) << "a refusal inside a pipeline stays with its own command";
    EXPECT_EQ((*replies)[2].text, "42");
}

TEST(RedisClient, PassesArgumentsAsTheyAreNeverAsCommandText)
{
    RedisServerProcess redis;
    ASSERT_TRUE(redis.Start());
    RedisClient client("127.0.0.1", redis.Port(), 1s);
    MustRun(client, {"SET", "keep", "1"});

    // Text a player chose: spaces, quotes, a line break that would end an inline command, a zero byte.
    const std::string hostile = std::string("Room \"1\"\r\nFLUSHALL\r\n%s %b\0end", 30);
    // The length 30 is 29 written characters, the embedded zero byte among them, plus the
    // literal's own terminator. Without an explicit length the string would stop at the first zero
    // byte.
    MustRun(client, {"SET", hostile, hostile});
    EXPECT_EQ(MustRun(client, {"GET", hostile}).text, hostile);
    EXPECT_EQ(MustRun(client, {"GET", "keep"}).text, "1") << "the text ran as a command";
    // The two keys are "keep" and the hostile one; any other count would mean that the text was
    // split or run.
    EXPECT_EQ(MustRun(client, {"DBSIZE"}).integer, 2);
}

TEST(RedisClient, ReportsAnUnreachableRedisAndUsesItAgainOnceItIsBack)
{
    RedisServerProcess redis;
    // The port and address are known before the process starts, so the client can be aimed at a
    // server that is not there yet.
    RedisClient client("127.0.0.1", redis.Port(), 300ms);
    std::string error;
    EXPECT_FALSE(client.Connect(error));
    EXPECT_NE(error.find(redis.Address()), std::string::npos) << error;

    ASSERT_TRUE(redis.Start());
    EXPECT_EQ(MustRun(client, {"PING"}).text, "PONG");
    redis.Kill();
    // Cleared so that the address found below comes from this failure and not from the earlier
    // Connect.
    error.clear();
    EXPECT_FALSE(client.Command({"PING"}, error).has_value());
    EXPECT_NE(error.find(redis.Address()), std::string::npos) << error;
    EXPECT_FALSE(client.IsConnected());

    ASSERT_TRUE(redis.Start());
    EXPECT_EQ(MustRun(client, {"PING"}).text, "PONG") << "the client did not connect again";
    EXPECT_TRUE(client.IsConnected());
}

TEST(RedisClient, ReadsHostAndPortAndNamesWhatIsWrong)
{
    struct Case
    {
        const char* text;
        bool valid;
        const char* host;
        uint16_t port;
    };
    // 65536 is one more than a uint16_t holds and would wrap to 0, and "12ab" starts with digits
    // that a lenient parser would accept as 12.
    const Case cases[] = {
        {"127.0.0.1:6379", true, "127.0.0.1", 6379},
        {"redis.internal:7000", true, "redis.internal", 7000},
        {"127.0.0.1", false, "", 0},
        {":6379", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12ab", false, "", 0},
    };
    for (const Case& row : cases)
    {
        std::string host;
        uint16_t port = 0;
        std::string error;
        EXPECT_EQ(RedisClient::ParseAddress(row.text, host, port, error), row.valid) << row.text;
        if (row.valid)
        {
            EXPECT_EQ(host, row.host);
            EXPECT_EQ(port, row.port);
        }
        else
        {
            EXPECT_NE(error.find(row.text), std::string::npos) << row.text << ": " << error;
        }
    }
}

} // namespace
} // namespace hh::nettest
