#include "Engine/Core/Log.h"
#include "Engine/Net/StreamRecord.h"
#include "Engine/Net/WebSocketHandshake.h"
#include "NetFixture.h"
#include "WebSocketTestClient.h"

#include <random>

namespace hh::nettest
{
namespace
{

// Frame opcodes of RFC 6455. Those from 0x8 up are control frames, which may not be fragmented or
// carry more than 125 bytes.
constexpr uint8_t Continuation = 0x0;
constexpr uint8_t Text = 0x1;
constexpr uint8_t Binary = 0x2;
constexpr uint8_t Close = 0x8;
constexpr uint8_t Ping = 0x9;
constexpr uint8_t Pong = 0xA;

std::vector<uint8_t> Encoded(const NetMessage& message)
{
    std::vector<uint8_t> bytes;
    EncodeMessage(message, bytes);
    return bytes;
}

/// A server with a WebSocket port beside its ENet one, allowing pages of one origin.
class WebSocketWorld : public NetWorld
{
protected:
    void SetUp() override
    {
        ServerOptions options = TestServerOptions();
        // Port 0 leaves the choice to the system; AddBrowser() asks the server for the port it
        // got.
        options.webSocketPort = 0;
        // The same origin that Request() sends by default, so an unchanged request is let in.
        options.webSocketOrigins = {"https://play.example"};
        StartServer(options);
    }

    WebSocketTestClient& AddBrowser()
    {
        // The clients are held by pointer, so references handed out earlier survive the growth of
        // the vector. Connecting here does not wait for the server to be stepped: the system
        // completes a connection to a listening socket by itself.
        browsers.push_back(std::make_unique<WebSocketTestClient>(server->WebSocketPort()));
        return *browsers.back();
    }
    // Polls the clients before each look at the condition, so done() judges by what has just
    // arrived.
    bool Run(const std::function<bool()>& done, double seconds = 5.0)
    {
        return RunUntil(
            [&]
            {
                for (auto& browser : browsers)
                {
                    browser->Poll();
                }
                return done();
            },
            seconds);
    }
    /// A browser whose opening handshake and hello went through.
    WebSocketTestClient& WelcomedBrowser()
    {
        WebSocketTestClient& browser = AddBrowser();
        browser.SendText(WebSocketTestClient::Request());
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A refusal
        // shows the server's response in the failure text.
        EXPECT_TRUE(Run([&] { return browser.Status() == 101; })) << browser.response.value_or("no answer");
        browser.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
        EXPECT_TRUE(Run([&] { return browser.Last<WelcomeMessage>().has_value(); }));
        return browser;
    }

