#pragma once

#include "Apps/handhold-server/IRunVerifier.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hh
{

/// Submitted records waiting for the verifier, which plays them on a thread of its own so that the network
/// thread never runs the simulation. The queue is bounded: a full one takes nothing more.
class RecordVerifierQueue
{
public:
    struct Job
    {
        uint64_t peerKey = 0;
        uint32_t requestId = 0;
        std::string playerName;
        std::vector<uint8_t> record;
        RunVerdict verdict;
    };

    RecordVerifierQueue(std::unique_ptr<IRunVerifier> verifier, size_t capacity);
    ~RecordVerifierQueue();
    RecordVerifierQueue(const RecordVerifierQueue&) = delete;
    RecordVerifierQueue& operator=(const RecordVerifierQueue&) = delete;

    /// False when the queue is full.
    bool Push(Job job);
    /// The jobs judged since the last call, in order.
    std::vector<Job> TakeJudged();
    /// Jobs waiting or being judged.
    size_t Length() const;

private:
    void Work();

    std::unique_ptr<IRunVerifier> _verifier;
    size_t _capacity;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _waiting;
    std::vector<Job> _judged;
    size_t _busy = 0;
    bool _stopping = false;
    std::thread _worker;
};

} // namespace hh
