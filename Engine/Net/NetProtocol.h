#pragma once

#include <cstddef>
#include <cstdint>

namespace hh
{

/// The fixed numbers of the room protocol that client and server must agree on (see docs/net.md).
struct NetProtocol
{
    /// Raised whenever a message changes shape; a server refuses clients of another version at Hello.
    static constexpr uint16_t Version = 4;

    /// Room and object control: reliable and ordered.
    static constexpr uint8_t ControlChannel = 0;
    /// Per-object stream records: unreliable, sequenced (a late record is dropped, never replayed).
    static constexpr uint8_t StreamChannel = 1;
    static constexpr uint8_t ChannelCount = 2;

    /// The largest message either side accepts; a larger one disconnects the sender.
    static constexpr size_t MaxMessageBytes = 1024;
    /// ENet's own packet and buffering limits, lowered from its tens of megabytes so that a peer cannot
    /// make the other side reassemble or queue more than the game ever sends.
    static constexpr size_t HostPacketLimit = 4096;
    /// A course record's messages (SubmitRecord, RecordReplay) may be larger than the others, within one
    /// packet; the record itself is at most `MaxRecordBytes`.
    static constexpr size_t MaxRecordMessageBytes = 4000;
    static constexpr size_t MaxRecordBytes = 3840;
    static constexpr uint8_t MaxTopRecords = 10;
    static constexpr size_t HostWaitingDataLimit = 256 * 1024;

    static constexpr size_t MaxNameBytes = 64;
    static constexpr size_t MaxReasonBytes = 200;
    static constexpr size_t MaxInstantiationDataBytes = 256;
    static constexpr size_t MaxRecordSections = 16;
    static constexpr size_t MaxSectionValues = 64;
    static constexpr uint8_t MaxPlayersPerRoom = 64;
};

/// Codes of a failed join or room creation, as the join-failed notice carries them.
enum class JoinFailure : int16_t
{
    RoomNameTaken = 32766,
    RoomFull = 32765,
    NoOpenRoom = 32760,
    RoomNotFound = 32758,
    BadRoomOptions = 32750,
    AlreadyInRoom = 32749,
};

} // namespace hh
