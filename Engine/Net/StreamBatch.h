#pragma once

#include "Engine/Net/NetProtocol.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hh
{

/// Builds a StreamBatch message for one receiver out of Stream messages as the server received them,
/// without decoding them again: a type byte, then per record a u16 length and the Stream message. The
/// server fills one per room member between its ticks and sends it at the tick, or sooner when the next
/// record would take it past the message limit.
class StreamBatch
{
public:
    /// A Stream message's type byte, view id and sequence, ahead of its record.
    static constexpr size_t EntryHeaderBytes = 9;

    /// Whether any batch can carry a Stream message of this size; a larger one travels on its own.
    static bool CanCarry(size_t streamBytes) { return 1 + 2 + streamBytes <= NetProtocol::MaxMessageBytes; }
    /// Whether this batch still has room for a Stream message of this size.
    bool HasRoomFor(size_t streamBytes) const;
    /// Appends a whole Stream message (its type byte included).
    void Add(std::span<const uint8_t> streamMessage);

    bool IsEmpty() const { return _bytes.empty(); }
    size_t RecordCount() const { return _records; }
    /// The message, valid until the next Add or Clear.
    std::span<const uint8_t> Bytes() const { return _bytes; }
    /// Empties the batch, keeping its memory for the next tick.
    void Clear();

private:
    std::vector<uint8_t> _bytes;
    size_t _records = 0;
};

} // namespace hh
