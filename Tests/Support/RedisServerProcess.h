#pragma once

#include "Engine/Net/RedisClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hh::test
{

/// A TCP port on the loopback interface that nothing listens on at the moment of asking; 0 when none.
inline uint16_t FreeTcpPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

/// A real redis-server (Debian's) of the test's own: bound to 127.0.0.1 on a free port, working in a
/// temporary directory of its own, so it neither sees nor writes the user's data, and nothing outside the
/// machine reaches it. Stop and Start again on the same port and directory stand for Redis going away and
/// coming back. Stopped, and its directory removed, at the end of the test.
class RedisServerProcess
{
public:
    /// What outlives a restart: nothing (a restarted Redis starts empty), or the data, kept in an
    /// append-only file in the temporary directory.
    enum class Persistence
    {
        None,
        AppendOnly,
    };

    explicit RedisServerProcess(Persistence persistence = Persistence::None) : _persistence(persistence)
    {
        // One Redis test at a time across the test processes ctest runs side by side: a test that stops its
        // Redis and starts it again on the same port would otherwise find the port taken by another's.
        _lock = open((::testing::TempDir() + "handhold-redis-tests.lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (_lock >= 0)
        {
            flock(_lock, LOCK_EX);
        }
        std::string pattern = ::testing::TempDir() + "handhold-redis-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
        {
            _directory = pattern;
        }
        _port = FreeTcpPort();
    }

    ~RedisServerProcess()
    {
        Stop();
        if (!_directory.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(_directory, ignored);
        }
        if (_lock >= 0)
        {
            close(_lock);
        }
    }

    RedisServerProcess(const RedisServerProcess&) = delete;
    RedisServerProcess& operator=(const RedisServerProcess&) = delete;

    /// Starts redis-server and waits until it answers PING. False (with a test failure naming why) when it
    /// does not within a few seconds.
    bool Start()
    {
        if (_directory.empty() || _port == 0)
        {
            ADD_FAILURE() << "no temporary directory or free port for redis-server";
            return false;
        }
        const std::string portText = std::to_string(_port);
        std::vector<std::string> arguments{"redis-server",
                                           "--port",
                                           portText,
                                           "--bind",
                                           "127.0.0.1",
                                           "--dir",
                                           _directory,
                                           "--save",
                                           "",
                                           "--daemonize",
                                           "no",
                                           "--appendonly",
                                           _persistence == Persistence::AppendOnly ? "yes" : "no",
                                           "--logfile",
                                           _directory + "/redis.log"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
        {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&_child, "redis-server", nullptr, nullptr, argv.data(), environ) != 0)
        {
            _child = 0;
            ADD_FAILURE() << "cannot start redis-server (scripts/install-deps.sh installs it)";
            return false;
        }
        if (!AnswersPing(std::chrono::seconds(5)))
        {
            ADD_FAILURE() << "redis-server on port " << _port << " does not answer; its log is " << _directory
                          << "/redis.log";
            Stop();
            return false;
        }
        return true;
    }

    /// Ends redis-server as a shutdown would (SIGTERM) and waits for it.
    void Stop() { End(SIGTERM); }
    /// Ends redis-server at once (SIGKILL), as a crash would.
    void Kill() { End(SIGKILL); }

    bool IsRunning() const { return _child != 0; }
    uint16_t Port() const { return _port; }
    /// "127.0.0.1:PORT", the form `--redis` takes.
    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }
    const std::string& Directory() const { return _directory; }

private:
    bool AnswersPing(std::chrono::milliseconds limit) const
    {
        RedisClient client("127.0.0.1", _port, std::chrono::milliseconds(200));
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline)
        {
            std::string error;
            const auto reply = client.Command({"PING"}, error);
            if (reply && reply->text == "PONG")
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void End(int signal)
    {
        if (_child == 0)
        {
            return;
        }
        kill(_child, signal);
        int status = 0;
        waitpid(_child, &status, 0);
        _child = 0;
    }

    Persistence _persistence;
    std::string _directory;
    uint16_t _port = 0;
    int _lock = -1;
    pid_t _child = 0;
};

} // namespace hh::test
