/*
 * Turns room messages into bytes and back. A message is one type byte followed by its fields in a
 * fixed order, with no field names or tags, so what Encoder writes and what ReadBody reads must
 * agree field by field. EncodeMessage takes the type byte from TypeOf and the body from Encoder.
 * DecodeMessage checks the size, lets ReadBody build the message, and then asks the reader once
 * whether everything went well. The read helpers therefore return no errors: they mark the shared
 * reader as failed and carry on with a value that is thrown away later.
 */
#include "Engine/Net/NetMessage.h"

#include "Engine/Net/ByteReader.h"
#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/StreamBatch.h"
#include "Engine/Net/StreamRecord.h"

#include <algorithm>

namespace hh
{
namespace
{

void WriteVector(ByteWriter& writer, const Vec3& v)
{
    writer.F32(v.x);
    writer.F32(v.y);
    writer.F32(v.z);
}

void WriteRotation(ByteWriter& writer, const Quat& q)
{
    writer.F32(q.x);
    writer.F32(q.y);
    writer.F32(q.z);
    writer.F32(q.w);
}

Vec3 ReadVector(ByteReader& reader)
{
    const float x = reader.F32();
    const float y = reader.F32();
    const float z = reader.F32();
    return {x, y, z};
}

Quat ReadRotation(ByteReader& reader)
{
    const float x = reader.F32();
    const float y = reader.F32();
    const float z = reader.F32();
    const float w = reader.F32();
    return {x, y, z, w};
}

/// Names (rooms, templates, versions) are printable ASCII, so that they can be logged as they are.
std::string ReadName(ByteReader& reader, size_t maxLength = NetProtocol::MaxNameBytes)
{
    std::string name = reader.Text(maxLength);
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned they fail the second. An empty name passes, so a message that needs one must
    // check for it itself, as Redirect does.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    {
        reader.Fail();
    }
    return name;
}

// Shared by Instantiate and ObjectCreated, so a change here alters both messages and has to be
// mirrored in ReadSpawn.
void WriteSpawn(ByteWriter& writer, const ObjectSpawn& spawn)
{
    writer.Text(spawn.templateName);
    WriteVector(writer, spawn.position);
    WriteRotation(writer, spawn.rotation);
    writer.U8(spawn.group);
    writer.Blob(spawn.data);
}

ObjectSpawn ReadSpawn(ByteReader& reader)
{
    ObjectSpawn spawn;
    spawn.templateName = ReadName(reader);
    spawn.position = ReadVector(reader);
    spawn.rotation = ReadRotation(reader);
    spawn.group = reader.U8();
    const auto data = reader.Blob(NetProtocol::MaxInstantiationDataBytes);
    // The bytes are copied, so a spawn stays valid after the received buffer is gone, unlike the
    // record of a StreamMessage.
    spawn.data.assign(data.begin(), data.end());
    return spawn;
}

// Writes the body of a message, without its type byte, with one overload for each alternative of
// NetMessage. A new message needs an overload here, a TypeOf specialisation and a case in
// ReadBody; std::visit does not compile without the overload, but without the case the message is
// decoded as an unknown type.
struct Encoder
{
    ByteWriter& w;

