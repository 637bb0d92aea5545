#pragma once

#include "Engine/Net/NetProtocol.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hh
{

/// Builds the StreamBatch messages of one tick for one receiver out of Stream messages as the server
/// received them, without decoding them again: each a type byte, then per record a u16 length and the
/// Stream message. A record that the last message has no room for begins the next one. The server fills
/// one per room member between its ticks and sends all of its messages at the tick, so that they leave
/// together and ENet packs them into as few datagrams as its MTU allows (one, for a room of 15 at 20 Hz).
class StreamBatch
{
public:
    /// A Stream message's type byte, view id and sequence, ahead of its record.
    static constexpr size_t EntryHeaderBytes = 9;

    /// Whether any batch can carry a Stream message of this size; a larger one travels on its own.
    static bool CanCarry(size_t streamBytes) { return 1 + 2 + streamBytes <= NetProtocol::MaxMessageBytes; }
    /// Appends a whole Stream message (its type byte included) that `CanCarry` allows.
    void Add(std::span<const uint8_t> streamMessage);

    bool IsEmpty() const { return _used == 0; }
    size_t RecordCount() const { return _records; }
    /// The messages in the order of their records; valid until the next Add or Clear.
    std::span<const std::vector<uint8_t>> Messages() const { return {_messages.data(), _used}; }
    /// Empties the batch, keeping its memory for the next tick.
    void Clear();

private:
    bool LastHasRoomFor(size_t streamBytes) const;

    /// The first `_used` are this tick's; the rest keep their memory for later ticks.
    std::vector<std::vector<uint8_t>> _messages;
    size_t _used = 0;
    size_t _records = 0;
};

} // namespace hh
