#pragma once

#include "Apps/handhold-server/ILeaderboard.h"
#include "Apps/handhold-server/RateLimiter.h"
#include "Apps/handhold-server/RecordVerifierQueue.h"
#include "Apps/handhold-server/ServerOptions.h"
#include "Engine/Net/NetMessage.h"

#include <functional>
#include <memory>
#include <unordered_map>

namespace hh
{

/// The server's course records: takes submissions within each peer's record rate into the verifier's
/// queue, keeps what the verifier accepts on the leaderboard, answers with the verdict, and serves the
/// boards and kept records. Runs on the network thread; only the verifier has a thread of its own.
class RecordDesk
{
public:
    /// Sends a message to the peer of the key, if it is still there.
    using Sender = std::function<void(uint64_t peerKey, const NetMessage& message)>;

    struct Counts
    {
        uint64_t accepted = 0;
        uint64_t refused = 0;
    };

    RecordDesk(const ServerOptions& options, std::unique_ptr<IRunVerifier> verifier,
               std::unique_ptr<ILeaderboard> board, Sender send);

    void OnSubmit(uint64_t peerKey, const SubmitRecordMessage& message, double nowSeconds);
    void OnTopRecords(uint64_t peerKey, const TopRecordsRequestMessage& message);
    void OnFetch(uint64_t peerKey, const FetchRecordMessage& message);
    /// Answers the submissions the verifier has judged since the last call.
    void DeliverJudged();
    void Forget(uint64_t peerKey) { _limiters.erase(peerKey); }

    size_t QueueLength() const { return _queue.Length(); }
    Counts Totals() const { return _counts; }
    const ILeaderboard& Board() const { return *_board; }

private:
    void Refuse(uint64_t peerKey, uint32_t requestId, const std::string& reason);

    const ServerOptions& _options;
    std::unique_ptr<ILeaderboard> _board;
    RecordVerifierQueue _queue;
    Sender _send;
    std::unordered_map<uint64_t, RateLimiter> _limiters;
    Counts _counts;
};

} // namespace hh
