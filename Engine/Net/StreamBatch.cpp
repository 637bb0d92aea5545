#include "Engine/Net/StreamBatch.h"

#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/NetMessage.h"

namespace hh
{

bool StreamBatch::HasRoomFor(size_t streamBytes) const
{
    const size_t header = _bytes.empty() ? 1 : 0;
    return _bytes.size() + header + 2 + streamBytes <= NetProtocol::MaxMessageBytes;
}

void StreamBatch::Add(std::span<const uint8_t> streamMessage)
{
    ByteWriter writer(_bytes);
    if (_bytes.empty())
    {
        writer.U8(static_cast<uint8_t>(MessageType::StreamBatch));
    }
    writer.U16(static_cast<uint16_t>(streamMessage.size()));
    writer.Raw(streamMessage);
    ++_records;
}

void StreamBatch::Clear()
{
    _bytes.clear();
    _records = 0;
}

} // namespace hh
