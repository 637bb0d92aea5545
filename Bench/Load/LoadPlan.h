#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace hh::load
{

/// One server the generator drives, on the loopback interface.
struct LoadTarget
{
    std::string host;
    uint16_t port = 0;
};

/// What one run of the load generator does.
struct LoadPlan
{
    std::vector<LoadTarget> targets;
    int rooms = 10;
    int playersPerRoom = 15;
    /// Stream records a second per player, each at a phase of its own.
    double recordsPerSecond = 20.0;
    double warmupSeconds = 2.0;
    double measureSeconds = 10.0;
    int threads = 4;
    /// Speak to a bare relay (handhold-load relay) rather than the room server.
    bool bare = false;
    std::string gameVersion = "0.01b";
    /// Rooms are named prefix + number, so runs against one server do not meet.
    std::string roomPrefix = "load";
};

/// What the workers share: the clock every timestamp is taken from, how many players are ready, and the
/// moment sending starts (0 until every player is ready).
struct LoadShared
{
    using Clock = std::chrono::steady_clock;

    Clock::time_point epoch = Clock::now();
    std::atomic<size_t> ready{0};
    std::atomic<size_t> failed{0};
    std::atomic<int64_t> startUs{0};

    int64_t NowUs() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch).count();
    }
};

} // namespace hh::load