    std::vector<std::unique_ptr<WebSocketTestClient>> browsers;
};

TEST(WebSocketHandshake, AcceptKeyIsTheOneOfTheProtocolsWorkedExample)
{
    // RFC 6455 prints this value for the sample key, so a mistake in the hashing or the base64
    // step shows without any connection.
    EXPECT_EQ(WebSocketHandshake::AcceptFor(WebSocketTestClient::SampleKey), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST_F(WebSocketWorld, OpeningRequestsAreCheckedAndBadOnesRefusedWithAReason)
{
    const std::string good = WebSocketTestClient::Request();
    // Each case differs from the good request in one place, so the status can be put down to that
    // change. The text must occur in the request: erase() and replace() throw when find() returns
    // npos.
    const auto without = [&](const std::string& line)
    {
        std::string request = good;
        request.erase(request.find(line), line.size());
        return request;
    };
    const auto replaced = [&](const std::string& line, const std::string& by)
    {
        std::string request = good;
        request.replace(request.find(line), line.size(), by);
        return request;
    };
    struct Case
    {
        const char* name;
        std::string request;
        int status;
    };
    // Expected statuses: 405 for the method, 426 for a missing or different upgrade or version,
    // 403 for the origin, 431 for size and 400 for the remaining refusals. The padding of 9000
    // characters alone exceeds 8 KB, which is 8192.
    const Case cases[] = {
        {"good", good, 101},
        {"header names and tokens in any case", replaced("Upgrade: websocket", "upgrade: WebSocket"), 101},
        {"Connection among other tokens", replaced("Connection: Upgrade", "Connection: keep-alive, Upgrade"),
         101},
        {"POST", replaced("GET /play", "POST /play"), 405},
        {"HTTP/1.0", replaced("HTTP/1.1", "HTTP/1.0"), 400},
        {"no path", replaced("GET /play HTTP/1.1", "GET HTTP/1.1"), 400},
        {"no Host", without("Host: 127.0.0.1\r\n"), 400},
        {"no Upgrade", without("Upgrade: websocket\r\n"), 426},
        {"Upgrade to something else", replaced("Upgrade: websocket", "Upgrade: h2c"), 426},
        {"Connection without Upgrade", replaced("Connection: Upgrade", "Connection: keep-alive"), 400},
        {"version 8", replaced("Sec-WebSocket-Version: 13", "Sec-WebSocket-Version: 8"), 426},
        {"no key", without(std::string("Sec-WebSocket-Key: ") + WebSocketTestClient::SampleKey + "\r\n"),
         400},
        {"short key", replaced(WebSocketTestClient::SampleKey, "dGhlIHNhbXBsZQ=="), 400},
        {"key not base64", replaced(WebSocketTestClient::SampleKey, "dGhlIHNhbXBsZSBub25j!!=="), 400},
        {"two keys",
         replaced("Sec-WebSocket-Version", std::string("Sec-WebSocket-Key: ") +
                                               WebSocketTestClient::SampleKey + "\r\nSec-WebSocket-Version"),
         400},
        {"header without colon", replaced("Host: 127.0.0.1", "Host 127.0.0.1"), 400},
        {"origin not allowed", replaced("https://play.example", "https://evil.example"), 403},
        {"no origin while a list is set", without("Origin: https://play.example\r\n"), 403},
        {"request over 8 KB", replaced("Host:", "X-Padding: " + std::string(9000, 'a') + "\r\nHost:"), 431},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Each case opens its own connection to the same server, so a refusal must not disturb the
        // cases after it.
        WebSocketTestClient& browser = AddBrowser();
        browser.SendText(test.request);
        ASSERT_TRUE(Run([&] { return browser.Status() != 0; })) << "no answer";
        EXPECT_EQ(browser.Status(), test.status) << *browser.response;
        if (test.status == 101)
        {
            EXPECT_NE(browser.response->find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"),
                      std::string::npos);
            // An accepted connection stays open, so waiting for its end would only run into the
            // deadline.
            continue;
        }
        EXPECT_TRUE(Run([&] { return browser.closed; })) << "a refused request's connection is closed";
    }
}

TEST_F(WebSocketWorld, AnOpeningRequestThatNeverEndsIsClosedAfterTheHandshakeTimeout)
{
    WebSocketTestClient& slow = AddBrowser();
    // The empty line that ends a request is missing, so the server has to keep waiting for more.
    slow.SendText("GET /play HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run([&] { return slow.closed; }));
    // The lower bound shows that the server gave the request time instead of dropping it at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(slow.response) << "no answer to half a request";
}

TEST_F(WebSocketWorld, FramesABrowserNeverSendsCloseTheConnectionWithTheRightStatus)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        uint16_t closeCode;
    };
    const std::vector<uint8_t> hello = Encoded(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
    // 0x82 is a final binary frame, and 0xFF is the mask bit with 127, which announces an
    // eight-byte length. That length is 0x1388 = 5000. Neither mask nor payload follows, so the
    // server has to refuse on the announced length alone.
    std::vector<uint8_t> longHeader{0x82, 0xFF, 0, 0, 0, 0, 0, 0, 0x13, 0x88};
    // 1002 is a protocol error, 1003 an unsupported kind of data and 1009 a frame too big. The
    // 4000 range is left to applications and reports faults in the message itself. The 1500-byte
    // case fits the 4096-byte frame limit but not the 1024-byte message limit, so it passes the
    // framing checks and fails one step later.
    const Case cases[] = {
        {"unmasked", WebSocketTestClient::EncodeFrame(Binary, hello, false), 1002},
        {"text", WebSocketTestClient::EncodeFrame(Text, {'h', 'i'}), 1003},
        {"unknown opcode", WebSocketTestClient::EncodeFrame(0x3, hello), 1002},
        {"reserved bit", WebSocketTestClient::EncodeFrame(Binary, hello, true, true, 0x40), 1002},
        {"continuation first", WebSocketTestClient::EncodeFrame(Continuation, hello), 1002},
        {"fragmented ping", WebSocketTestClient::EncodeFrame(Ping, {1}, true, false), 1002},
        {"ping over 125 bytes", WebSocketTestClient::EncodeFrame(Ping, std::vector<uint8_t>(126, 1)), 1002},
        {"frame over 4096 bytes", WebSocketTestClient::EncodeFrame(Binary, std::vector<uint8_t>(4097, 1)),
         1009},
        {"5000 bytes announced, none sent", longHeader, 1009},
        {"message over 1024 bytes", WebSocketTestClient::EncodeFrame(Binary, std::vector<uint8_t>(1500, 1)),
         4006},
        {"garbage message", WebSocketTestClient::EncodeFrame(Binary, {0xEE, 1, 2}), 4005},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Every case ends its connection, so the next needs a freshly welcomed client.
        WebSocketTestClient& browser = WelcomedBrowser();
        browser.SendBytes(test.bytes);
        ASSERT_TRUE(Run([&] { return browser.closed; }));
        ASSERT_TRUE(browser.LastOf(Close));
        EXPECT_EQ(browser.LastOf(Close)->CloseCode(), test.closeCode);
    }
    // The old peers must be gone first, or the count of exactly 1 below would not hold.
    EXPECT_TRUE(Run([&] { return server->Stats().peers == 0; }));
    WelcomedBrowser();
    EXPECT_EQ(server->Stats().peers, 1u) << "the server carries on";
}

TEST_F(WebSocketWorld, PingsAreAnsweredFragmentsJoinedAndACloseEchoed)
{
    WebSocketTestClient& browser = AddBrowser();
    browser.SendText(WebSocketTestClient::Request());
    ASSERT_TRUE(Run([&] { return browser.Status() == 101; }));
    // A hello in three fragments with a ping between them, as the protocol allows.
    const std::vector<uint8_t> hello = Encoded(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
    // Bytes 0 to 2, 3 to 5 and the remainder. Only the first fragment carries the Binary opcode,
    // and only the last is marked final.
    const std::vector<uint8_t> first(hello.begin(), hello.begin() + 3);
    const std::vector<uint8_t> second(hello.begin() + 3, hello.begin() + 6);
    const std::vector<uint8_t> rest(hello.begin() + 6, hello.end());
    browser.SendFrame(Binary, first, true, false);
    // A control frame may come between fragments. It must be answered without ending or spoiling
    // the message being joined.
    browser.SendFrame(Ping, {'a', 'b', 'c'});
    browser.SendFrame(Continuation, second, true, false);
    browser.SendFrame(Continuation, rest);
    ASSERT_TRUE(Run([&] { return browser.Last<WelcomeMessage>().has_value(); }));
    ASSERT_TRUE(browser.LastOf(Pong));
    // A pong has to return the payload of its ping unchanged.
    EXPECT_EQ(browser.LastOf(Pong)->payload, (std::vector<uint8_t>{'a', 'b', 'c'}));

    // 0x03E8 is 1000, the normal closure, and the server is expected to send the same status back.
    browser.SendFrame(Close, {0x03, 0xE8});
    ASSERT_TRUE(Run([&] { return browser.closed; }));
    ASSERT_TRUE(browser.LastOf(Close));
    EXPECT_EQ(browser.LastOf(Close)->CloseCode(), 1000);
    EXPECT_TRUE(Run([&] { return server->Stats().peers == 0; }));
}

TEST_F(WebSocketWorld, ASilentBrowserIsPingedAndThenDropped)
{
    WebSocketTestClient& browser = WelcomedBrowser();
    // The client sends nothing after its hello and does not answer pings, so to the server it
    // looks like a dead peer.
    ASSERT_TRUE(Run([&] { return browser.closed; }, 5.0)) << "the peer timeout is 1 s";
    EXPECT_TRUE(browser.LastOf(Ping)) << "the server asked before it gave up";
    EXPECT_EQ(server->Stats().peers, 0u);
}

TEST_F(WebSocketWorld, ARefusedHelloIsAnsweredAndClosedWithTheReasonAndNothingAfterItIsServed)
{
    WebSocketTestClient& browser = AddBrowser();
    browser.SendText(WebSocketTestClient::Request());
    ASSERT_TRUE(Run([&] { return browser.Status() == 101; }));
    // The requests come in the same breath as the hello, before the server's Close can reach the page.
    browser.Send(HelloMessage{NetProtocol::Version, "handhold", "0.00a"});
    browser.Send(CreateRoomMessage{"Stale", 4, true});
    browser.Send(JoinRandomMessage{});
    ASSERT_TRUE(Run([&] { return browser.closed; }));
    EXPECT_EQ(server->Stats().rooms, 0u);
    EXPECT_EQ(browser.Messages().size(), 1u) << "the refusal, and no answer to a request";
    ASSERT_TRUE(browser.Last<RefusedMessage>());
    EXPECT_EQ(browser.Last<RefusedMessage>()->reason, DisconnectReason::WrongGameVersion);
    ASSERT_TRUE(browser.LastOf(Close));
    EXPECT_EQ(browser.LastOf(Close)->CloseCode(),
              4000 + static_cast<int>(DisconnectReason::WrongGameVersion));
}

TEST_F(WebSocketWorld, ABrowserAndAnEnetClientShareARoomAndSeeEachOthersRecords)
{
    TestClient& desktop = AddClient();
    JoinRandomOrCreate(desktop);
    GameObject* mine = desktop.Client().Instantiate("Player", {1, 2, 3}, Quat::Identity());
    ASSERT_NE(mine, nullptr);
    mine->GetComponent<ProbeObservable>()->state = 17;

    WebSocketTestClient& browser = WelcomedBrowser();
    browser.Send(JoinRoomMessage{"Room 1"});
    ASSERT_TRUE(Run([&] { return browser.Last<JoinedMessage>().has_value(); }));
    EXPECT_EQ(browser.Last<JoinedMessage>()->actorNumber, 2);
    ASSERT_TRUE(
        Run([&] { return browser.Last<ObjectCreatedMessage>().has_value() && browser.StreamFrames() > 2; }));
    EXPECT_EQ(browser.Last<ObjectCreatedMessage>()->object.ownerActor, 1);
    const Vec3 position = browser.Last<ObjectCreatedMessage>()->object.spawn.position;
    EXPECT_EQ(position.y, 2.0f);

    browser.Send(InstantiateMessage{5, {"Player", {4, 0, 0}, Quat::Identity(), 0, {}}});
    ASSERT_TRUE(Run([&] { return desktop.RemoteCopies().size() == 1; }));
    uint32_t viewId = 0;
    ASSERT_TRUE(Run(
        [&]
        {
            const auto created = browser.Last<ObjectCreatedMessage>();
            viewId = created && created->requestId == 5 ? created->object.viewId : 0;
            return viewId != 0;
        }));

    std::vector<uint8_t> record;
    ByteWriter writer(record);
    const std::vector<StreamRecord::Section> sections{{0.5f, Vec3{4, 1, 0}, Quat::Identity()},
                                                      {2.5f, true, int32_t{99}}};
    StreamRecord::Encode(writer, sections);
    GameObject& copy = *desktop.RemoteCopies().front();
    for (uint32_t sequence = 1; sequence <= 3; ++sequence)
    {
        browser.Send(StreamMessage{viewId, sequence, record});
    }
    ASSERT_TRUE(Run(
        [&]
        {
            const auto& received = copy.GetComponent<ProbeObservable>()->received;
            return !received.empty() && std::get<int32_t>(received.back()[2]) == 99;
        }));

    browser.SendFrame(Close, {0x03, 0xE9});
    EXPECT_TRUE(Run([&] { return desktop.RemoteCopies().empty(); })) << "its objects go with it";
    EXPECT_TRUE(desktop.Client().IsInRoom());
}

TEST_F(WebSocketWorld, RandomBytesAtTheListenerCrashNothingAndLeaveItServing)
{
    // A fixed seed repeats the same noise on each run, so a failing round can be run again.
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(1, 3000);
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE(round);
        // Even rounds send noise in place of the opening request, odd ones after a finished
        // handshake and hello. Of the odd ones, rounds 1, 5, 9 and so on wrap it in a valid frame,
        // while 3, 7, 11 and so on send it raw. That makes 30, 15 and 15 of the 60 rounds.
        const bool upgraded = round % 2 == 1;
        WebSocketTestClient& fuzzer = upgraded ? WelcomedBrowser() : AddBrowser();
        std::vector<uint8_t> noise(length(random));
        for (uint8_t& value : noise)
        {
            value = static_cast<uint8_t>(byte(random));
        }
        // The cut to 900 bytes keeps the message under the 1024-byte limit, so its size is not the
        // reason for refusal.
        if (upgraded && round % 4 == 1)
        {
            // Well-framed noise reaches the protocol decoder rather than the framing checks.
            noise = WebSocketTestClient::EncodeFrame(
                Binary,
                std::vector<uint8_t>(noise.begin(), noise.begin() + std::min<size_t>(noise.size(), 900)));
        }
        fuzzer.SendBytes(noise);
        // A few frames let the server read the noise. No particular answer is expected, as that
        // depends on the bytes.
        RunFrames(3);
    }
    // Destroying the clients closes their sockets, and the server has to notice each one.
    // References from AddBrowser() are invalid from here on.
    browsers.clear();
    ASSERT_TRUE(Run([&] { return server->Stats().peers == 0; }));
    // A full pass through handshake, hello and room creation shows that the server still works,
    // not merely that it runs.
    WebSocketTestClient& honest = WelcomedBrowser();
    honest.Send(CreateRoomMessage{"After the noise", 4, true});
    EXPECT_TRUE(Run([&] { return honest.Last<JoinedMessage>().has_value(); }));
}

} // namespace
} // namespace hh::nettest
