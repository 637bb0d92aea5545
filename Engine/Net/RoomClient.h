#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Net/DisconnectReason.h"
#include "Engine/Net/IRoomCallbacks.h"
#include "Engine/Net/NetLogLevel.h"
#include "Engine/Net/NetMessage.h"
#include "Engine/Net/NetSettings.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hh
{

class GameObject;
class NetHost;
class NetworkView;
class Scene;
struct NetHostEvent;

/// Options of a room this client creates.
struct RoomOptions
{
    /// 1 to 64.
    uint8_t maxPlayers = 15;
    /// A visible room can be found by a random join.
    bool isVisible = true;
};

/// The game's client of the room server: connection, rooms, networked objects and their streams, and
/// the notices (see IRoomCallbacks). Everything happens on the frame thread: requests are sent at once,
/// answers and notices arrive in `Service`, which the scene's NetSystem calls at the start of each frame.
///
/// Offline mode is an in-process stand-in for a server: no socket, rooms and objects are local, and
/// switching it on while not connected raises the connected notice.
class RoomClient
{
public:
    explicit RoomClient(Scene& scene);
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void SetSettings(NetSettings settings) { _settings = std::move(settings); }
    const NetSettings& Settings() const { return _settings; }
    void SetLogLevel(NetLogLevel level) { _logLevel = level; }
    NetLogLevel LogLevel() const { return _logLevel; }
    /// Sent to the server with the connection; a server of another game version refuses it.
    void SetGameVersion(std::string version) { _gameVersion = std::move(version); }
    const std::string& GameVersion() const { return _gameVersion; }
    /// Kept for the game's start-up configuration; the game loads no level after start-up.
    void SetAutomaticallySyncScene(bool on) { _syncScene = on; }
    bool AutomaticallySyncScene() const { return _syncScene; }

    void SetOfflineMode(bool on);
    bool IsOfflineMode() const { return _offline; }
    /// Connected to a server and past its checks, or offline mode is on.
    bool IsConnected() const;
    bool IsInRoom() const;

    /// Connects to the server of the stored settings; the connected or the disconnected notice follows.
    bool ConnectUsingSettings();
    /// Ends the connection (or offline mode); the disconnected notice follows.
    void Disconnect();
    bool JoinRandomRoom();
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    /// Leaves the room; `becomeInactive` asks the server to keep the player's place for a return, which this
    /// server does not offer: the leave is final either way. The left-room notice follows.
    bool LeaveRoom(bool becomeInactive = true);
    /// The region of the server in use (before a connection, the one the settings ask for).
    const std::string& CurrentRegion() const { return _region; }
    const std::string& RoomName() const { return _roomName; }
    /// The player limit of the room this client is in, 0 outside one.
    int RoomMaxPlayers() const { return _roomMaxPlayers; }
    /// This client's player number in the room, 0 outside one.
    uint16_t LocalActor() const { return _actor; }
    /// Why the last connection ended, and the server's own words when it refused us.
    DisconnectReason LastDisconnectReason() const { return _lastReason; }
    const std::string& LastRefusalText() const { return _refusalText; }

    /// Creates an object from a scene template for everybody in the room, owned by this client, and answers
    /// the local copy at once (its view id follows from the server). Offline the object is only local.
    /// Outside a room online, nothing is created (logged).
    GameObject* Instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                            uint8_t group = 0, std::vector<uint8_t> data = {});
    /// Removes an object this client owns, here and for everybody; false (logged) for one it does not own.
    bool Destroy(NetworkView& view);

    /// Sends a course record (its submission JSON) to the server's leaderboard under the player's name; the
    /// verdict notice follows with the answer's request id. Nothing is sent offline or without a connection,
    /// nor a record over `NetProtocol::MaxRecordBytes` (logged): nothing and no notice.
    std::optional<uint32_t> SubmitRecord(const std::string& playerName, const std::string& record);
    /// Asks for the best `count` (1 to 10) of a course's board; the top-records notice follows.
    std::optional<uint32_t> RequestTopRecords(const std::string& course, uint8_t count);
    /// Asks for the kept record at a rank (1 the best), to watch; the record-replay notice follows.
    std::optional<uint32_t> FetchRecord(const std::string& course, uint16_t rank);

    /// Registers a notice target; it must be removed before it is destroyed.
    void AddCallbackTarget(IRoomCallbacks* target);
    void RemoveCallbackTarget(IRoomCallbacks* target);

    /// Sends stream records at the send rate, handles what arrived, then delivers the notices. Called once
    /// per frame with the frame's unscaled duration, so the send rate holds while the game clock is paused.
    void Service(float unscaledDeltaSeconds);
    /// The client's own clock in seconds (sum of Service durations): the time base of stream records.
    double Time() const { return _time; }

private:
    enum class Link
    {
        Disconnected,
        Connecting,
        Handshaking,
        Ready,
        Disconnecting,
    };
    enum class RoomState
    {
        Outside,
        Joining,
        Inside,
        Leaving,
    };
    struct Notice
    {
        std::function<void(IRoomCallbacks&)> deliver;
        std::vector<IRoomCallbacks*> targets;
    };

    void Raise(std::function<void(IRoomCallbacks&)> deliver);
    void DeliverNotices();
    void PollHost();
    void OnHostEvent(const NetHostEvent& event);
    void OnLinkClosed(DisconnectReason reason);
    void Handle(const NetMessage& message);
    void HandleWelcome(const WelcomeMessage& message);
    void HandleRefused(const RefusedMessage& message);
    void HandleJoined(const JoinedMessage& message);
    void HandleJoinFailed(const JoinFailedMessage& message);
    void HandleLeft();
    void HandleObjectCreated(const ObjectCreatedMessage& message);
    void HandleObjectDestroyed(const ObjectDestroyedMessage& message);
    void HandleStream(const StreamMessage& message);
    void HandleRequestRefused(const RequestRefusedMessage& message);
    void HandleRedirect(const RedirectMessage& message);
    void FailRedirect(MessageType asked, const std::string& text);
    void SendControl(const NetMessage& message);
    /// The next request id of a record request, when online; nothing (logged as `what`) otherwise.
    std::optional<uint32_t> NextRecordRequest(const char* what);
    void SendStreamsIfDue();
    void SendStream(NetworkView& view);
    GameObject* CreateNetworked(std::string_view templateName, const Vec3& position, const Quat& rotation,
                                const std::function<void(NetworkView&)>& configure);
    void DestroyAllNetworked();
    NetworkView* FindView(uint32_t viewId);
    void LogInfo(const std::string& text) const;
    void LogDebug(const std::string& text) const;

    Scene& _scene;
    NetSettings _settings;
    NetLogLevel _logLevel = NetLogLevel::Informational;
    std::string _gameVersion;
    bool _syncScene = false;
    bool _offline = false;
    Link _link = Link::Disconnected;
    RoomState _room = RoomState::Outside;
    std::string _region;
    std::string _roomName;
    int _roomMaxPlayers = 0;
    uint16_t _actor = 0;
    DisconnectReason _lastReason = DisconnectReason::None;
    std::string _refusalText;
    /// The room another node holds, joined by name once the connection there is welcomed.
    std::string _redirectRoom;
    /// The request the player made when a redirect was followed: a join is sent on only once.
    std::optional<MessageType> _redirectedRequest;

    std::unique_ptr<NetHost> _host;
    uint32_t _serverSlot = 0;
    uint32_t _serverConnection = 0;
    std::unique_ptr<NetHostEvent> _event;
    std::vector<uint8_t> _sendBuffer;
    uint32_t _lastRecordRequest = 0;

    std::unordered_map<uint32_t, Ref<NetworkView>> _views;
    std::unordered_map<uint32_t, Ref<NetworkView>> _pending;
    std::vector<uint32_t> _abandonedRequests;
    uint32_t _nextRequestId = 1;
    uint32_t _nextOfflineViewId = 1;

    std::vector<IRoomCallbacks*> _targets;
    std::vector<Notice> _notices;
    bool _delivering = false;

    double _time = 0.0;
    double _nextSendTime = 0.0;
};

} // namespace hh
