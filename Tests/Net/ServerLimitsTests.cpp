#include "Apps/handhold-server/ServerRoom.h"
#include "Apps/handhold-server/WrappingIdAllocator.h"
#include "Engine/Core/Log.h"
#include "NetFixture.h"
#include "WebSocketTestClient.h"

#include <set>

namespace hh::nettest
{
namespace
{

TEST(ServerRoom, PlayerNumbersAreNeverReusedAndARoomThatRanOutTakesNobody)
{
    ServerRoom room("Room 1", 15, true);
    const NetPeerId stayer{1, 1};
    ASSERT_EQ(room.Add(stayer), 1);
    // Players come and go until the 16-bit number has been given out to the end.
    for (uint32_t joiner = 2; joiner <= ServerRoom::LastPlayerNumber; ++joiner)
    {
        const NetPeerId peer{2, joiner};
        ASSERT_EQ(room.Add(peer), joiner);
        room.Remove(peer);
    }
    EXPECT_TRUE(room.IsFull()) << "one player in a room of 15, but no number left to give";
    EXPECT_FALSE(room.Add({3, 1})) << "a wrapped number would be the stayer's: authority follows the number";
    ASSERT_EQ(room.Members().size(), 1u);
    EXPECT_EQ(room.Members()[0].actor, 1);
}

TEST(WrappingIdAllocator, SkipsZeroAndEveryIdStillInUseWhenItWraps)
{
    WrappingIdAllocator<uint8_t> ids;
    std::set<uint8_t> held;
    for (int id = 1; id <= 255; ++id)
    {
        held.insert(ids.Take());
    }
    ASSERT_EQ(held.size(), 255u);
    // Every id but 7 and 200 comes free; the count has reached the top.
    for (int id = 1; id <= 255; ++id)
    {
        if (id != 7 && id != 200)
        {
            ids.Release(static_cast<uint8_t>(id));
        }
    }
    const std::vector<uint8_t> next{ids.Take(), ids.Take(), ids.Take()};
    EXPECT_EQ(next, (std::vector<uint8_t>{1, 2, 3})) << "the wrap passes 0";
    for (int id = 4; id <= 6; ++id)
    {
        ids.Take();
    }
    EXPECT_EQ(ids.Take(), 8) << "7 is still in use";
}

/// A server with small limits and a WebSocket port, and a browser helper beside the ENet raw clients.
class ServerLimits : public NetWorld
{
protected:
    void SetUp() override {}

    void Start(size_t maxPeers, size_t maxPerAddress)
    {
        ServerOptions options = TestServerOptions();
        options.maxPeers = maxPeers;
        options.maxPeersPerAddress = maxPerAddress;
        options.webSocketPort = 0;
        StartServer(options);
    }
    WebSocketTestClient& AddBrowser()
    {
        browsers.push_back(std::make_unique<WebSocketTestClient>(server->WebSocketPort()));
        return *browsers.back();
    }
    bool Run(const std::function<bool()>& done)
    {
        return RunUntil(
            [&]
            {
                for (auto& browser : browsers)
                {
                    browser->Poll();
                }
                return done();
            });
    }
    /// Opens the browser's WebSocket; answers whether the server let it through to a peer that stays.
    bool OpenBrowser(WebSocketTestClient& browser)
    {
        browser.SendText(WebSocketTestClient::Request());
        Run([&] { return browser.Status() == 101 || browser.closed; });
        RunFrames(20);
        for (auto& each : browsers)
        {
            each->Poll();
        }
        return browser.Status() == 101 && !browser.closed;
    }

