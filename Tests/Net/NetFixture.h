#pragma once

#include "Apps/handhold-server/RoomServer.h"
#include "Engine/Net/NetHost.h"
#include "Engine/Net/NetMessage.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Net/TransformView.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/Scene.h"
#include "Tests/Support/Stepping.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hh::nettest
{

/// Writes a float, a bool and an int32 that the test sets on the owner, and records every record a
/// remote copy reads, with the types it found.
class ProbeObservable : public Component, public INetObservable
{
public:
    float speed = 0.0f;
    bool mirror = false;
    int32_t state = 0;
    std::vector<std::vector<StreamValue>> received;

    void OnNetSerialize(SyncStream& stream, const NetSerializeInfo&) override
    {
        if (stream.IsWriting())
        {
            stream.SendNext(speed);
            stream.SendNext(mirror);
            stream.SendNext(state);
            return;
        }
        received.push_back(stream.Values());
    }
};

inline ServerOptions TestServerOptions()
{
    ServerOptions options;
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    options.statsSeconds = 0.0;
    options.peerTimeoutMs = 1000;
    options.templates = {"Player"};
    // Long enough for an honest client on a busy machine under the sanitizers, short enough to test.
    options.helloTimeoutMs = 1000;
    // The test clients run their clocks faster than the wall clock, so honest traffic would look like a
    // flood at the shipped rate; the flood row sends far more than the burst either way.
    options.messagesPerSecond = 5000.0;
    // For the same reason the server ticks at every round it is serviced: a 30 Hz tick of wall-clock time
    // would deliver the records of a dozen of their frames at once, and even a 1 ms one packs two rounds
    // together whenever the machine runs them faster than that, so what a copy receives would depend on
    // the machine's speed.
    options.tickHz = 1e9;
    return options;
}

/// A game instance as far as networking goes: a scene with a room client, the "Player" template (a
/// network view, a transform view and a probe), and a record of the notices in order.
class TestClient : public IRoomCallbacks
{
public:
    explicit TestClient(uint16_t port, std::string gameVersion = "0.01b")
    {
        _net = &scene.AddSystem<NetSystem>(scene);
        scene.RegisterTemplate("Player",
                               [](Scene& s) -> GameObject&
                               {
                                   GameObject& player = s.CreateObject("Player");
                                   player.AddComponent<NetworkView>();
                                   player.AddComponent<TransformView>();
                                   player.AddComponent<ProbeObservable>();
                                   return player;
                               });
        NetSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.connectTimeoutMs = 1000;
        settings.timeoutMs = 2000;
        Client().SetSettings(settings);
        Client().SetGameVersion(std::move(gameVersion));
        Client().AddCallbackTarget(this);
    }
    ~TestClient() override { Client().RemoveCallbackTarget(this); }

    RoomClient& Client() { return _net->Client(); }
    void Step(float dt = 1.0f / 60.0f) { scene.Tick(dt); }

    /// Live objects made from the template, owned by another client.
    std::vector<GameObject*> RemoteCopies() const
    {
        std::vector<GameObject*> copies;
        for (GameObject* root : scene.RootObjects())
        {
            const auto* view = root->GetComponent<NetworkView>();
            if (view != nullptr && !view->IsMine() && !root->IsDestroyed())
            {
                copies.push_back(root);
            }
        }
        return copies;
    }

    bool HasNotice(const std::string& notice) const
    {
        return std::find(notices.begin(), notices.end(), notice) != notices.end();
    }

    void OnConnectedToMaster() override { notices.push_back("connected"); }
    void OnJoinRandomFailed(int16_t code, const std::string&) override
    {
        notices.push_back("join random failed " + std::to_string(code));
    }
    void OnCreateRoomFailed(int16_t code, const std::string&) override
    {
        notices.push_back("create room failed " + std::to_string(code));
    }
    void OnJoinedRoom() override { notices.push_back("joined"); }
    void OnLeftRoom() override { notices.push_back("left"); }
    void OnDisconnected(DisconnectReason cause) override
    {
        notices.push_back("disconnected: " + std::string(Describe(cause)));
    }

    Scene scene;
    std::vector<std::string> notices;

private:
    NetSystem* _net = nullptr;
};

/// A client that speaks the protocol by hand, to send what the real client never would.
class RawClient
{
public:
    explicit RawClient(uint16_t port)
    {
        std::string error;
        _host = NetHost::Client({1, NetProtocol::HostPacketLimit, NetProtocol::HostWaitingDataLimit}, error);
        _server = *_host->Connect("127.0.0.1", port, 1000, error);
    }

    void Send(const NetMessage& message, uint8_t channel = NetProtocol::ControlChannel)
    {
        std::vector<uint8_t> bytes;
        EncodeMessage(message, bytes);
        SendBytes(bytes, channel);
    }
    void SendBytes(std::span<const uint8_t> bytes, uint8_t channel = NetProtocol::ControlChannel)
    {
        _host->Send(_server, channel, bytes);
        _host->Flush();
    }
    void Poll()
    {
        NetHostEvent event;
        while (_host && _host->Service(event, 0))
        {
            if (event.kind == NetHostEvent::Kind::Connected)
            {
                connected = true;
            }
            else if (event.kind == NetHostEvent::Kind::Disconnected)
            {
                disconnected = true;
                disconnectReason = DisconnectReasonFromWire(event.data);
            }
            else if (event.kind == NetHostEvent::Kind::Received)
            {
                auto decoded = DecodeMessage(event.bytes);
                if (!decoded.message)
                {
                    continue;
                }
                // Records view the event's bytes, which the next event reuses: only their ids are kept.
                if (const auto* stream = std::get_if<StreamMessage>(&*decoded.message))
                {
                    streams.emplace_back(stream->viewId, stream->sequence);
                }
                else if (const auto* batch = std::get_if<StreamBatchMessage>(&*decoded.message))
                {
                    batchBytes.push_back(event.bytes.size());
                    batchArrivals.push_back(std::chrono::steady_clock::now());
                    for (const StreamMessage& each : batch->streams)
                    {
                        streams.emplace_back(each.viewId, each.sequence);
                    }
                }
                else
                {
                    received.push_back(std::move(*decoded.message));
                }
            }
        }
    }
    template <class T> const T* Last() const
    {
        for (auto message = received.rbegin(); message != received.rend(); ++message)
        {
            if (const T* typed = std::get_if<T>(&*message))
            {
                return typed;
            }
        }
        return nullptr;
    }
    /// Drops the socket without a word, as a phone that loses its network does.
    void Vanish() { _host.reset(); }
    /// The address the server sees, as its log lines write it.
    std::string Address() const { return "127.0.0.1:" + std::to_string(_host->Port()); }
    bool IsConnected() const { return _host && _host->IsConnected(_server); }

    bool connected = false;
    bool disconnected = false;
    DisconnectReason disconnectReason = DisconnectReason::None;
    std::vector<NetMessage> received;
    /// View id and sequence of every stream record received, alone or in a batch, in order.
    std::vector<std::pair<uint32_t, uint32_t>> streams;
    /// The size of every batch received.
    std::vector<size_t> batchBytes;
    std::vector<std::chrono::steady_clock::time_point> batchArrivals;

private:
    std::unique_ptr<NetHost> _host;
    NetPeerId _server;
};

/// A server in the test process and the clients around it, stepped together on the test thread.
class NetWorld : public ::testing::Test
{
protected:
    void SetUp() override { StartServer(TestServerOptions()); }

    void StartServer(const ServerOptions& options)
    {
        server = std::make_unique<RoomServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }

    TestClient& AddClient(std::string gameVersion = "0.01b")
    {
        clients.push_back(std::make_unique<TestClient>(server->Port(), std::move(gameVersion)));
        return *clients.back();
    }
    RawClient& AddRawClient()
    {
        raws.push_back(std::make_unique<RawClient>(server->Port()));
        return *raws.back();
    }

    /// One round: the server, then every client one frame.
    void Step()
    {
        server->Service(0);
        for (auto& client : clients)
        {
            client->Step();
        }
        for (auto& raw : raws)
        {
            raw->Poll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    /// Steps until the condition holds or the wall-clock limit passes; answers the condition.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0)
    {
        return test::StepUntilDeadline(
            seconds, [this] { Step(); }, done);
    }
    void RunFrames(int frames)
    {
        test::StepFrames(frames, [this] { Step(); });
    }

    /// Connects and brings the client into a room: it creates one when the random join finds none.
    void JoinRandomOrCreate(TestClient& client, const std::string& roomName = "Room 1",
                            uint8_t maxPlayers = 15)
    {
        ASSERT_TRUE(client.Client().ConnectUsingSettings());
        ASSERT_TRUE(RunUntil([&] { return client.HasNotice("connected"); }));
        client.Client().JoinRandomRoom();
        ASSERT_TRUE(
            RunUntil([&] { return client.Client().IsInRoom() || client.notices.back() != "connected"; }));
        if (!client.Client().IsInRoom())
        {
            client.Client().CreateRoom(roomName, {maxPlayers, true});
            ASSERT_TRUE(RunUntil([&] { return client.Client().IsInRoom(); }));
        }
    }
    /// A raw client that has said hello and stands in the first client's room.
    void RawJoin(RawClient& raw, const std::string& roomName = "Room 1")
    {
        ASSERT_TRUE(RunUntil([&] { return raw.connected; }));
        raw.Send(HelloMessage{NetProtocol::Version, "handhold", "0.01b"});
        ASSERT_TRUE(RunUntil([&] { return raw.Last<WelcomeMessage>() != nullptr; }));
        raw.Send(JoinRoomMessage{roomName});
        ASSERT_TRUE(RunUntil([&] { return raw.Last<JoinedMessage>() != nullptr; }));
    }

    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<std::unique_ptr<RawClient>> raws;
};

} // namespace hh::nettest
