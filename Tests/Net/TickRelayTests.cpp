#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/StreamRecord.h"
#include "NetFixture.h"

namespace hh::nettest
{
namespace
{

/// A server that ticks at 20 Hz of wall-clock time, and raw clients (which have no clock of their own)
/// in one room, each owning one object.
class TickRelay : public NetWorld
{
protected:
    void SetUp() override
    {
        ServerOptions options = TestServerOptions();
        options.tickHz = 20.0;
        StartServer(options);
        for (int player = 0; player < 3; ++player)
        {
            RawClient& raw = AddRawClient();
            ASSERT_TRUE(RunUntil([&] { return raw.connected; }));
            raw.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
            if (player == 0)
            {
                raw.Send(CreateRoomMessage{"Tick", 4, true});
            }
            else
            {
                raw.Send(JoinRoomMessage{"Tick"});
            }
            ASSERT_TRUE(RunUntil([&] { return raw.Last<JoinedMessage>() != nullptr; }));
            raw.Send(InstantiateMessage{1, {"Player", {}, Quat::Identity(), 0, {}}});
            const auto ownCreated = [&]
            {
                const auto* created = raw.Last<ObjectCreatedMessage>();
                return created != nullptr && created->requestId == 1;
            };
            ASSERT_TRUE(RunUntil(ownCreated));
            viewIds.push_back(raw.Last<ObjectCreatedMessage>()->object.viewId);
        }
        RunFrames(5);
    }

    /// Sends records of the player's object, numbered from `first`, with `values` floats each.
    void SendRecords(int player, uint32_t first, uint32_t count, size_t values = 8)
    {
        const std::vector<StreamRecord::Section> sections{
            std::vector<StreamValue>(values, StreamValue{0.5f})};
        for (uint32_t sequence = first; sequence < first + count; ++sequence)
        {
            std::vector<uint8_t> bytes;
            ByteWriter writer(bytes);
            writer.U8(static_cast<uint8_t>(MessageType::Stream));
            writer.U32(viewIds[static_cast<size_t>(player)]);
            writer.U32(sequence);
            StreamRecord::Encode(writer, {sections});
            raws[static_cast<size_t>(player)]->SendBytes(bytes, NetProtocol::StreamChannel);
        }
    }

    std::vector<uint32_t> viewIds;
};

TEST_F(TickRelay, RecordsOfATickReachEachMemberPackedInOneMessageInTheOrderTheyCame)
{
    RawClient& watcher = *raws[2];
    SendRecords(0, 1, 5);
    SendRecords(1, 1, 5);
    ASSERT_TRUE(RunUntil([&] { return watcher.streams.size() == 10; }));
    // A tick may fall between the two senders, never more than once.
    EXPECT_LE(watcher.batchBytes.size(), 2u);
    for (size_t index = 0; index + 1 < watcher.streams.size(); ++index)
    {
        const auto [viewId, sequence] = watcher.streams[index];
        const auto [nextViewId, nextSequence] = watcher.streams[index + 1];
        if (viewId == nextViewId)
        {
            EXPECT_EQ(nextSequence, sequence + 1);
        }
    }
    EXPECT_EQ(watcher.streams.front().first, viewIds[0]);
    EXPECT_EQ(watcher.streams.back().first, viewIds[1]);
    const auto ownRecords = std::count_if(raws[0]->streams.begin(), raws[0]->streams.end(),
                                          [&](const auto& stream) { return stream.first == viewIds[0]; });
    EXPECT_EQ(ownRecords, 0) << "nobody is sent its own records back";
    EXPECT_EQ(raws[0]->streams.size(), 5u);
}

TEST_F(TickRelay, RecordsOfATickThatOneMessageCannotHoldAreSplitAtTheLimit)
{
    RawClient& watcher = *raws[2];
    // 64 floats make a record of 332 bytes: three fit in a batch, a fourth would not.
    SendRecords(0, 1, 12, 64);
    ASSERT_TRUE(RunUntil([&] { return watcher.streams.size() == 12; }));
    for (const size_t bytes : watcher.batchBytes)
    {
        EXPECT_LE(bytes, NetProtocol::MaxMessageBytes);
    }
    EXPECT_GE(watcher.batchBytes.size(), 4u);
    EXPECT_LE(watcher.batchBytes.size(), 5u) << "a tick falling among them splits one batch more";
    for (size_t index = 0; index < watcher.streams.size(); ++index)
    {
        EXPECT_EQ(watcher.streams[index].second, index + 1);
    }
}

TEST_F(TickRelay, MessagesOfOneTickLeaveTogetherAtTheTickNotAheadOfIt)
{
    RawClient& watcher = *raws[2];
    // Just after a tick, so that the next one is most of a period away.
    SendRecords(0, 1, 1);
    ASSERT_TRUE(RunUntil([&] { return watcher.streams.size() == 1; }));
    // Four records of 332 bytes take two messages: three in the first, one in the second.
    SendRecords(0, 2, 4, 64);
    ASSERT_TRUE(RunUntil([&] { return watcher.streams.size() == 5; }));
    ASSERT_EQ(watcher.batchArrivals.size(), 3u);
    EXPECT_LT(watcher.batchArrivals[2] - watcher.batchArrivals[1], std::chrono::milliseconds(20))
        << "a full message waits for the tick with the rest, so that ENet packs them into one datagram";
}

} // namespace
} // namespace hh::nettest