    std::vector<std::unique_ptr<WebSocketTestClient>> browsers;
};

TEST_F(ServerLimits, OneAddressHoldsNoMoreThanItsShareOfConnectionsOverBothTransports)
{
    Start(100, 2);
    // The listener counts connections still in their opening handshake.
    WebSocketTestClient& first = AddBrowser();
    WebSocketTestClient& second = AddBrowser();
    WebSocketTestClient& third = AddBrowser();
    ASSERT_TRUE(Run([&] { return third.closed; })) << "the third connection from one address is closed";
    EXPECT_FALSE(first.closed);
    EXPECT_FALSE(second.closed);
    browsers.clear();

    RawClient& one = AddRawClient();
    RawClient& two = AddRawClient();
    ASSERT_TRUE(RunUntil([&] { return one.connected && two.connected; }));
    RawClient& over = AddRawClient();
    ASSERT_TRUE(RunUntil([&] { return over.disconnected; }));
    EXPECT_EQ(over.disconnectReason, DisconnectReason::AddressLimit);

    // Two ENet peers already stand for the address, so a browser from it is one too many.
    WebSocketTestClient& browser = AddBrowser();
    EXPECT_FALSE(OpenBrowser(browser));
    ASSERT_TRUE(browser.LastOf(0x8));
    EXPECT_EQ(browser.LastOf(0x8)->CloseCode(), 4000 + static_cast<int>(DisconnectReason::AddressLimit));
    EXPECT_TRUE(one.IsConnected());
    EXPECT_TRUE(two.IsConnected());
    EXPECT_EQ(server->Stats().peers, 2u);
}

TEST_F(ServerLimits, MaxPeersCountsEnetAndWebSocketPeersTogether)
{
    Start(2, 10);
    RawClient& enet = AddRawClient();
    ASSERT_TRUE(RunUntil([&] { return enet.connected; }));
    EXPECT_TRUE(OpenBrowser(AddBrowser()));
    RawClient& late = AddRawClient();
    ASSERT_TRUE(RunUntil([&] { return late.disconnected; }));
    EXPECT_EQ(late.disconnectReason, DisconnectReason::ServerFull);
    WebSocketTestClient& lateBrowser = AddBrowser();
    EXPECT_FALSE(OpenBrowser(lateBrowser));
    EXPECT_EQ(server->Stats().peers, 2u);
}

TEST_F(ServerLimits, RepeatedRefusalsFromOneAddressAreLoggedAFewTimesAndTheRestCounted)
{
    ServerOptions options = TestServerOptions();
    options.logBurst = 3;
    options.logLinesPerSecond = 4;
    StartServer(options);
    RawClient& pest = AddRawClient();
    ASSERT_TRUE(RunUntil([&] { return pest.connected; }));
    pest.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
    ASSERT_TRUE(RunUntil([&] { return pest.Last<WelcomeMessage>() != nullptr; }));

    LogCapture log;
    const auto linesAbout = [&](const std::string& text)
    {
        return std::count_if(log.Entries().begin(), log.Entries().end(),
                             [&](const LogCapture::Entry& entry)
                             { return entry.message.find(text) != std::string::npos; });
    };
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        pest.Send(DestroyMessage{4711});
    }
    const auto answers = [&]
    {
        return std::count_if(pest.received.begin(), pest.received.end(),
                             [](const NetMessage& message)
                             { return std::holds_alternative<RequestRefusedMessage>(message); });
    };
    ASSERT_TRUE(RunUntil([&] { return answers() == 40; })) << "every request is still answered";
    EXPECT_EQ(linesAbout("no object 4711"), 3);
    ASSERT_TRUE(RunUntil([&] { return linesAbout("37 more like it suppressed") == 1; }))
        << "once the address is quiet, the count of what was not written is";
    EXPECT_EQ(server->Stats().logLinesSuppressed, 37u);
    EXPECT_NE(server->StatsLine().find("37 log lines suppressed"), std::string::npos);
}

TEST_F(ServerLimits, TheReceiveBufferIsTheOneAskedForAndItsDropsAreCounted)
{
    ServerOptions options = TestServerOptions();
    options.receiveBufferBytes = 16384;
    StartServer(options);
    const ServerStats before = server->Stats();
    // Linux reports twice what it grants; far below the 256 KB ENet would ask for on its own.
    EXPECT_GE(before.receiveBufferBytes, 16384u);
    EXPECT_LT(before.receiveBufferBytes, 256u * 1024u);
    ASSERT_TRUE(before.receiveDrops.has_value());

    // A flood the server does not read in time: most of it cannot fit.
    const int flood = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server->Port());
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const std::vector<uint8_t> garbage(1000, 0xAB);
    for (int datagram = 0; datagram < 500; ++datagram)
    {
        ::sendto(flood, garbage.data(), garbage.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof(to));
    }
    ::close(flood);
    const ServerStats after = server->Stats();
    ASSERT_TRUE(after.receiveDrops.has_value());
    EXPECT_GT(*after.receiveDrops, *before.receiveDrops + 100);
    EXPECT_NE(
        server->StatsLine().find(std::to_string(*after.receiveDrops) + " datagrams dropped by the socket"),
        std::string::npos);
    server->Service(0);
    RawClient& client = AddRawClient();
    EXPECT_TRUE(RunUntil([&] { return client.connected; })) << "the server serves on after the flood";
}

TEST_F(ServerLimits, AFloodOfForeignDatagramsAheadOfAMessageIsReadThroughInOneCall)
{
    ServerOptions options = TestServerOptions();
    options.receiveBufferBytes = 1 << 20;
    StartServer(options);
    RawClient& client = AddRawClient();
    ASSERT_TRUE(RunUntil([&] { return client.connected; }));

    // More than one of ENet's passes reads, none of them an event, and then the client's hello.
    const int flood = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server->Port());
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const std::vector<uint8_t> garbage(8, 0xAB);
    for (int datagram = 0; datagram < 270; ++datagram)
    {
        ::sendto(flood, garbage.data(), garbage.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof(to));
    }
    ::close(flood);
    client.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});

    server->Service(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (client.Last<WelcomeMessage>() == nullptr && std::chrono::steady_clock::now() < deadline)
    {
        client.Poll();
    }
    EXPECT_NE(client.Last<WelcomeMessage>(), nullptr)
        << "the server's one call read past the flood to the hello";
}

} // namespace
} // namespace hh::nettest
