#pragma once

#include "Apps/handhold-server/ILeaderboard.h"
#include "Engine/Net/RedisClient.h"

#include <chrono>

namespace hh
{

/// The leaderboard in Redis, where it outlives the server and is shared by every server that names the
/// same Redis. Per course and game version a sorted set of player names scored by time (and, below a
/// millisecond, the order kept, so an equal time ranks below the earlier one) and a hash of each name's
/// record; a submission is kept, and the board cut to its size, in one script, so two servers never
/// interleave. While Redis is out of reach every call fails at once for a few seconds before it is tried
/// again, so that the network thread does not wait for it at every request.
class RedisLeaderboard : public ILeaderboard
{
public:
    RedisLeaderboard(std::string host, uint16_t port, size_t capacity);

    std::optional<Standing> Submit(const std::string& course, const std::string& gameVersion,
                                   const Entry& entry, const std::vector<uint8_t>& record,
                                   std::string& error) override;
    std::optional<Board> Top(const std::string& course, const std::string& gameVersion, size_t count,
                             std::string& error) override;
    std::optional<Kept> Fetch(const std::string& course, const std::string& gameVersion, uint32_t rank,
                              std::string& error) override;
    std::string Describe() const override;

private:
    using Clock = std::chrono::steady_clock;

    /// Runs the command unless Redis failed a moment ago; a failure starts the pause.
    std::optional<RedisReply> Run(const std::vector<std::string>& arguments, std::string& error);

    RedisClient _redis;
    size_t _capacity;
    Clock::time_point _retryAt{};
};

} // namespace hh
