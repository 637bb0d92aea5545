#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Net/DisconnectReason.h"
#include "Engine/Net/NetProtocol.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace hh
{

/// The first byte of every message. Numbers below 64 travel from client to server, the others back;
/// a stream record keeps its number both ways because the server relays it unchanged.
enum class MessageType : uint8_t
{
    Hello = 1,
    JoinRandom = 2,
    CreateRoom = 3,
    JoinRoom = 4,
    LeaveRoom = 5,
    Instantiate = 6,
    Destroy = 7,
    Stream = 8,
    SubmitRecord = 9,
    TopRecordsRequest = 10,
    FetchRecord = 11,
    Welcome = 64,
    Refused = 65,
    Joined = 66,
    JoinFailed = 67,
    Left = 68,
    ObjectCreated = 69,
    ObjectDestroyed = 70,
    RequestRefused = 71,
    StreamBatch = 72,
    RecordVerdict = 73,
    TopRecords = 74,
    RecordReplay = 75,
    Redirect = 76,
};

struct HelloMessage
{
    uint16_t protocolVersion = NetProtocol::Version;
    std::string appId;
    std::string gameVersion;
};
struct JoinRandomMessage
{
};
struct CreateRoomMessage
{
    std::string name;
    uint8_t maxPlayers = 0;
    bool visible = true;
};
struct JoinRoomMessage
{
    std::string name;
};
struct LeaveRoomMessage
{
    bool becomeInactive = false;
};
/// What a networked object is built from, as its creator asked for it and as everybody receives it.
struct ObjectSpawn
{
    std::string templateName;
    Vec3 position;
    Quat rotation;
    uint8_t group = 0;
    /// Read by the object's components when it is built, on every side.
    std::vector<uint8_t> data;
};
/// A networked object as the server gave it out: the number it goes by, whose it is, what it is built from.
struct SpawnedObject
{
    uint32_t viewId = 0;
    uint16_t ownerActor = 0;
    ObjectSpawn spawn;
};
struct InstantiateMessage
{
    /// Chosen by the client to match the server's answer to its request; nothing else.
    uint32_t requestId = 0;
    ObjectSpawn spawn;
};
struct DestroyMessage
{
    uint32_t viewId = 0;
};
/// One stream record of an object. `record` views the received bytes; it is only valid while they are.
struct StreamMessage
{
    uint32_t viewId = 0;
    /// Counted up by the owner per object, so a receiver can drop a record older than one it applied.
    uint32_t sequence = 0;
    std::span<const uint8_t> record;
};
struct WelcomeMessage
{
    std::string region;
};
/// Sent just before the server closes a connection it will not serve.
struct RefusedMessage
{
    DisconnectReason reason = DisconnectReason::None;
    std::string text;
};
struct JoinedMessage
{
    std::string roomName;
    uint16_t actorNumber = 0;
    uint8_t maxPlayers = 0;
};
struct JoinFailedMessage
{
    MessageType request = MessageType::JoinRandom;
    int16_t code = 0;
    std::string text;
};
struct LeftMessage
{
};
/// The room a join-random or join-by-name asked for is held by another server process of the same
/// directory: the client connects there and joins it by name, once.
struct RedirectMessage
{
    MessageType request = MessageType::JoinRandom;
    std::string roomName;
    std::string host;
    uint16_t port = 0;
    /// The node's WebSocket port, for browsers; 0 when it has none.
    uint16_t webSocketPort = 0;
};
struct ObjectCreatedMessage
{
    /// The creator's request id when sent to the creator, 0 for everybody else.
    uint32_t requestId = 0;
    SpawnedObject object;
};
struct ObjectDestroyedMessage
{
    uint32_t viewId = 0;
};
/// A request the server would not carry out; the connection stays.
struct RequestRefusedMessage
{
    MessageType request = MessageType::Instantiate;
    /// The request id of an Instantiate, the view id of a Destroy or Stream.
    uint32_t subject = 0;
    std::string text;
};

/// The stream records the server gathered for one receiver during one tick, in the order they arrived,
/// each as the Stream message its owner sent. The records view the received bytes.
struct StreamBatchMessage
{
    std::vector<StreamMessage> streams;
};

/// A course run for the leaderboard: the course-run record's JSON (the input steps and a hash of the path,
/// no frames), under a name the player chose. Its own size limit (`NetProtocol::MaxRecordMessageBytes`).
struct SubmitRecordMessage
{
    /// Chosen by the client to match the verdict to its submission.
    uint32_t requestId = 0;
    std::string playerName;
    std::vector<uint8_t> record;
};
struct TopRecordsRequestMessage
{
    uint32_t requestId = 0;
    std::string course;
    /// 1 to `NetProtocol::MaxTopRecords`.
    uint8_t count = 0;
};
/// Asks for the kept record at a rank (1 the best) of a course, to watch it.
struct FetchRecordMessage
{
    uint32_t requestId = 0;
    std::string course;
    uint16_t rank = 0;
};
/// The server's answer to a submission once it has run the record again.
struct RecordVerdictMessage
{
    uint32_t requestId = 0;
    bool accepted = false;
    /// The verified time in milliseconds (0 when refused).
    uint32_t timeMs = 0;
    /// The player's rank on the course's board (1 the best) and the records on it; 0 when refused.
    uint32_t rank = 0;
    uint32_t total = 0;
    /// Why it was refused; empty when accepted.
    std::string reason;
};
struct TopRecordEntry
{
    std::string playerName;
    uint32_t timeMs = 0;
};
struct TopRecordsMessage
{
    uint32_t requestId = 0;
    std::string course;
    /// The records on the board in all; the entries are its best, in order.
    uint32_t total = 0;
    std::vector<TopRecordEntry> entries;
    /// Why there is no board to show (the store is out of reach); empty otherwise.
    std::string reason;
};
/// A kept record as it was submitted; empty when the rank holds none.
struct RecordReplayMessage
{
    uint32_t requestId = 0;
    std::string course;
    uint16_t rank = 0;
    std::string playerName;
    std::vector<uint8_t> record;
};

using NetMessage =
    std::variant<HelloMessage, JoinRandomMessage, CreateRoomMessage, JoinRoomMessage, LeaveRoomMessage,
                 InstantiateMessage, DestroyMessage, StreamMessage, WelcomeMessage, RefusedMessage,
                 JoinedMessage, JoinFailedMessage, LeftMessage, ObjectCreatedMessage, ObjectDestroyedMessage,
                 RequestRefusedMessage, StreamBatchMessage, SubmitRecordMessage, TopRecordsRequestMessage,
                 FetchRecordMessage, RecordVerdictMessage, TopRecordsMessage, RecordReplayMessage,
                 RedirectMessage>;

/// The result of decoding: a message, or the reason the bytes are not one.
struct DecodedMessage
{
    std::optional<NetMessage> message;
    std::string error;
    bool oversize = false;
};

/// The largest message of the type in the first byte: a record's own limit for the two that carry one, the
/// common limit for every other.
size_t MessageLimit(std::span<const uint8_t> bytes);
/// Replaces `out` with the message's bytes.
void EncodeMessage(const NetMessage& message, std::vector<uint8_t>& out);
/// Checks size, type, every length and value range, and that nothing follows the message.
DecodedMessage DecodeMessage(std::span<const uint8_t> bytes);
/// Whether a message of this type is one a client may send.
bool IsClientMessage(const NetMessage& message);

} // namespace hh
