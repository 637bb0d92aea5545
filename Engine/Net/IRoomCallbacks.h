#pragma once

#include "Engine/Net/DisconnectReason.h"
#include "Engine/Net/NetMessage.h"

#include <cstdint>
#include <string>

namespace hh
{

/// The notices of the room client. They are delivered on the frame thread, between frames (from the room
/// client's Service), one after the other; a handler may call the client, and the notices that causes
/// come after the current one has returned. A target overrides the notices it handles.
class IRoomCallbacks
{
public:
    virtual ~IRoomCallbacks() = default;

    /// Connected to the server and ready for room requests (offline: as soon as offline mode comes on).
    virtual void OnConnectedToMaster() {}
    /// No open visible room with space was found.
    virtual void OnJoinRandomFailed(int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(int16_t /*returnCode*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    /// The connection ended, was refused, or could not be made.
    virtual void OnDisconnected(DisconnectReason /*cause*/) {}
    /// The server's verdict on a course record this client submitted.
    virtual void OnRecordVerdict(const RecordVerdictMessage& /*verdict*/) {}
    /// The best of a course's board, as asked for.
    virtual void OnTopRecords(const TopRecordsMessage& /*top*/) {}
    /// A kept course record, as asked for (empty when the rank holds none).
    virtual void OnRecordReplay(const RecordReplayMessage& /*replay*/) {}
};

} // namespace hh
