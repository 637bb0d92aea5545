#pragma once

#include "LatencyHistogram.h"
#include "LoadPlan.h"

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace hh::load
{

/// What one worker counted over the measured window.
struct WorkerResult
{
    /// Records that should have arrived: each record sent in the window times the others in its room.
    uint64_t expected = 0;
    /// Records sent in the window that arrived, whenever they arrived before the run ended.
    uint64_t delivered = 0;
    LatencyHistogram latency;
};

/// One thread's share of the players: whole rooms, each player with a socket of its own as on a phone.
/// It brings them into their rooms, then sends every player's records in real time at 20 a second (or
/// the plan's rate) from a random phase, and times every record that arrives by the stamp its sender put
/// in it. Waits on its sockets with epoll, so idle players cost nothing.
class LoadWorker
{
public:
    LoadWorker(const LoadPlan& plan, LoadShared& shared, int firstRoom, int roomCount, uint32_t seed);
    ~LoadWorker();
    LoadWorker(const LoadWorker&) = delete;
    LoadWorker& operator=(const LoadWorker&) = delete;

    /// The thread's body: returns when the run is over (or set-up failed).
    void Run();
    size_t PlayerCount() const { return _players.size(); }
    const WorkerResult& Result() const { return _result; }

private:
    enum class State
    {
        Connecting,
        Greeting,
        WaitingForRoom,
        Joining,
        Instantiating,
        Ready,
        Failed,
    };

    struct Player
    {
        ENetHost* host = nullptr;
        ENetPeer* peer = nullptr;
        int room = 0;
        bool creator = false;
        State state = State::Connecting;
        uint32_t viewId = 0;
        uint32_t sequence = 1;
        std::vector<uint8_t> record;
    };

    void Connect(Player& player, const LoadTarget& target);
    void ServicePlayer(size_t index);
    /// Whether a datagram waits on the player's socket, asked without taking it.
    static bool HasDatagram(const Player& player);
    void OnControl(size_t index, const uint8_t* data, size_t length);
    void OnRecords(const uint8_t* data, size_t length);
    void CountRecord(const uint8_t* stream, size_t length);
    void BecomeReady(Player& player);
    void SendControl(Player& player, const std::vector<uint8_t>& bytes);
    void SendRecord(Player& player, int64_t nowUs);
    void ScheduleSends(int64_t startUs);
    void Maintain();
    bool InWindow(int64_t stampUs) const { return stampUs >= _windowStartUs && stampUs < _windowEndUs; }

    const LoadPlan& _plan;
    LoadShared& _shared;
    uint32_t _seed;
    std::vector<Player> _players;
    int _epoll = -1;
    int64_t _windowStartUs = 0;
    int64_t _windowEndUs = 0;
    /// Next send time and player, earliest first.
    std::priority_queue<std::pair<int64_t, size_t>, std::vector<std::pair<int64_t, size_t>>, std::greater<>>
        _sends;
    WorkerResult _result;
};

} // namespace hh::load
