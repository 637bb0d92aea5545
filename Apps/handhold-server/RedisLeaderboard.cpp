/*
 * Keeps each board in Redis as a sorted set of player names, with the record bytes in a hash
 * beside it. Submit draws an order number, packs it with the time into one score and lets a script
 * change both keys in a single step. Top and Fetch read the set by rank, and Fetch then looks up
 * the bytes by player name. Every command goes through Run, which holds off for a while after a
 * failed one.
 */
#include "Apps/handhold-server/RedisLeaderboard.h"

#include <cmath>
#include <cstdio>

namespace hh
{
namespace
{

constexpr std::chrono::milliseconds Timeout{200};
// While this lasts, Run fails at once instead of letting each request wait for a Redis that does
// not answer.
constexpr std::chrono::seconds RetryPause{2};
/// A score is the time in milliseconds above this and the order of keeping below it: exact in a double up
/// to 2^52, far beyond any run.
constexpr double OrderSpan = 4294967296.0;

/// Keeps the player's record when it beats the one kept (or there is none), cuts the board to its size,
/// and answers the player's rank from 0 (-1 when the board is full of faster ones) and the board's size.
const char* const SubmitScript = R"(
local old = redis.call('ZSCORE', KEYS[1], ARGV[1])
if (not old) or math.floor(tonumber(ARGV[2]) / 4294967296) < math.floor(tonumber(old) / 4294967296) then
  redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
  redis.call('HSET', KEYS[2], ARGV[1], ARGV[3])
end
local rank = redis.call('ZRANK', KEYS[1], ARGV[1])
local over = redis.call('ZCARD', KEYS[1]) - tonumber(ARGV[4])
if over > 0 then
  for _, name in ipairs(redis.call('ZPOPMAX', KEYS[1], over)) do
    redis.call('HDEL', KEYS[2], name)
  end
end
if rank >= tonumber(ARGV[4]) then rank = -1 end
return {rank, redis.call('ZCARD', KEYS[1])}
)";

/// The names are length-prefixed, so no version and course can make another pair's key.
std::string BoardKey(const std::string& gameVersion, const std::string& course)
{
    // Version "1:b" with course "c" gives "records:3:1:b:c", version "1" with course "b:c" gives
    // "records:1:1:b:c"; without the length both would be the same.
    return "records:" + std::to_string(gameVersion.size()) + ":" + gameVersion + ":" + course;
}

std::string RecordsKey(const std::string& gameVersion, const std::string& course)
{
    return "record-files:" + std::to_string(gameVersion.size()) + ":" + gameVersion + ":" + course;
}

uint32_t TimeOfScore(const std::string& score)
{
    // Undoes the packing in Submit: 12345 ms kept as number 7 scores 53021371269127, and dividing
    // by the span and dropping the fraction gives 12345 again.
    return static_cast<uint32_t>(std::floor(std::stod(score) / OrderSpan));
}

// Always returns nothing, so that a caller can set the error and fail in one statement.
std::optional<RedisReply> Refusal(const RedisReply& reply, std::string& error)
{
    error = "Redis answered " + (reply.IsError() ? reply.text : std::string("an unexpected reply"));
    return std::nullopt;
}

} // namespace

RedisLeaderboard::RedisLeaderboard(std::string host, uint16_t port, size_t capacity)
    : _redis(std::move(host), port, Timeout), _capacity(capacity)
{
}

std::optional<RedisReply> RedisLeaderboard::Run(const std::vector<std::string>& arguments, std::string& error)
{
    if (Clock::now() < _retryAt)
    {
        error = "Redis at " + _redis.Address() + " is out of reach";
        return std::nullopt;
    }
    std::optional<RedisReply> reply = _redis.Command(arguments, error);
    if (!reply)
    {
        _retryAt = Clock::now() + RetryPause;
        error = "Redis at " + _redis.Address() + " is out of reach";
        return std::nullopt;
    }
    // An error reply does not start the pause, because Redis did answer.
    return reply->IsError() ? Refusal(*reply, error) : reply;
}

