/*
 * Packs records into size-limited messages, opening another when the last is full, and reuses the
 * buffers after Clear.
 */
#include "Engine/Net/StreamBatch.h"

#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/NetMessage.h"

namespace hh
{

bool StreamBatch::LastHasRoomFor(size_t streamBytes) const
{
    return _used > 0 && _messages[_used - 1].size() + 2 + streamBytes <= NetProtocol::MaxMessageBytes;
}

void StreamBatch::Add(std::span<const uint8_t> streamMessage)
{
    if (!LastHasRoomFor(streamMessage.size()))
    {
        if (_used == _messages.size())
        {
            _messages.emplace_back().reserve(NetProtocol::MaxMessageBytes);
        }
        // Assigning drops an earlier tick's bytes but keeps the capacity; the type byte counts
        // towards the size that LastHasRoomFor checks.
        _messages[_used++].assign(1, static_cast<uint8_t>(MessageType::StreamBatch));
    }
    ByteWriter writer(_messages[_used - 1]);
    writer.U16(static_cast<uint16_t>(streamMessage.size()));
    writer.Raw(streamMessage);
    ++_records;
}

void StreamBatch::Clear()
{
    _used = 0;
    _records = 0;
}

} // namespace hh
