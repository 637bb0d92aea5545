#include "Engine/Net/NetMessage.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

// Written out byte by byte from the protocol document, so that a change in how the structs are laid out
// cannot change what goes on the wire: the fuzz test's round trips would not see a field moved in both
// the encoder and the decoder.
const ObjectSpawn DocumentedSpawn{"Player", {1, 2, 3}, Quat::Identity(), 2, {7, 8}};

using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> fields)
{
    Bytes joined;
    for (const Bytes& field : fields)
    {
        joined.insert(joined.end(), field.begin(), field.end());
    }
    return joined;
}

const Bytes SpawnBytes = Join({
    {6, 'P', 'l', 'a', 'y', 'e', 'r'}, // template name
    {0, 0, 0x80, 0x3F},
    {0, 0, 0, 0x40},
    {0, 0, 0x40, 0x40}, // position 1, 2, 3
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0x80, 0x3F}, // rotation 0, 0, 0, 1
    {2},                // interest group
    {2, 0, 7, 8},       // data: u16 length, bytes
});

TEST(MessageLayout, SpawnedObjectMessagesKeepTheirDocumentedBytes)
{
    const struct
    {
        const char* name;
        NetMessage message;
        Bytes bytes;
    } cases[] = {
        {"Instantiate", InstantiateMessage{9, DocumentedSpawn}, Join({{6}, {9, 0, 0, 0}, SpawnBytes})},
        {"ObjectCreated", ObjectCreatedMessage{9, {12, 3, DocumentedSpawn}},
         Join({{69}, {9, 0, 0, 0}, {12, 0, 0, 0}, {3, 0}, SpawnBytes})},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        Bytes encoded;
        EncodeMessage(entry.message, encoded);
        EXPECT_EQ(encoded, entry.bytes);
        const DecodedMessage decoded = DecodeMessage(entry.bytes);
        ASSERT_TRUE(decoded.message) << decoded.error;
        Bytes again;
        EncodeMessage(*decoded.message, again);
        EXPECT_EQ(again, entry.bytes);
    }
}

} // namespace
} // namespace hh
