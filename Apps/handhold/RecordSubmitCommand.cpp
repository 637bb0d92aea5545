/*
 * Sends one recorded course run to a room server and waits for the verdict. The record is read
 * before any connection is tried; then an otherwise bare scene is ticked to drive the client. The
 * client's callbacks leave their news in ServerAnswers, and the loop looks at it after each tick:
 * once connected it submits, then it waits for a verdict, a disconnection or the timeout.
 */
#include "Apps/handhold/RecordSubmitCommand.h"

#include "Apps/handhold/OnlineSetup.h"
#include "Apps/handhold/RealTimePacer.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Input/CourseRunRecord.h"
#include "Engine/Net/IRoomCallbacks.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/RoomClient.h"
#include "Engine/Scene/Scene.h"

#include <optional>
#include <ostream>

namespace hh
{
namespace
{

// Also the step in which the wait is counted: a timeout of 60 s is about 3600 ticks, which the
// pacer stretches over real time.
constexpr float FrameSeconds = 1.0f / 60.0f;

/// What the server said, as the client's notices bring it.
struct ServerAnswers : IRoomCallbacks
{
    bool connected = false;
    std::optional<DisconnectReason> disconnected;
    std::optional<RecordVerdictMessage> verdict;

    void OnConnectedToMaster() override { connected = true; }
    void OnDisconnected(DisconnectReason cause) override { disconnected = cause; }
    void OnRecordVerdict(const RecordVerdictMessage& answer) override { verdict = answer; }
};

void PrintVerdict(const RecordVerdictMessage& verdict, std::ostream& out)
{
    if (verdict.accepted)
    {
        out << "accepted: " << FormatFixed(verdict.timeMs / 1000.0, 3) << " s, rank " << verdict.rank
            << " of " << verdict.total << '\n';
    }
    else
    {
        out << "refused: " << verdict.reason << '\n';
    }
}

} // namespace

int RunRecordSubmitCommand(const RecordSubmitArguments& arguments, std::ostream& out, std::ostream& err)
{
    std::string error;
    const std::optional<CourseRunRecord> record = CourseRunRecord::Read(arguments.file, error);
    if (!record)
    {
        err << error << '\n';
        return 1;
    }
    Scene scene;
    if (!AttachRoomClient(scene, arguments.server, error))
    {
        err << error << '\n';
        return 1;
    }
    // The wall clock paces the frames: the connection's timeouts and the server's rate limits count in it.
    scene.AddSystem<RealTimePacer>();
    RoomClient& client = NetSystem::ClientOf(scene);
    ServerAnswers answers;
    // The client now points at a local object, so the target is removed again before the function
    // returns.
    client.AddCallbackTarget(&answers);
    // The game's version the run was played with: a server of another one refuses the connection, and says
    // so.
    client.SetGameVersion(record->gameVersion);
    bool sent = client.ConnectUsingSettings();
    bool submitted = false;
    for (float waited = 0.0f;
         sent && !answers.verdict && !answers.disconnected && waited < arguments.timeoutSeconds;
         waited += FrameSeconds)
    {
        scene.Tick(FrameSeconds);
        // The record goes out after the master has answered, and the flag keeps later ticks from
        // sending it again.
        if (answers.connected && !submitted)
        {
            submitted = true;
            // A submission without a value clears `sent`, which ends the loop without waiting for
            // the timeout.
            sent = client.SubmitRecord(arguments.playerName, record->ToSubmissionJson()).has_value();
        }
    }
    client.RemoveCallbackTarget(&answers);
    // The verdict decides alone: one that came together with a disconnection still counts.
    if (!answers.verdict)
    {
        err << (!sent               ? "the record could not be sent to " + arguments.server
                : answers.connected ? "no verdict from " + arguments.server
                                    : "no room server answers at " + arguments.server)
            << '\n';
        client.Disconnect();
        return 1;
    }
    PrintVerdict(*answers.verdict, out);
    client.Disconnect();
    return answers.verdict->accepted ? 0 : 3;
}

} // namespace hh
