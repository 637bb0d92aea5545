#pragma once

#include "Engine/Net/RedisReply.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace hh
{

/// A blocking connection to one Redis server, for the room server's shared directory and leaderboard.
/// Each argument of a command goes to Redis as its own binary-safe string, so text from players can never
/// change which command runs. The desktop build only: a page has no Redis.
class RedisClient
{
public:
    /// Where Redis listens, and how long (connecting, and each command's reply) it may take.
    RedisClient(std::string host, uint16_t port, std::chrono::milliseconds timeout);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    /// Reads "HOST:PORT" (the command line's form). False and `error` naming what is wrong otherwise.
    static bool ParseAddress(const std::string& text, std::string& host, uint16_t& port, std::string& error);

    /// Opens the connection (closing one that is open). False and `error` when Redis cannot be reached in
    /// the timeout.
    bool Connect(std::string& error);
    /// Whether the last connection is still usable: false before Connect and after a failed command.
    bool IsConnected() const;

    /// Runs one command, its name first (`{"HSET", key, field, value}`). A client that is not connected,
    /// or whose connection broke, connects once again first, so a Redis that went away and came back is
    /// used again. Answers the reply (a refusal by Redis is a reply of kind Error), or nothing with `error`
    /// set when Redis could not be reached or did not answer in time.
    std::optional<RedisReply> Command(const std::vector<std::string>& arguments, std::string& error);

    /// Sends several commands at once and reads their replies after, one round trip for all (a node's
    /// heartbeat). Answers the replies in order, or nothing with `error` set as `Command` does.
    std::optional<std::vector<RedisReply>> Pipeline(const std::vector<std::vector<std::string>>& commands,
                                                    std::string& error);

    /// "HOST:PORT", for messages.
    std::string Address() const;

private:
    void Close();
    /// Fails the connection with `error` naming the command; it is made afresh at the next command.
    void Fail(const std::string& command, std::string& error);

    std::string _host;
    uint16_t _port = 0;
    std::chrono::milliseconds _timeout;
    redisContext* _context = nullptr;
};

} // namespace hh
