#pragma once

#include "Engine/Net/ByteReader.h"
#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/StreamValue.h"

#include <span>
#include <vector>

namespace hh
{

/// The wire form of one stream record: a section per observable component of the object, each a count
/// and that many typed values (a type byte, then the value). Sections keep one component's fault from
/// shifting the values of the next.
class StreamRecord
{
public:
    using Section = std::vector<StreamValue>;

    static void Encode(ByteWriter& writer, std::span<const Section> sections);
    /// Reads the whole of `bytes` as a record; false if it is not exactly one well-formed record.
    static bool Decode(std::span<const uint8_t> bytes, std::vector<Section>& sections);
    /// The same checks as Decode without keeping the values: what the server runs before relaying.
    static bool IsWellFormed(std::span<const uint8_t> bytes);

private:
    static bool ReadValue(ByteReader& reader, StreamValue* out);
};

} // namespace hh
