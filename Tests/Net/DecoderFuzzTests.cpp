/*
 * Feeds damaged input to the message decoder, first directly and then through a running server.
 * ValidMessages supplies the seeds, and Mutate and RandomBytes turn them or plain noise into
 * input. The direct test also demands that whatever decodes encodes back to the same bytes, while
 * the server test watches that a second player keeps its connection, room and object. Both loops
 * end at a count or a wall-clock deadline, whichever comes first.
 */
#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/StreamRecord.h"
#include "NetFixture.h"

#include <random>

namespace hh::nettest
{
namespace
{

/// One valid encoding of every message, the seeds of the mutations.
std::vector<std::vector<uint8_t>> ValidMessages()
{
    // The stream messages refer to these bytes instead of owning them, so the record is finished
    // before they are made and must live until they are encoded.
    std::vector<uint8_t> record;
    ByteWriter writer(record);
    const std::vector<StreamRecord::Section> sections{
        {1.5f, true, int32_t{-7}}, {Vec3{1, 2, 3}, Quat::Identity()}, {}};
    StreamRecord::Encode(writer, sections);
    const std::vector<NetMessage> messages{
        HelloMessage{NetProtocol::Version, "handhold", "0.01b"},
        JoinRandomMessage{},
        CreateRoomMessage{"Room 123450.5", 15, true},
        JoinRoomMessage{"Room 1"},
        LeaveRoomMessage{true},
        InstantiateMessage{9, {"Player", {1, 2, 3}, Quat::Identity(), 0, {1, 2, 3, 4}}},
        DestroyMessage{12},
        StreamMessage{12, 77, record},
        WelcomeMessage{"eu"},
        RefusedMessage{DisconnectReason::WrongGameVersion, "game version '0.00a' is not served here"},
        JoinedMessage{"Room 1", 3, 15},
        JoinFailedMessage{MessageType::JoinRandom, 32760, "no open room with space"},
        LeftMessage{},
        ObjectCreatedMessage{9, {12, 3, {"Player", {1, 2, 3}, Quat::Identity(), 0, {5}}}},
        ObjectDestroyedMessage{12},
        RequestRefusedMessage{MessageType::Destroy, 12, "object 12 belongs to player 1"},
        StreamBatchMessage{{StreamMessage{12, 77, record}, StreamMessage{13, 2, record}}},
        RedirectMessage{MessageType::JoinRoom, "Room 1", "10.0.0.7", 5055, 5056},
    };
    std::vector<std::vector<uint8_t>> encoded;
    for (const NetMessage& message : messages)
    {
        // emplace_back returns the new empty vector, so the message is encoded in place.
        EncodeMessage(message, encoded.emplace_back());
    }
    return encoded;
}

// Makes one to four edits, each working on the result of the one before. An edit can leave the
// bytes as they were, so some results are still valid messages.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random)
{
    // Draws int and casts later, because the standard does not allow uint8_t as the type of this
    // distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    for (int edit = 0; edit < edits; ++edit)
    {
        // An empty message needs its own case, as size() - 1 would wrap round to a huge upper
        // bound.
        const size_t at =
            bytes.empty() ? 0 : std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 4)(random))
        {
        case 0:
            if (!bytes.empty())
                bytes[at] = static_cast<uint8_t>(byte(random));
            break;
        case 1:
            // Cuts at least one byte, as the position lies before the end; position 0 leaves
            // nothing.
            bytes.resize(at);
            break;
        case 2:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(byte(random)));
            break;
        case 3:
            if (!bytes.empty())
                bytes[at] = 0xFF;
            break;
        default:
            bytes.resize(bytes.size() + std::uniform_int_distribution<size_t>(1, 1100)(random),
                         static_cast<uint8_t>(byte(random)));
            break;
        }
    }
    return bytes;
}

std::vector<uint8_t> RandomBytes(std::mt19937& random)
{
    std::vector<uint8_t> bytes(std::uniform_int_distribution<size_t>(0, 1100)(random));
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint8_t& value : bytes)
    {
        value = static_cast<uint8_t>(byte(random));
    }
    return bytes;
}

