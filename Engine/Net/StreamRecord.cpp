/*
 * Turns sections of typed values into bytes and back. Encode writes a section count, then for each
 * section a value count and what WriteValue emits per value. Decode and IsWellFormed both run
 * DecodeSections, one with a vector to fill and the other with null, so they accept the same
 * bytes. WriteValue and ReadValue mirror each other: tags and field order must agree in both.
 */
#include "Engine/Net/StreamRecord.h"

#include "Engine/Net/NetProtocol.h"

#include <algorithm>

namespace hh
{
namespace
{

// These numbers go over the wire, so renumbering one breaks exchange with a peer built on the old
// values. ReadValue refuses a byte without an entry here, 0 included.
enum class ValueTag : uint8_t
{
    Float = 1,
    Bool = 2,
    Int32 = 3,
    Vector = 4,
    Rotation = 5,
};

void WriteValue(ByteWriter& writer, const StreamValue& value)
{
    std::visit(
        [&writer](const auto& typed)
        {
            using T = std::decay_t<decltype(typed)>;
            if constexpr (std::is_same_v<T, float>)
            {
                writer.U8(static_cast<uint8_t>(ValueTag::Float));
                writer.F32(typed);
            }
            else if constexpr (std::is_same_v<T, bool>)
            {
                writer.U8(static_cast<uint8_t>(ValueTag::Bool));
                writer.U8(typed ? 1 : 0);
            }
            else if constexpr (std::is_same_v<T, int32_t>)
            {
                writer.U8(static_cast<uint8_t>(ValueTag::Int32));
                writer.I32(typed);
            }
            else if constexpr (std::is_same_v<T, Vec3>)
            {
                writer.U8(static_cast<uint8_t>(ValueTag::Vector));
                writer.F32(typed.x);
                writer.F32(typed.y);
                writer.F32(typed.z);
            }
            else
            {
                // Quat is the only alternative left here. A type added to StreamValue needs its
                // own branch above, plus a tag and a case in ReadValue.
                writer.U8(static_cast<uint8_t>(ValueTag::Rotation));
                writer.F32(typed.x);
                writer.F32(typed.y);
                writer.F32(typed.z);
                writer.F32(typed.w);
            }
        },
        value);
}

// A null `sections` checks the bytes without storing anything. `readValue` is passed in because
// StreamRecord::ReadValue is private and this free function cannot name it. A section holding just
// the bool true reads as 1 (sections), 1 (values), 2 (tag), 1 (value).
bool DecodeSections(std::span<const uint8_t> bytes, std::vector<StreamRecord::Section>* sections,
                    bool (*readValue)(ByteReader&, StreamValue*))
{
    ByteReader reader(bytes);
    const size_t sectionCount = reader.U8();
    if (sectionCount > NetProtocol::MaxRecordSections)
    {
        return false;
    }
    for (size_t section = 0; section < sectionCount && reader.IsOk(); ++section)
    {
        const size_t valueCount = reader.U8();
        if (valueCount > NetProtocol::MaxSectionValues)
        {
            return false;
        }
        StreamRecord::Section* values = nullptr;
        if (sections != nullptr)
        {
            // Valid for this section only: the next emplace_back may move the sections, so the
            // pointer is taken anew each round. The count was checked before it sizes the reserve.
            values = &sections->emplace_back();
            values->reserve(valueCount);
        }
        for (size_t index = 0; index < valueCount && reader.IsOk(); ++index)
        {
            StreamValue value;
            if (!readValue(reader, &value))
            {
                return false;
            }
            if (values != nullptr)
            {
                values->push_back(value);
            }
        }
    }
    // Leftover bytes fail the record just as missing ones do.
    return reader.IsOk() && reader.IsAtEnd();
}

} // namespace

void StreamRecord::Encode(ByteWriter& writer, std::span<const Section> sections)
{
    // Sections past the limit are dropped, as are values past theirs below; the written counts are
    // the reduced ones, so they match what follows.
    const size_t sectionCount = std::min(sections.size(), NetProtocol::MaxRecordSections);
    writer.U8(static_cast<uint8_t>(sectionCount));
    for (size_t section = 0; section < sectionCount; ++section)
    {
        const size_t valueCount = std::min(sections[section].size(), NetProtocol::MaxSectionValues);
        writer.U8(static_cast<uint8_t>(valueCount));
        for (size_t index = 0; index < valueCount; ++index)
        {
            WriteValue(writer, sections[section][index]);
        }
    }
}

bool StreamRecord::ReadValue(ByteReader& reader, StreamValue* out)
{
    switch (static_cast<ValueTag>(reader.U8()))
    {
    case ValueTag::Float:
        *out = reader.F32();
        break;
    case ValueTag::Bool:
        *out = reader.Bool();
        break;
    case ValueTag::Int32:
        *out = reader.I32();
        break;
    case ValueTag::Vector:
    {
        const float x = reader.F32();
        const float y = reader.F32();
        const float z = reader.F32();
        *out = Vec3{x, y, z};
        break;
    }
    case ValueTag::Rotation:
    {
        const float x = reader.F32();
        const float y = reader.F32();
        const float z = reader.F32();
        const float w = reader.F32();
        *out = Quat{x, y, z, w};
        break;
    }
    default:
        return false;
    }
    // Catches a value cut short after a valid tag.
    return reader.IsOk();
}

bool StreamRecord::Decode(std::span<const uint8_t> bytes, std::vector<Section>& sections)
{
    // On failure the vector may hold the sections read so far, so use it only after a true result.
    sections.clear();
    return DecodeSections(bytes, &sections, &ReadValue);
}

bool StreamRecord::IsWellFormed(std::span<const uint8_t> bytes)
{
    return DecodeSections(bytes, nullptr, &ReadValue);
}

} // namespace hh