std::optional<ILeaderboard::Standing>
RedisLeaderboard::Submit(const std::string& course, const std::string& gameVersion, const Entry& entry,
                         const std::vector<uint8_t>& record, std::string& error)
{
    // One counter serves all boards. INCR is atomic, so submissions from several servers draw
    // different numbers; one is used up even when the record is not kept.
    const std::optional<RedisReply> order = Run({"INCR", "records:order"}, error);
    if (!order)
    {
        return std::nullopt;
    }
    // The remainder keeps the number below the span, so it cannot spill into the time. Of two
    // equal times the one with the smaller number scores lower and ranks first.
    const double score = entry.timeMs * OrderSpan + static_cast<double>(order->integer % 4294967296LL);
    char scoreText[32];
    // Writes all digits of the score, with no exponent or fraction.
    std::snprintf(scoreText, sizeof scoreText, "%.0f", score);
    // "2" tells EVAL that two keys follow; the rest become ARGV[1] to ARGV[4]: name, score, record
    // bytes and capacity. The script compares times without the order number, so an equal time
    // does not replace the old record.
    const std::optional<RedisReply> reply = Run(
        {"EVAL", SubmitScript, "2", BoardKey(gameVersion, course), RecordsKey(gameVersion, course),
         entry.playerName, scoreText, std::string(record.begin(), record.end()), std::to_string(_capacity)},
        error);
    if (!reply)
    {
        return std::nullopt;
    }
    if (reply->elements.size() != 2)
    {
        Refusal(*reply, error);
        return std::nullopt;
    }
    const int64_t rank = reply->elements[0].integer;
    const auto total = static_cast<uint32_t>(reply->elements[1].integer);
    // Redis counts ranks from 0, so 0 becomes 1. The script's -1 becomes the place just below the
    // board: 101 when 100 are kept.
    return Standing{rank < 0 ? total + 1 : static_cast<uint32_t>(rank) + 1, total};
}

std::optional<ILeaderboard::Board> RedisLeaderboard::Top(const std::string& course,
                                                         const std::string& gameVersion, size_t count,
                                                         std::string& error)
{
    const std::string key = BoardKey(gameVersion, course);
    const std::optional<RedisReply> total = Run({"ZCARD", key}, error);
    const std::optional<RedisReply> best =
        total ? Run({"ZRANGE", key, "0", std::to_string(count - 1), "WITHSCORES"}, error) : std::nullopt;
    if (!best)
    {
        return std::nullopt;
    }
    Board board{static_cast<uint32_t>(total->integer), {}};
    // The reply is a flat list of name, score, name, score, hence the step of two.
    for (size_t index = 0; index + 1 < best->elements.size(); index += 2)
    {
        board.best.push_back({best->elements[index].text, TimeOfScore(best->elements[index + 1].text)});
    }
    return board;
}

std::optional<ILeaderboard::Kept> RedisLeaderboard::Fetch(const std::string& course,
                                                          const std::string& gameVersion, uint32_t rank,
                                                          std::string& error)
{
    // Answered here, since rank - 1 would wrap around to the largest unsigned value.
    if (rank == 0)
    {
        return Kept{};
    }
    const std::string at = std::to_string(rank - 1);
    // The same index as start and end asks for one name at most; a rank past the end gives an
    // empty list.
    const std::optional<RedisReply> name = Run({"ZRANGE", BoardKey(gameVersion, course), at, at}, error);
    if (!name)
    {
        return std::nullopt;
    }
    if (name->elements.empty())
    {
        return Kept{};
    }
    const std::string& player = name->elements[0].text;
    const std::optional<RedisReply> record = Run({"HGET", RecordsKey(gameVersion, course), player}, error);
    if (!record)
    {
        return std::nullopt;
    }
    return Kept{player, {record->text.begin(), record->text.end()}};
}

std::string RedisLeaderboard::Describe() const
{
    return "records are kept in Redis at " + _redis.Address() + " (up to " + std::to_string(_capacity) +
           " per course)";
}

} // namespace hh