    void operator()(const HelloMessage& m)
    {
        w.U16(m.protocolVersion);
        w.Text(m.appId);
        w.Text(m.gameVersion);
    }
    void operator()(const JoinRandomMessage&) {}
    void operator()(const CreateRoomMessage& m)
    {
        w.Text(m.name);
        w.U8(m.maxPlayers);
        w.U8(m.visible ? 1 : 0);
    }
    void operator()(const JoinRoomMessage& m) { w.Text(m.name); }
    void operator()(const LeaveRoomMessage& m) { w.U8(m.becomeInactive ? 1 : 0); }
    void operator()(const InstantiateMessage& m)
    {
        w.U32(m.requestId);
        WriteSpawn(w, m.spawn);
    }
    void operator()(const DestroyMessage& m) { w.U32(m.viewId); }
    void operator()(const StreamMessage& m)
    {
        w.U32(m.viewId);
        w.U32(m.sequence);
        // The record goes out without a length, so it has to stay the last field: ReadStream takes
        // everything up to the end as the record.
        w.Raw(m.record);
    }
    void operator()(const StreamBatchMessage& m)
    {
        for (const StreamMessage& stream : m.streams)
        {
            // The length must cover the type byte, view id, sequence and record but not its own
            // two bytes, because ReadStreamBatch cuts off that many bytes after reading it. A
            // record of 20 bytes needs 1 + 4 + 4 + 20 = 29.
            w.U16(static_cast<uint16_t>(StreamBatch::EntryHeaderBytes + stream.record.size()));
            // The Stream overload writes only a body, and EncodeMessage writes a type byte just
            // for the batch as a whole, so each entry gets its own here.
            w.U8(static_cast<uint8_t>(MessageType::Stream));
            (*this)(stream);
        }
    }
    void operator()(const WelcomeMessage& m) { w.Text(m.region); }
    void operator()(const RefusedMessage& m)
    {
        w.U32(static_cast<uint32_t>(m.reason));
        w.Text(m.text);
    }
    void operator()(const JoinedMessage& m)
    {
        w.Text(m.roomName);
        w.U16(m.actorNumber);
        w.U8(m.maxPlayers);
    }
    void operator()(const JoinFailedMessage& m)
    {
        w.U8(static_cast<uint8_t>(m.request));
        w.I16(m.code);
        w.Text(m.text);
    }
    void operator()(const LeftMessage&) {}
    void operator()(const ObjectCreatedMessage& m)
    {
        w.U32(m.requestId);
        w.U32(m.object.viewId);
        w.U16(m.object.ownerActor);
        WriteSpawn(w, m.object.spawn);
    }
    void operator()(const ObjectDestroyedMessage& m) { w.U32(m.viewId); }
    void operator()(const RequestRefusedMessage& m)
    {
        w.U8(static_cast<uint8_t>(m.request));
        w.U32(m.subject);
        w.Text(m.text);
    }
    void operator()(const SubmitRecordMessage& m)
    {
        w.U32(m.requestId);
        w.Text(m.playerName);
        w.Blob(m.record);
    }
    void operator()(const TopRecordsRequestMessage& m)
    {
        w.U32(m.requestId);
        w.Text(m.course);
        w.U8(m.count);
    }
    void operator()(const FetchRecordMessage& m)
    {
        w.U32(m.requestId);
        w.Text(m.course);
        w.U16(m.rank);
    }
    void operator()(const RecordVerdictMessage& m)
    {
        w.U32(m.requestId);
        w.U8(m.accepted ? 1 : 0);
        w.U32(m.timeMs);
        w.U32(m.rank);
        w.U32(m.total);
        w.Text(m.reason);
    }
    void operator()(const TopRecordsMessage& m)
    {
        w.U32(m.requestId);
        w.Text(m.course);
        w.U32(m.total);
        // The reason follows the entries, so the reader finds it only if this count matches the
        // number of entries written.
        w.U8(static_cast<uint8_t>(m.entries.size()));
        for (const TopRecordEntry& entry : m.entries)
        {
            w.Text(entry.playerName);
            w.U32(entry.timeMs);
        }
        w.Text(m.reason);
    }
    void operator()(const RecordReplayMessage& m)
    {
        w.U32(m.requestId);
        w.Text(m.course);
        w.U16(m.rank);
        w.Text(m.playerName);
        w.Blob(m.record);
    }
    void operator()(const RedirectMessage& m)
    {
        w.U8(static_cast<uint8_t>(m.request));
        w.Text(m.roomName);
        w.Text(m.host);
        w.U16(m.port);
        w.U16(m.webSocketPort);
    }
};

// Gives the type byte of a message struct at compile time. The general template has no body, so
// only the structs specialised below can be used with it.
template <class T> constexpr MessageType TypeOf();
template <> constexpr MessageType TypeOf<HelloMessage>()
{
    return MessageType::Hello;
}
template <> constexpr MessageType TypeOf<JoinRandomMessage>()
{
    return MessageType::JoinRandom;
}
template <> constexpr MessageType TypeOf<CreateRoomMessage>()
{
    return MessageType::CreateRoom;
}
template <> constexpr MessageType TypeOf<JoinRoomMessage>()
{
    return MessageType::JoinRoom;
}
template <> constexpr MessageType TypeOf<LeaveRoomMessage>()
{
    return MessageType::LeaveRoom;
}
template <> constexpr MessageType TypeOf<InstantiateMessage>()
{
    return MessageType::Instantiate;
}
template <> constexpr MessageType TypeOf<DestroyMessage>()
{
    return MessageType::Destroy;
}
template <> constexpr MessageType TypeOf<StreamMessage>()
{
    return MessageType::Stream;
}
template <> constexpr MessageType TypeOf<WelcomeMessage>()
{
    return MessageType::Welcome;
}
template <> constexpr MessageType TypeOf<RefusedMessage>()
{
    return MessageType::Refused;
}
template <> constexpr MessageType TypeOf<JoinedMessage>()
{
    return MessageType::Joined;
}
template <> constexpr MessageType TypeOf<JoinFailedMessage>()
{
    return MessageType::JoinFailed;
}
template <> constexpr MessageType TypeOf<LeftMessage>()
{
    return MessageType::Left;
}
template <> constexpr MessageType TypeOf<ObjectCreatedMessage>()
{
    return MessageType::ObjectCreated;
}
template <> constexpr MessageType TypeOf<ObjectDestroyedMessage>()
{
    return MessageType::ObjectDestroyed;
}
template <> constexpr MessageType TypeOf<RequestRefusedMessage>()
{
    return MessageType::RequestRefused;
}
template <> constexpr MessageType TypeOf<StreamBatchMessage>()
{
    return MessageType::StreamBatch;
}
template <> constexpr MessageType TypeOf<RedirectMessage>()
{
    return MessageType::Redirect;
}

template <> constexpr MessageType TypeOf<SubmitRecordMessage>()
{
    return MessageType::SubmitRecord;
}
template <> constexpr MessageType TypeOf<TopRecordsRequestMessage>()
{
    return MessageType::TopRecordsRequest;
}
template <> constexpr MessageType TypeOf<FetchRecordMessage>()
{
    return MessageType::FetchRecord;
}
template <> constexpr MessageType TypeOf<RecordVerdictMessage>()
{
    return MessageType::RecordVerdict;
}
template <> constexpr MessageType TypeOf<TopRecordsMessage>()
{
    return MessageType::TopRecords;
}
template <> constexpr MessageType TypeOf<RecordReplayMessage>()
{
    return MessageType::RecordReplay;
}

// True for the numbers 1 to 11. It tests a range, so client messages must stay numbered without
// gaps, and one added after FetchRecord has to become the new upper bound. Stream (8) counts as a
// request although the server also sends it on, while StreamBatch (72) does not.
bool IsRequestType(uint8_t value)
{
    return value >= static_cast<uint8_t>(MessageType::Hello) &&
           value <= static_cast<uint8_t>(MessageType::FetchRecord);
}

// Copies the record out of the received bytes, so the message owns it and may outlive them.
std::vector<uint8_t> ReadRecordBytes(ByteReader& r)
{
    const auto record = r.Blob(NetProtocol::MaxRecordBytes);
    return {record.begin(), record.end()};
}

TopRecordsMessage ReadTopRecords(ByteReader& r)
{
    TopRecordsMessage m;
    m.requestId = r.U32();
    m.course = ReadName(r);
    m.total = r.U32();
    const uint8_t count = r.U8();
    // The entries are the best of the board, so there cannot be more of them than records in all:
    // a count of 4 with a total of 3 is refused. A count of 0 is fine, which leaves room for an
    // answer that carries only a reason.
    if (count > NetProtocol::MaxTopRecords || count > m.total)
    {
        r.Fail();
    }
    // Testing the reader as well means that a refused count, say 200, reads no entries at all, and
    // that a message cut short stops at the entry where it ends.
    for (uint8_t index = 0; index < count && r.IsOk(); ++index)
    {
        TopRecordEntry entry;
        entry.playerName = ReadName(r);
        entry.timeMs = r.U32();
        m.entries.push_back(std::move(entry));
    }
    m.reason = ReadName(r, NetProtocol::MaxReasonBytes);
    return m;
}

// Reads a Stream body from a reader that must end where the record ends: the whole message for a
// single Stream, one entry for a batch. The record it returns still points into the received
// bytes.
StreamMessage ReadStream(ByteReader& r)
{
    StreamMessage m;
    m.viewId = r.U32();
    m.sequence = r.U32();
    m.record = r.Raw(r.Remaining());
    // Since the record takes all that is left, surplus bytes become part of it and the check for
    // trailing bytes in DecodeMessage cannot notice them. This is the test that judges the
    // record's contents.
    if (!StreamRecord::IsWellFormed(m.record))
    {
        r.Fail();
    }
    return m;
}

/// Each entry a length and a whole Stream message; at least one.
StreamBatchMessage ReadStreamBatch(ByteReader& r)
{
    StreamBatchMessage m;
    while (r.IsOk() && !r.IsAtEnd())
    {
        const uint16_t length = r.U16();
        // The entry gets a reader of its own because ReadStream consumes all that remains; on the
        // outer reader the first record would swallow every entry after it.
        ByteReader entry(r.Raw(length));
        // The outer reader is checked first, as a length that runs past the end fails there. Only
        // Stream is accepted as an entry, so a batch cannot contain another batch.
        if (!r.IsOk() || entry.U8() != static_cast<uint8_t>(MessageType::Stream))
        {
            r.Fail();
            break;
        }
        m.streams.push_back(ReadStream(entry));
        // A failure inside the entry is known only to the entry's reader. Passing it on ends the
        // loop and makes DecodeMessage refuse the whole batch, including entries that were read
        // well.
        if (!entry.IsOk())
        {
            r.Fail();
        }
    }
    // A batch of just the type byte never enters the loop, so it is refused here.
    if (m.streams.empty())
    {
        r.Fail();
    }
    return m;
}

// Returns nothing only for a type it does not know. A body that is cut short or out of range still
// yields a message, with the reader marked as failed, so the caller must check the reader before
// using the result.
std::optional<NetMessage> ReadBody(MessageType type, ByteReader& r)
{
    // There is no default case, so a compiler can warn about a MessageType that is not handled. A
    // byte that is no enumerator, such as 12, matches no case and reaches the end of the function.
    switch (type)
    {
    case MessageType::Hello:
    {
        HelloMessage m;
        m.protocolVersion = r.U16();
        m.appId = ReadName(r);
        m.gameVersion = ReadName(r);
        return m;
    }
    case MessageType::JoinRandom:
        return JoinRandomMessage{};
    case MessageType::CreateRoom:
    {
        CreateRoomMessage m;
        m.name = ReadName(r);
        m.maxPlayers = r.U8();
        m.visible = r.Bool();
        return m;
    }
    case MessageType::JoinRoom:
        return JoinRoomMessage{ReadName(r)};
    case MessageType::LeaveRoom:
        return LeaveRoomMessage{r.Bool()};
    case MessageType::Instantiate:
    {
        InstantiateMessage m;
        m.requestId = r.U32();
        m.spawn = ReadSpawn(r);
        return m;
    }
    case MessageType::Destroy:
        return DestroyMessage{r.U32()};
    case MessageType::Stream:
        return ReadStream(r);
    case MessageType::StreamBatch:
        return ReadStreamBatch(r);
    case MessageType::Welcome:
        return WelcomeMessage{ReadName(r)};
    case MessageType::Refused:
    {
        RefusedMessage m;
        const uint32_t reason = r.U32();
        m.reason = DisconnectReasonFromWire(reason);
        // Converting the reason back and comparing it finds numbers that DisconnectReasonFromWire
        // did not keep as they were, so an unknown reason is refused instead of being taken for
        // another one.
        if (static_cast<uint32_t>(m.reason) != reason)
        {
            r.Fail();
        }
        m.text = ReadName(r, NetProtocol::MaxReasonBytes);
        return m;
    }
    case MessageType::Joined:
    {
        JoinedMessage m;
        m.roomName = ReadName(r);
        m.actorNumber = r.U16();
        m.maxPlayers = r.U8();
        return m;
    }
    case MessageType::JoinFailed:
    {
        JoinFailedMessage m;
        const uint8_t request = r.U8();
        // The field names the request being answered, so it must be a type a client sends; 64
        // (Welcome) is refused, for example. The cast below also runs after a failure, but that
        // message is discarded.
        if (!IsRequestType(request))
        {
            r.Fail();
        }
        m.request = static_cast<MessageType>(request);
        m.code = r.I16();
        m.text = ReadName(r, NetProtocol::MaxReasonBytes);
        return m;
    }
    case MessageType::Left:
        return LeftMessage{};
    case MessageType::ObjectCreated:
    {
        ObjectCreatedMessage m;
        m.requestId = r.U32();
        m.object.viewId = r.U32();
        m.object.ownerActor = r.U16();
        m.object.spawn = ReadSpawn(r);
        return m;
    }
    case MessageType::ObjectDestroyed:
        return ObjectDestroyedMessage{r.U32()};
    case MessageType::SubmitRecord:
    {
        SubmitRecordMessage m;
        m.requestId = r.U32();
        m.playerName = ReadName(r);
        m.record = ReadRecordBytes(r);
        return m;
    }
    case MessageType::TopRecordsRequest:
    {
        TopRecordsRequestMessage m;
        m.requestId = r.U32();
        m.course = ReadName(r);
        m.count = r.U8();
        // Accepts 1 to 10, the same upper bound ReadTopRecords applies to the answer.
        if (m.count == 0 || m.count > NetProtocol::MaxTopRecords)
        {
            r.Fail();
        }
        return m;
    }
    case MessageType::FetchRecord:
    {
        FetchRecordMessage m;
        m.requestId = r.U32();
        m.course = ReadName(r);
        m.rank = r.U16();
        // Ranks start at 1, so 0 can name no record.
        if (m.rank == 0)
        {
            r.Fail();
        }
        return m;
    }
    case MessageType::RecordVerdict:
    {
        RecordVerdictMessage m;
        m.requestId = r.U32();
        m.accepted = r.Bool();
        m.timeMs = r.U32();
        m.rank = r.U32();
        m.total = r.U32();
        m.reason = ReadName(r, NetProtocol::MaxReasonBytes);
        return m;
    }
    case MessageType::TopRecords:
        return ReadTopRecords(r);
    case MessageType::RecordReplay:
    {
        RecordReplayMessage m;
        m.requestId = r.U32();
        m.course = ReadName(r);
        m.rank = r.U16();
        m.playerName = ReadName(r);
        // An empty record is accepted, as that is how the answer says that the rank holds none.
        m.record = ReadRecordBytes(r);
        return m;
    }
    case MessageType::RequestRefused:
    {
        RequestRefusedMessage m;
        const uint8_t request = r.U8();
        if (!IsRequestType(request))
        {
            r.Fail();
        }
        m.request = static_cast<MessageType>(request);
        m.subject = r.U32();
        m.text = ReadName(r, NetProtocol::MaxReasonBytes);
        return m;
    }
    case MessageType::Redirect:
    {
        RedirectMessage m;
        const uint8_t request = r.U8();
        // Only these two requests look for an existing room, so only they can be sent on to
        // another server.
        if (request != static_cast<uint8_t>(MessageType::JoinRandom) &&
            request != static_cast<uint8_t>(MessageType::JoinRoom))
        {
            r.Fail();
        }
        m.request = static_cast<MessageType>(request);
        m.roomName = ReadName(r);
        m.host = ReadName(r);
        m.port = r.U16();
        m.webSocketPort = r.U16();
        // ReadName lets empty text through, so the two names the client needs for connecting and
        // joining are tested here. A webSocketPort of 0 is allowed, because it means that there is
        // none.
        if (m.port == 0 || m.roomName.empty() || m.host.empty())
        {
            r.Fail();
        }
        return m;
    }
    }
    return std::nullopt;
}

} // namespace

