/*
 * Carries a record from submission to verdict. OnSubmit checks the peer's rate and the name, then
 * hands the record to the verifier's queue; the answer comes later, when DeliverJudged collects
 * the judged jobs and puts the accepted ones on the leaderboard. DeliverJudged therefore has to be
 * called regularly. OnTopRecords and OnFetch answer at once from the same leaderboard.
 */
#include "Apps/handhold-server/RecordDesk.h"

#include "Engine/Core/Log.h"

namespace hh
{

// The options are kept by reference and must outlive the desk.
RecordDesk::RecordDesk(const ServerOptions& options, std::unique_ptr<IRunVerifier> verifier,
                       std::unique_ptr<ILeaderboard> board, Sender send)
    : _options(options), _board(std::move(board)), _queue(std::move(verifier), options.verifyQueue),
      _send(std::move(send))
{
}

// Every refused submission ends here, so the count and the cut to the protocol's longest reason
// are kept in one place.
void RecordDesk::Refuse(uint64_t peerKey, uint32_t requestId, const std::string& reason)
{
    ++_counts.refused;
    RecordVerdictMessage verdict;
    verdict.requestId = requestId;
    verdict.reason = reason.substr(0, NetProtocol::MaxReasonBytes);
    _send(peerKey, verdict);
}

void RecordDesk::OnSubmit(uint64_t peerKey, const SubmitRecordMessage& message, double nowSeconds)
{
    // The bucket is built on the peer's first submission and found again later, until Forget drops
    // it.
    auto limiter = _limiters.try_emplace(peerKey, _options.recordsPerSecond, _options.recordBurst).first;
    // The token is taken before the other checks, so a submission refused for its name or a full
    // queue uses one up too.
    if (!limiter->second.Take(nowSeconds))
    {
        // Adding 0.5 before the cast rounds the pause to whole seconds: 0.4 records per second
        // give 2.5, told as 3 s.
        Refuse(peerKey, message.requestId,
               "too many records: " + std::to_string(static_cast<int>(_options.recordBurst)) +
                   " at once, then one every " +
                   std::to_string(static_cast<int>(1.0 / _options.recordsPerSecond + 0.5)) + " s");
        return;
    }
    if (message.playerName.empty())
    {
        Refuse(peerKey, message.requestId, "a record needs the player's name");
        return;
    }
    RecordVerifierQueue::Job job{peerKey, message.requestId, message.playerName, message.record, {}};
    if (!_queue.Push(std::move(job)))
    {
        Refuse(peerKey, message.requestId, "the verifier is busy; try again in a minute");
    }
}

void RecordDesk::DeliverJudged()
{
    for (RecordVerifierQueue::Job& job : _queue.TakeJudged())
    {
        if (!job.verdict.accepted)
        {
            Refuse(job.peerKey, job.requestId, job.verdict.reason);
            continue;
        }
        std::string error;
        const std::optional<ILeaderboard::Standing> standing =
            _board->Submit(job.verdict.course, job.verdict.gameVersion, {job.playerName, job.verdict.timeMs},
                           job.record, error);
        // A run that passed the verifier but could not be stored counts as refused, and the player
        // is told why.
        if (!standing)
        {
            Log::Warning("server: a verified record could not be kept: ", error);
            Refuse(job.peerKey, job.requestId, "the leaderboard cannot be reached: " + error);
            continue;
        }
        ++_counts.accepted;
        RecordVerdictMessage verdict;
        verdict.requestId = job.requestId;
        verdict.accepted = true;
        verdict.timeMs = job.verdict.timeMs;
        // The rank belongs to the player's best, while timeMs is this run's time, so the two
        // differ in origin after a slower run.
        verdict.rank = standing->rank;
        verdict.total = standing->total;
        _send(job.peerKey, verdict);
    }
}

// Only the boards of the server's own game version are served. The reason stays empty unless the
// leaderboard fails.
void RecordDesk::OnTopRecords(uint64_t peerKey, const TopRecordsRequestMessage& message)
{
    TopRecordsMessage answer;
    answer.requestId = message.requestId;
    answer.course = message.course;
    std::string error;
    if (const std::optional<ILeaderboard::Board> board =
            _board->Top(message.course, _options.gameVersion, message.count, error))
    {
        answer.total = board->total;
        for (const ILeaderboard::Entry& entry : board->best)
        {
            answer.entries.push_back({entry.playerName, entry.timeMs});
        }
    }
    else
    {
        answer.reason =
            ("the leaderboard cannot be reached: " + error).substr(0, NetProtocol::MaxReasonBytes);
    }
    _send(peerKey, answer);
}

// An answer goes out in each case; name and record stay empty when no record was obtained.
void RecordDesk::OnFetch(uint64_t peerKey, const FetchRecordMessage& message)
{
    RecordReplayMessage answer;
    answer.requestId = message.requestId;
    answer.course = message.course;
    answer.rank = message.rank;
    std::string error;
    if (std::optional<ILeaderboard::Kept> kept =
            _board->Fetch(message.course, _options.gameVersion, message.rank, error))
    {
        answer.playerName = kept->playerName;
        answer.record = std::move(kept->record);
    }
    _send(peerKey, answer);
}

} // namespace hh
