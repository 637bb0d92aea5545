/*
 * Passes jobs from the caller's thread to one worker and back. Push fills _waiting, Work judges
 * one job at a time, and TakeJudged empties _judged; one mutex guards them all.
 */
#include "Apps/handhold-server/RecordVerifierQueue.h"

#include <utility>

namespace hh
{

RecordVerifierQueue::RecordVerifierQueue(std::unique_ptr<IRunVerifier> verifier, size_t capacity)
    : _verifier(std::move(verifier)), _capacity(capacity), _worker([this] { Work(); })
{
}

// Waits for a job being judged to end; jobs still waiting are dropped.
RecordVerifierQueue::~RecordVerifierQueue()
{
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _worker.join();
}

bool RecordVerifierQueue::Push(Job job)
{
    {
        const std::lock_guard lock(_mutex);
        // The job in the worker's hands counts too: with a capacity of 1, nothing is taken until
        // it is judged.
        if (_waiting.size() + _busy >= _capacity)
        {
            return false;
        }
        _waiting.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
}

std::vector<RecordVerifierQueue::Job> RecordVerifierQueue::TakeJudged()
{
    const std::lock_guard lock(_mutex);
    return std::exchange(_judged, {});
}

size_t RecordVerifierQueue::Length() const
{
    const std::lock_guard lock(_mutex);
    return _waiting.size() + _busy;
}

void RecordVerifierQueue::Work()
{
    std::unique_lock lock(_mutex);
    while (true)
    {
        _wake.wait(lock, [this] { return _stopping || !_waiting.empty(); });
        if (_stopping)
        {
            return;
        }
        Job job = std::move(_waiting.front());
        _waiting.pop_front();
        _busy = 1;
        // Released while judging, so Push and TakeJudged do not wait for a whole simulated run.
        lock.unlock();
        job.verdict = _verifier->Verify(job.record);
        lock.lock();
        _busy = 0;
        _judged.push_back(std::move(job));
    }
}

} // namespace hh