// The writer fills the caller's buffer, so one vector can serve for many messages. The result is
// not compared with MessageLimit here; a message that is too long is turned down by DecodeMessage
// on the receiving side.
void EncodeMessage(const NetMessage& message, std::vector<uint8_t>& out)
{
    out.clear();
    ByteWriter writer(out);
    std::visit(
        [&writer](const auto& typed)
        {
            // The visitor sees a const reference, while TypeOf is specialised for the plain
            // structs, hence the decay.
            writer.U8(static_cast<uint8_t>(TypeOf<std::decay_t<decltype(typed)>>()));
            Encoder{writer}(typed);
        },
        message);
}

// Looks at nothing but the first byte, so it works before anything is decoded. With 2000 bytes, a
// SubmitRecord is within its limit of 4000 and a Stream is over its limit of 1024. Empty input
// gets the common limit.
size_t MessageLimit(std::span<const uint8_t> bytes)
{
    const bool carriesRecord =
        !bytes.empty() && (bytes[0] == static_cast<uint8_t>(MessageType::SubmitRecord) ||
                           bytes[0] == static_cast<uint8_t>(MessageType::RecordReplay));
    return carriesRecord ? NetProtocol::MaxRecordMessageBytes : NetProtocol::MaxMessageBytes;
}

// On success only the message is set, on failure only the error and perhaps the oversize mark.
// Records in Stream and StreamBatch messages point into the given bytes, so the caller must keep
// those until it is done with the message.
DecodedMessage DecodeMessage(std::span<const uint8_t> bytes)
{
    DecodedMessage result;
    // Comes before any parsing, so an oversized message costs no reading or copying. A message of
    // exactly the limit passes.
    if (bytes.size() > MessageLimit(bytes))
    {
        result.error = "message of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                       std::to_string(MessageLimit(bytes));
        // Marked apart from the other errors, so that a caller can tell a message that is too
        // large from a malformed one without reading the text.
        result.oversize = true;
        return result;
    }
    if (bytes.empty())
    {
        result.error = "empty message";
        return result;
    }
    ByteReader reader(bytes);
    const uint8_t typeByte = reader.U8();
    auto message = ReadBody(static_cast<MessageType>(typeByte), reader);
    if (!message)
    {
        result.error = "unknown message type " + std::to_string(typeByte);
        return result;
    }
    // This one test covers every read and every Fail call in ReadBody and its helpers.
    if (!reader.IsOk())
    {
        result.error = "truncated or invalid message of type " + std::to_string(typeByte);
        return result;
    }
    // A JoinRandom, for example, is the type byte alone, so a second byte is refused here.
    if (!reader.IsAtEnd())
    {
        result.error = "trailing bytes after message of type " + std::to_string(typeByte);
        return result;
    }
    result.message = std::move(message);
    return result;
}

// Goes by the type alone and does not look at the contents. Stream passes, being sent by clients
// too.
bool IsClientMessage(const NetMessage& message)
{
    return std::visit(
        [](const auto& typed)
        { return IsRequestType(static_cast<uint8_t>(TypeOf<std::decay_t<decltype(typed)>>())); },
        message);
}

} // namespace hh