TEST(DecoderFuzz, RandomAndMutatedBytesNeverCrashAndWhatDecodesEncodesBackTheSame)
{
    // The seeds must pass first, or the mutations would start from input that is already refused.
    const auto seeds = ValidMessages();
    for (const auto& seed : seeds)
    {
        const DecodedMessage decoded = DecodeMessage(seed);
        ASSERT_TRUE(decoded.message) << decoded.error;
        std::vector<uint8_t> again;
        EncodeMessage(*decoded.message, again);
        EXPECT_EQ(again, seed);
    }

    // The fixed seed repeats the same inputs for one build; the deadline only decides how far down
    // the sequence a run gets.
    std::mt19937 random(20261225);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int accepted = 0;
    int tried = 0;
    for (; tried < 300000 && std::chrono::steady_clock::now() < deadline; ++tried)
    {
        // Every fourth try is noise. With 18 seeds, one skipped in a pass gets its turn in the
        // next: seed 0 is passed over at try 0 and used at try 18.
        const bool mutate = tried % 4 != 0;
        // Kept in a variable for the whole round because a decoded stream message refers to these
        // bytes.
        const auto bytes =
            mutate ? Mutate(seeds[static_cast<size_t>(tried) % seeds.size()], random) : RandomBytes(random);
        const DecodedMessage decoded = DecodeMessage(bytes);
        if (!decoded.message)
        {
            EXPECT_FALSE(decoded.error.empty());
            continue;
        }
        ++accepted;
        std::vector<uint8_t> again;
        EncodeMessage(*decoded.message, again);
        // This rules out ignored leftovers: if a message with padding decoded, its encoding would
        // be shorter than the input.
        ASSERT_EQ(again, bytes) << "a message that decodes must be exactly what its fields encode to";
        if (const auto* stream = std::get_if<StreamMessage>(&*decoded.message))
        {
            std::vector<StreamRecord::Section> sections;
            // Accepting a stream message includes checking the record inside it, so code that
            // receives one can expect it to decode.
            EXPECT_TRUE(StreamRecord::Decode(stream->record, sections));
        }
    }
    EXPECT_GT(tried, 1000);
    EXPECT_GT(accepted, 0) << "the mutations should also produce messages that are still valid";
}

class ServerFuzz : public NetWorld
{
};

TEST_F(ServerFuzz, MutatedMessagesCostOnlyTheSendersConnection)
{
    TestClient& watcher = AddClient();
    JoinRandomOrCreate(watcher);
    GameObject* mine = watcher.Client().Instantiate("Player", {0, 0, 0}, Quat::Identity());
    // Waits for a view id, without which the object would not yet be known to the server and could
    // not be a target.
    ASSERT_TRUE(RunUntil([&] { return mine->GetComponent<NetworkView>()->ViewId() != 0; }));

    const auto seeds = ValidMessages();
    std::mt19937 random(7);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    RawClient* fuzzer = nullptr;
    for (int sent = 0; sent < 200 && std::chrono::steady_clock::now() < deadline; ++sent)
    {
        // A dropped sender is replaced by one that joins the watcher's room again, so that later
        // messages reach the handling of room members and not just the greeting.
        if (fuzzer == nullptr || fuzzer->disconnected)
        {
            fuzzer = &AddRawClient();
            RawJoin(*fuzzer);
        }
        const auto bytes = Mutate(seeds[static_cast<size_t>(sent) % seeds.size()], random);
        fuzzer->SendBytes(bytes, sent % 3 == 0 ? NetProtocol::StreamChannel : NetProtocol::ControlChannel);
        // Two rounds let the server act and a disconnection come back before the next check of the
        // sender.
        RunFrames(2);
    }
    RunFrames(10);
    EXPECT_TRUE(watcher.Client().IsInRoom());
    EXPECT_TRUE(watcher.Client().IsConnected());
    EXPECT_EQ(mine->GetComponent<NetworkView>()->IsMine(), true);
    EXPECT_FALSE(mine->IsDestroyed()) << "no fuzzed message may remove another player's object";
}

} // namespace
} // namespace hh::nettest
