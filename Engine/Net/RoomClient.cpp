/*
 * Keeps a scene in step with a room on a server: it connects, joins, creates and destroys
 * networked objects and exchanges their stream records. Service drives it once a frame, sending
 * due streams, handling host events and then delivering notices. The link moves from Connecting
 * through Handshaking to Ready, and the room from Outside through Joining to Inside. Our own new
 * objects wait in _pending under their request id until the server names their view id, then move
 * to _views. Handlers only queue room callbacks with Raise; DeliverNotices calls them. Offline
 * mode raises the same notices without a server.
 */
#include "Engine/Net/RoomClient.h"

#include "Engine/Core/Log.h"
#include "Engine/Net/ByteWriter.h"
#include "Engine/Net/NetHost.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Net/StreamRecord.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{
namespace
{

constexpr NetHost::Limits ClientLimits{1, NetProtocol::HostPacketLimit, NetProtocol::HostWaitingDataLimit};

} // namespace

RoomClient::RoomClient(Scene& scene) : _scene(scene), _event(std::make_unique<NetHostEvent>())
{
    // The region asked for stands until a welcome names the server's own.
    _region = _settings.region;
}

RoomClient::~RoomClient()
{
    // Tell the server at once, so our objects go for everybody now rather than after the timeout.
    if (_host && _link != Link::Disconnected)
    {
        _host->DisconnectNow({_serverSlot, _serverConnection},
                             static_cast<uint32_t>(DisconnectReason::ClientRequest));
    }
}

// Silent at ErrorsOnly. Errors go straight to Log::Error, so the level does not hide them.
void RoomClient::LogInfo(const std::string& text) const
{
    if (_logLevel != NetLogLevel::ErrorsOnly)
    {
        Log::Info("Net: ", text);
    }
}

void RoomClient::LogDebug(const std::string& text) const
{
    if (_logLevel == NetLogLevel::Full)
    {
        Log::Debug("Net: ", text);
    }
}

// Offline counts as connected, so the room calls need one check for both modes. Online, an open
// transport is not enough: the server's welcome must have arrived.
bool RoomClient::IsConnected() const
{
    return _offline || _link == Link::Ready;
}

bool RoomClient::IsInRoom() const
{
    return _room == RoomState::Inside;
}

// Switching on raises OnConnectedToMaster, as a welcome does, so the game follows the same path.
// Switching off clears the room and its objects but raises nothing; Disconnect adds the notice
// when it is the one that ends offline mode.
void RoomClient::SetOfflineMode(bool on)
{
    if (on == _offline)
    {
        return;
    }
    if (on && _link != Link::Disconnected)
    {
        Log::Error("Net: offline mode cannot come on while connected to a server; disconnect first");
        return;
    }
    if (!on)
    {
        DestroyAllNetworked();
        _offline = false;
        _room = RoomState::Outside;
        _roomName.clear();
        _roomMaxPlayers = 0;
        _actor = 0;
        return;
    }
    _offline = true;
    _region = "offline";
    LogInfo("offline mode on");
    Raise([](IRoomCallbacks& target) { target.OnConnectedToMaster(); });
}

// Only starts the attempt: true means it is under way. The outcome comes through later Service
// calls, as OnConnectedToMaster or OnDisconnected.
bool RoomClient::ConnectUsingSettings()
{
    if (_offline)
    {
        Log::Error("Net: cannot connect while offline mode is on");
        return false;
    }
    if (_link != Link::Disconnected)
    {
        Log::Error("Net: already connected or connecting");
        return false;
    }
    std::string error;
    if (!_host)
    {
        _host = NetHost::Client(ClientLimits, error);
    }
    std::optional<NetPeerId> server;
    if (_host)
    {
        server = _host->Connect(_settings.host, _settings.port, _settings.connectTimeoutMs, error);
    }
    // A refusal left from an earlier connection would make OnLinkClosed log it again for an
    // unrelated close.
    _refusalText.clear();
    _region = _settings.region;
    // Empty both when the host could not be made and when the attempt could not start. The notice
    // is raised besides the false result, so a game that waits for OnDisconnected hears of it too.
    if (!server)
    {
        Log::Error("Net: cannot connect to ", _settings.host, ":", _settings.port, ": ", error);
        _lastReason = DisconnectReason::Timeout;
        Raise([](IRoomCallbacks& target) { target.OnDisconnected(DisconnectReason::Timeout); });
        return false;
    }
    // Slot and connection together name the current connection; OnHostEvent ignores events that do
    // not match both.
    _serverSlot = server->slot;
    _serverConnection = server->connection;
    _link = Link::Connecting;
    LogInfo("connecting to " + _settings.host + ":" + std::to_string(_settings.port));
    return true;
}

// Online this only asks for the close: the room and its objects stay until the host reports the
// end and OnLinkClosed clears them. Offline everything goes at once. A second call while closing
// does nothing.
void RoomClient::Disconnect()
{
    if (_offline)
    {
        SetOfflineMode(false);
        _lastReason = DisconnectReason::ClientRequest;
        Raise([](IRoomCallbacks& target) { target.OnDisconnected(DisconnectReason::ClientRequest); });
        return;
    }
    if (_link == Link::Disconnected || _link == Link::Disconnecting)
    {
        return;
    }
    _link = Link::Disconnecting;
    _host->DisconnectLater({_serverSlot, _serverConnection},
                           static_cast<uint32_t>(DisconnectReason::ClientRequest));
}

// True means the request was sent; the answer arrives as OnJoinedRoom or OnJoinRandomFailed.
// Offline the room is entered at once as player 1, but the notice still waits for the next
// delivery.
bool RoomClient::JoinRandomRoom()
{
    if (_room != RoomState::Outside || !IsConnected())
    {
        Log::Error("Net: joining a random room needs a connection and no room");
        return false;
    }
    if (_offline)
    {
        _room = RoomState::Inside;
        _roomName = "offline room";
        _actor = 1;
        Raise([](IRoomCallbacks& target) { target.OnJoinedRoom(); });
        return true;
    }
    // Set before sending, so a second room request is turned away until this one is answered.
    _room = RoomState::Joining;
    SendControl(JoinRandomMessage{});
    return true;
}

// Works as JoinRandomRoom does, but a failure comes back as OnCreateRoomFailed. Offline no server
// checks the name or the player limit; they are just stored.
bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options)
{
    if (_room != RoomState::Outside || !IsConnected())
    {
        Log::Error("Net: creating a room needs a connection and no room");
        return false;
    }
    if (_offline)
    {
        _room = RoomState::Inside;
        _roomName = name;
        _roomMaxPlayers = options.maxPlayers;
        _actor = 1;
        Raise([](IRoomCallbacks& target) { target.OnJoinedRoom(); });
        return true;
    }
    _room = RoomState::Joining;
    SendControl(CreateRoomMessage{name, options.maxPlayers, options.isVisible});
    return true;
}

// Also allowed while a join is still unanswered. Online the state stays at Leaving until the
// server's LeftMessage; offline HandleLeft runs directly.
bool RoomClient::LeaveRoom(bool becomeInactive)
{
    if (_room != RoomState::Inside && _room != RoomState::Joining)
    {
        Log::Error("Net: not in a room");
        return false;
    }
    if (_offline)
    {
        HandleLeft();
        return true;
    }
    _room = RoomState::Leaving;
    SendControl(LeaveRoomMessage{becomeInactive});
    return true;
}

// Creates the object here at once, without waiting for the server. The answer later gives it a
// view id in HandleObjectCreated, or removes it again in HandleRequestRefused. Offline no room is
// needed. Returns null outside a room, for a name or data over the limits and for an unknown
// template.
GameObject* RoomClient::Instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                                    uint8_t group, std::vector<uint8_t> data)
{
    if (!_offline && _room != RoomState::Inside)
    {
        Log::Error("Net: cannot create '", templateName, "' outside a room");
        return nullptr;
    }
    if (data.size() > NetProtocol::MaxInstantiationDataBytes ||
        templateName.size() > NetProtocol::MaxNameBytes)
    {
        Log::Error("Net: cannot create '", templateName, "': name or instantiation data too long");
        return nullptr;
    }
    // The id ties the server's answer to this object. HandleObjectCreated reads 0 as "no request
    // of ours", which is why offline objects, which send none, carry it.
    const uint32_t requestId = _offline ? 0 : _nextRequestId++;
    GameObject* object = CreateNetworked(templateName, position, rotation,
                                         [&](NetworkView& view)
                                         {
                                             view._isMine = true;
                                             view._ownerActor = _actor;
                                             view._group = group;
                                             // Copied rather than moved, because the message sent
                                             // below still needs the data.
                                             view._instantiationData = data;
                                             view._requestId = requestId;
                                             view._viewId = _offline ? _nextOfflineViewId++ : 0;
                                         });
    if (object == nullptr)
    {
        return nullptr;
    }
    auto* view = object->GetComponent<NetworkView>();
    if (_offline)
    {
        _views[view->ViewId()] = view;
        return object;
    }
    // While it waits here the object sends no stream, since SendStreamsIfDue walks only _views.
    _pending[requestId] = view;
    SendControl(InstantiateMessage{requestId,
                                   {std::string(templateName), position, rotation, group, std::move(data)}});
    return object;
}

// Only the owner may destroy. The object goes here at once, and the server is told by view id, or
// later if it has not named one yet.
bool RoomClient::Destroy(NetworkView& view)
{
    if (!view.IsMine())
    {
        Log::Error("Net: cannot destroy '", view.GetGameObject().Name(), "': it belongs to player ",
                   view.OwnerActor());
        return false;
    }
    if (view.ViewId() == 0)
    {
        // Not confirmed yet: the server's answer will name the id, and we destroy it then.
        _abandonedRequests.push_back(view._requestId);
        _pending.erase(view._requestId);
    }
    else
    {
        _views.erase(view.ViewId());
        if (!_offline)
        {
            SendControl(DestroyMessage{view.ViewId()});
        }
    }
    _scene.Destroy(view.GetGameObject());
    return true;
}

// A target is registered once however often it is added, so it gets each notice once. The pointer
// is not owned: remove the target before it dies.
void RoomClient::AddCallbackTarget(IRoomCallbacks* target)
{
    if (std::find(_targets.begin(), _targets.end(), target) == _targets.end())
    {
        _targets.push_back(target);
    }
}

void RoomClient::RemoveCallbackTarget(IRoomCallbacks* target)
{
    std::erase(_targets, target);
}

void RoomClient::Raise(std::function<void(IRoomCallbacks&)> deliver)
{
    // A notice goes to the targets registered when it was raised: one that registers afterwards (the game's
    // manager right after switching offline mode on at start-up) does not receive it.
    _notices.push_back({std::move(deliver), _targets});
}

void RoomClient::DeliverNotices()
{
    // A callback that leads back here returns at once; the loop already running delivers what it
    // raised.
    if (_delivering)
    {
        return;
    }
    _delivering = true;
    // Goes by index and reads the size again each turn, because callbacks may raise more. If
    // OnConnectedToMaster at index 0 joins a room offline, OnJoinedRoom lands at index 1 and is
    // delivered in this same pass.
    for (size_t index = 0; index < _notices.size(); ++index)
    {
        // A copy, since a callback that raises a notice can reallocate the vector under a
        // reference.
        const Notice notice = _notices[index];
        for (IRoomCallbacks* target : notice.targets)
        {
            // A target may have been removed since the notice was raised, even by a callback
            // earlier in this pass; its pointer may no longer be valid.
            if (std::find(_targets.begin(), _targets.end(), target) != _targets.end())
            {
                notice.deliver(*target);
            }
        }
    }
    _notices.clear();
    _delivering = false;
}

// The order matters: streams are queued before PollHost, whose closing flush then covers them, and
// notices go last, so what the poll raised reaches the game in the same frame. Without a host, as
// in a purely offline game, only the notices are left to do.
void RoomClient::Service(float unscaledDeltaSeconds)
{
    // A negative step counts as zero, so the clock behind the send times never runs backwards.
    _time += std::max(0.0f, unscaledDeltaSeconds);
    if (_host)
    {
        SendStreamsIfDue();
        PollHost();
    }
    DeliverNotices();
}

void RoomClient::PollHost()
{
    // Bounded, so a flood from the network cannot keep a frame from ending.
    for (int handled = 0; handled < 4096 && _host && _host->Service(*_event, 0); ++handled)
    {
        OnHostEvent(*_event);
    }
    if (_host)
    {
        _host->Flush();
    }
}

void RoomClient::OnHostEvent(const NetHostEvent& event)
{
    // A late event of an earlier connection would otherwise close the present link or reach its
    // handlers.
    if (event.peer.slot != _serverSlot || event.peer.connection != _serverConnection)
    {
        return;
    }
    switch (event.kind)
    {
    case NetHostEvent::Kind::Connected:
        // The transport is open but the link is not usable yet: the hello goes out now, and
        // HandleWelcome moves on to Ready. The silence limit takes over from the connect limit
        // here.
        _link = Link::Handshaking;
        _host->SetTimeout(event.peer, _settings.timeoutMs);
        SendControl(HelloMessage{NetProtocol::Version, _settings.appId, _gameVersion});
        break;
    case NetHostEvent::Kind::Received:
    {
        const DecodedMessage decoded = DecodeMessage(event.bytes);
        // A message that does not decode is dropped alone; the connection goes on.
        if (!decoded.message)
        {
            Log::Error("Net: dropped a message from the server: ", decoded.error);
            break;
        }
        Handle(*decoded.message);
        break;
    }
    case NetHostEvent::Kind::Disconnected:
    {
        DisconnectReason reason =
            event.timedOut ? DisconnectReason::Timeout : DisconnectReasonFromWire(event.data);
        // A refusal comes as a message before the close and leaves its reason in _lastReason. If
        // the close itself carries no reason, that one is reported.
        if (_lastReason != DisconnectReason::None && reason == DisconnectReason::None)
        {
            reason = _lastReason;
        }
        OnLinkClosed(reason);
        break;
    }
    case NetHostEvent::Kind::None:
        break;
    }
}

// The common end of a link, also used when a redirect cannot reach its node: room, redirect and
// objects are cleared before OnDisconnected is raised.
void RoomClient::OnLinkClosed(DisconnectReason reason)
{
    // Read before _link is overwritten. A close we asked for is reported as ClientRequest even if
    // it ended by a timeout.
    const bool wasRequested = _link == Link::Disconnecting;
    _link = Link::Disconnected;
    _redirectRoom.clear();
    _redirectedRequest.reset();
    _room = RoomState::Outside;
    _roomName.clear();
    _roomMaxPlayers = 0;
    _actor = 0;
    DestroyAllNetworked();
    _lastReason = wasRequested ? DisconnectReason::ClientRequest : reason;
    if (_refusalText.empty())
    {
        LogInfo("disconnected: " + std::string(Describe(_lastReason)));
    }
    else
    {
        Log::Error("Net: the server refused the connection: ", _refusalText);
    }
    // The notice runs later, when _lastReason may have changed, so it carries its own copy.
    const DisconnectReason cause = _lastReason;
    Raise([cause](IRoomCallbacks& target) { target.OnDisconnected(cause); });
}

// Picks the handler by the type the variant holds. Record answers touch no state here and go
// straight to the game; their notices capture the message by value, because the decoded one is
// gone by the time they are delivered. A batch is handled as its streams one after another.
void RoomClient::Handle(const NetMessage& message)
{
    std::visit(
        [this](const auto& typed)
        {
            using T = std::decay_t<decltype(typed)>;
            if constexpr (std::is_same_v<T, WelcomeMessage>)
                HandleWelcome(typed);
            else if constexpr (std::is_same_v<T, RefusedMessage>)
                HandleRefused(typed);
            else if constexpr (std::is_same_v<T, JoinedMessage>)
                HandleJoined(typed);
            else if constexpr (std::is_same_v<T, JoinFailedMessage>)
                HandleJoinFailed(typed);
            else if constexpr (std::is_same_v<T, LeftMessage>)
                HandleLeft();
            else if constexpr (std::is_same_v<T, ObjectCreatedMessage>)
                HandleObjectCreated(typed);
            else if constexpr (std::is_same_v<T, ObjectDestroyedMessage>)
                HandleObjectDestroyed(typed);
            else if constexpr (std::is_same_v<T, StreamMessage>)
                HandleStream(typed);
            else if constexpr (std::is_same_v<T, StreamBatchMessage>)
                for (const StreamMessage& stream : typed.streams)
                    HandleStream(stream);
            else if constexpr (std::is_same_v<T, RequestRefusedMessage>)
                HandleRequestRefused(typed);
            else if constexpr (std::is_same_v<T, RecordVerdictMessage>)
                Raise([typed](IRoomCallbacks& target) { target.OnRecordVerdict(typed); });
            else if constexpr (std::is_same_v<T, TopRecordsMessage>)
                Raise([typed](IRoomCallbacks& target) { target.OnTopRecords(typed); });
            else if constexpr (std::is_same_v<T, RecordReplayMessage>)
                Raise([typed](IRoomCallbacks& target) { target.OnRecordReplay(typed); });
            else if constexpr (std::is_same_v<T, RedirectMessage>)
                HandleRedirect(typed);
            else
                Log::Error("Net: the server sent a request message; ignored");
        },
        message);
}

void RoomClient::HandleWelcome(const WelcomeMessage& message)
{
    // Counts only as the answer to our hello; at another stage it is ignored.
    if (_link != Link::Handshaking)
    {
        return;
    }
    _link = Link::Ready;
    _region = message.region;
    // Without this, the reason of an earlier loss could be reported for a later close that carries
    // none.
    _lastReason = DisconnectReason::None;
    // After a redirect _room is still Joining, so HandleJoined takes the node's answer as the
    // answer to the game's first request.
    if (!_redirectRoom.empty())
    {
        // The player is connected already: only the join goes on, at the node that holds the room.
        LogInfo("joining room '" + _redirectRoom + "' at its node, region " + _region);
        SendControl(JoinRoomMessage{_redirectRoom});
        _redirectRoom.clear();
        return;
    }
    LogInfo("connected, region " + _region);
    Raise([](IRoomCallbacks& target) { target.OnConnectedToMaster(); });
}

// Only stores the refusal. When the connection closes, OnLinkClosed logs the text, and the reason
// serves if the close has none.
void RoomClient::HandleRefused(const RefusedMessage& message)
{
    _refusalText = message.text;
    _lastReason = message.reason;
}

void RoomClient::HandleJoined(const JoinedMessage& message)
{
    // If the player has called LeaveRoom meanwhile, the state is Leaving and this late answer must
    // not put them back inside.
    if (_room != RoomState::Joining)
    {
        return;
    }
    _room = RoomState::Inside;
    // This join is finished, so the next one may be redirected again.
    _redirectedRequest.reset();
    _roomName = message.roomName;
    _roomMaxPlayers = message.maxPlayers;
    _actor = message.actorNumber;
    LogInfo("joined room '" + _roomName + "' as player " + std::to_string(_actor));
    Raise([](IRoomCallbacks& target) { target.OnJoinedRoom(); });
}

void RoomClient::HandleJoinFailed(const JoinFailedMessage& message)
{
    _room = RoomState::Outside;
    LogInfo("room request failed (" + std::to_string(message.code) + "): " + message.text);
    const int16_t code = message.code;
    const std::string text = message.text;
    // After a redirect the node answers a JoinRoomMessage the game never asked for. The stored
    // request picks the callback the game waits for, so a redirected random join still ends in
    // OnJoinRandomFailed.
    const MessageType request = _redirectedRequest.value_or(message.request);
    _redirectedRequest.reset();
    if (request == MessageType::JoinRandom)
    {
        Raise([code, text](IRoomCallbacks& target) { target.OnJoinRandomFailed(code, text); });
    }
    else
    {
        Raise([code, text](IRoomCallbacks& target) { target.OnCreateRoomFailed(code, text); });
    }
}

// Ends the room both for the server's LeftMessage and for leaving offline. The link stays as it
// is, so another room can be joined.
void RoomClient::HandleLeft()
{
    _room = RoomState::Outside;
    _roomName.clear();
    _roomMaxPlayers = 0;
    _actor = 0;
    DestroyAllNetworked();
    LogInfo("left the room");
    Raise([](IRoomCallbacks& target) { target.OnLeftRoom(); });
}

// Sorts the object into one of three cases: ours but destroyed before the answer, ours and waiting
// in _pending, or new to this client and created now.
void RoomClient::HandleObjectCreated(const ObjectCreatedMessage& message)
{
    if (_room != RoomState::Inside)
    {
        return;
    }
    const SpawnedObject& spawned = message.object;
    const auto abandoned = std::find(_abandonedRequests.begin(), _abandonedRequests.end(), message.requestId);
    // The local object is long gone, but only now is its id known. If request 7 was destroyed
    // early and the answer names view 42, a DestroyMessage for 42 goes out and 7 is forgotten.
    if (message.requestId != 0 && abandoned != _abandonedRequests.end())
    {
        _abandonedRequests.erase(abandoned);
        SendControl(DestroyMessage{spawned.viewId});
        return;
    }
    // Instantiate made this object already, so it only takes the server's id and owner. Once in
    // _views it begins to send its stream.
    if (const auto pending = _pending.find(message.requestId);
        message.requestId != 0 && pending != _pending.end())
    {
        if (NetworkView* view = pending->second.Get())
        {
            view->_viewId = spawned.viewId;
            view->_ownerActor = spawned.ownerActor;
            _views[spawned.viewId] = view;
        }
        _pending.erase(pending);
        return;
    }
    // _isMine keeps its default of false, so this object reads streams and sends none.
    GameObject* object =
        CreateNetworked(spawned.spawn.templateName, spawned.spawn.position, spawned.spawn.rotation,
                        [&spawned](NetworkView& view)
                        {
                            view._viewId = spawned.viewId;
                            view._ownerActor = spawned.ownerActor;
                            view._group = spawned.spawn.group;
                            view._instantiationData = spawned.spawn.data;
                        });
    if (object != nullptr)
    {
        _views[spawned.viewId] = object->GetComponent<NetworkView>();
    }
}

void RoomClient::HandleObjectDestroyed(const ObjectDestroyedMessage& message)
{
    // An unknown id is normal: Destroy takes our own objects out of _views at once, so a notice
    // about one of them finds nothing.
    const auto found = _views.find(message.viewId);
    if (found == _views.end())
    {
        return;
    }
    if (NetworkView* view = found->second.Get())
    {
        _scene.Destroy(view->GetGameObject());
    }
    _views.erase(found);
}

void RoomClient::HandleStream(const StreamMessage& message)
{
    NetworkView* view = FindView(message.viewId);
    // Drops records for unknown views, for our own objects, and old or repeated ones. After 5,
    // record 8 is taken, and 6 and 7 arriving later are ignored, so an object never steps back to
    // an older state.
    if (view == nullptr || view->IsMine() || message.sequence <= view->_lastSequence)
    {
        return;
    }
    // Noted before decoding, so a record that turns out malformed still uses up its number.
    view->_lastSequence = message.sequence;
    std::vector<StreamRecord::Section> sections;
    if (!StreamRecord::Decode(message.record, sections))
    {
        return;
    }
    // Sections carry no component names: they are matched by position, which works because both
    // sides list the components in hierarchy order.
    const std::vector<INetObservable*> observables = view->Observables();
    if (observables.size() != sections.size())
    {
        LogDebug("record of view " + std::to_string(message.viewId) + " has " +
                 std::to_string(sections.size()) + " sections for " + std::to_string(observables.size()) +
                 " components");
    }
    // The time is this client's own clock at reading, not the sender's.
    const NetSerializeInfo info{view->OwnerActor(), _time};
    // On a mismatch only the common front part is read: with 2 sections for 3 components, the
    // third is not called.
    for (size_t index = 0; index < std::min(observables.size(), sections.size()); ++index)
    {
        SyncStream stream = SyncStream::ForReading(std::move(sections[index]));
        observables[index]->OnNetSerialize(stream, info);
    }
}

void RoomClient::HandleRequestRefused(const RequestRefusedMessage& message)
{
    Log::Error("Net: the server refused a request: ", message.text);
    // Only a refused creation leaves something to undo: the object Instantiate made in advance.
    // For it the subject is our request id. Other refusals are just logged.
    if (message.request != MessageType::Instantiate)
    {
        return;
    }
    if (const auto pending = _pending.find(message.subject); pending != _pending.end())
    {
        if (NetworkView* view = pending->second.Get())
        {
            _scene.Destroy(view->GetGameObject());
        }
        _pending.erase(pending);
    }
}

// Hands out the id for the next record request. Such requests need a real server but no room, so
// IsConnected, which is true offline, would not do as the check.
std::optional<uint32_t> RoomClient::NextRecordRequest(const char* what)
{
    if (_offline || _link != Link::Ready)
    {
        LogInfo(std::string(what) + " needs a connection to a server; nothing sent");
        return std::nullopt;
    }
    return ++_lastRecordRequest;
}

// The sizes are checked before an id is taken. The result is the id sent with the record, or
// nothing if nothing was sent; the server's verdict arrives later as OnRecordVerdict.
std::optional<uint32_t> RoomClient::SubmitRecord(const std::string& playerName, const std::string& record)
{
    if (record.size() > NetProtocol::MaxRecordBytes || playerName.empty() ||
        playerName.size() > NetProtocol::MaxNameBytes)
    {
        Log::Error("Net: a course record of ", record.size(), " bytes (at most ", NetProtocol::MaxRecordBytes,
                   ") under a name of ", playerName.size(), " (1 to ", NetProtocol::MaxNameBytes,
                   ") cannot be sent");
        return std::nullopt;
    }
    const std::optional<uint32_t> request = NextRecordRequest("submitting a course record");
    if (request)
    {
        SendControl(SubmitRecordMessage{*request, playerName, {record.begin(), record.end()}});
    }
    return request;
}

std::optional<uint32_t> RoomClient::RequestTopRecords(const std::string& course, uint8_t count)
{
    const std::optional<uint32_t> request = NextRecordRequest("asking for a course's records");
    if (request)
    {
        // The count is brought into range rather than refused: 0 asks for one record, and too many
        // for the maximum.
        SendControl(TopRecordsRequestMessage{*request, course,
                                             std::clamp<uint8_t>(count, 1, NetProtocol::MaxTopRecords)});
    }
    return request;
}

// Ranks count from 1: rank 0 sends nothing and gives no id.
std::optional<uint32_t> RoomClient::FetchRecord(const std::string& course, uint16_t rank)
{
    const std::optional<uint32_t> request = NextRecordRequest("fetching a course record");
    if (request && rank > 0)
    {
        SendControl(FetchRecordMessage{*request, course, rank});
    }
    return rank > 0 ? request : std::nullopt;
}

// Moves an unanswered join to the node that holds the room. The current connection is swapped for
// one to that node, the hello and welcome run again, and HandleWelcome then sends the join. The
// game sees only the final result.
void RoomClient::HandleRedirect(const RedirectMessage& message)
{
    if (_room != RoomState::Joining)
    {
        return;
    }
    // One redirect for each join, or nodes that point at each other could send the client round
    // without end.
    if (_redirectedRequest)
    {
        FailRedirect(message.request, "room '" + message.roomName + "' moved on again");
        return;
    }
#if defined(__EMSCRIPTEN__)
    // A page in a browser cannot open plain sockets, so it needs the node's WebSocket port.
    const uint16_t port = message.webSocketPort;
#else
    const uint16_t port = message.port;
#endif
    // Checked before the old connection is dropped, so in this case only the join fails and the
    // player stays connected.
    if (port == 0)
    {
        FailRedirect(message.request,
                     "the node of room '" + message.roomName + "' takes no connections of ours");
        return;
    }
    // The browser holds one socket at a time: the old connection goes first, and its close event no longer
    // matches the server's slot, so it goes unnoticed.
    _host->DisconnectNow({_serverSlot, _serverConnection},
                         static_cast<uint32_t>(DisconnectReason::ClientRequest));
    std::string error;
    const std::optional<NetPeerId> node =
        _host->Connect(message.host, port, _settings.connectTimeoutMs, error);
    // The old connection is already gone, so there is nothing to fall back to: this counts as a
    // lost link, not just a failed join.
    if (!node)
    {
        Log::Error("Net: cannot reach the node of room '", message.roomName, "' at ", message.host, ":", port,
                   ": ", error);
        OnLinkClosed(DisconnectReason::Timeout);
        return;
    }
    LogInfo("room '" + message.roomName + "' is at " + message.host + ":" + std::to_string(port) +
            "; going there");
    // From here on, events are matched against the node's connection. _room is left at Joining,
    // which HandleJoined requires.
    _serverSlot = node->slot;
    _serverConnection = node->connection;
    _link = Link::Connecting;
    _redirectRoom = message.roomName;
    // The request the game made, kept so that a failure at the node reaches the right callback.
    _redirectedRequest = message.request;
}

// Ends the join as if the server had refused it. The code follows the game's first request: a
// random join gets NoOpenRoom, anything else RoomNotFound.
void RoomClient::FailRedirect(MessageType asked, const std::string& text)
{
    const MessageType request = _redirectedRequest.value_or(asked);
    HandleJoinFailed(JoinFailedMessage{request,
                                       static_cast<int16_t>(request == MessageType::JoinRandom
                                                                ? JoinFailure::NoOpenRoom
                                                                : JoinFailure::RoomNotFound),
                                       text});
}

// Control messages have a channel of their own, apart from the stream records, though both are
// built in the same _sendBuffer.
void RoomClient::SendControl(const NetMessage& message)
{
    if (!_host)
    {
        return;
    }
    EncodeMessage(message, _sendBuffer);
    _host->Send({_serverSlot, _serverConnection}, NetProtocol::ControlChannel, _sendBuffer);
}

void RoomClient::SendStreamsIfDue()
{
    if (_room != RoomState::Inside || _time < _nextSendTime)
    {
        return;
    }
    // The clamp also keeps a rate of 0 from dividing by zero. At 20 a second the interval is 0.05
    // s: due at 1.00 and run at 1.01, the next send is at 1.05; run at 1.30 after a long frame, it
    // is at 1.30, so the missed sends are skipped.
    const double interval = 1.0 / std::clamp(_settings.sendRate, 1, 60);
    // Catching up after a long frame would send a burst of identical records; one is enough.
    _nextSendTime = std::max(_nextSendTime + interval, _time);
    for (auto entry = _views.begin(); entry != _views.end();)
    {
        NetworkView* view = entry->second.Get();
        // The object was destroyed some other way than through Destroy here. Its entry is dropped
        // now, and erase returns the next one, so the loop must not advance again.
        if (view == nullptr)
        {
            entry = _views.erase(entry);
            continue;
        }
        if (view->IsMine())
        {
            SendStream(*view);
        }
        ++entry;
    }
}

// Builds one record from the object's components and sends it. Each component gets a section, even
// if it writes nothing, because HandleStream matches sections by position.
void RoomClient::SendStream(NetworkView& view)
{
    const std::vector<INetObservable*> observables = view.Observables();
    if (observables.empty())
    {
        return;
    }
    std::vector<StreamRecord::Section> sections;
    sections.reserve(observables.size());
    const NetSerializeInfo info{view.OwnerActor(), _time};
    for (INetObservable* observable : observables)
    {
        SyncStream stream = SyncStream::ForWriting();
        observable->OnNetSerialize(stream, info);
        sections.push_back(stream.Values());
    }
    _sendBuffer.clear();
    ByteWriter writer(_sendBuffer);
    // The record's header takes 9 bytes: one for the type, four for the view id and four for the
    // sequence.
    writer.U8(static_cast<uint8_t>(MessageType::Stream));
    writer.U32(view.ViewId());
    // Numbers start at 1, so the first record passes the receiver's check against its initial 0.
    writer.U32(view._nextSequence++);
    StreamRecord::Encode(writer, sections);
    // The number is used up although nothing is sent. The gap does no harm, since the receiver
    // asks only for rising numbers.
    if (_sendBuffer.size() > NetProtocol::MaxMessageBytes)
    {
        Log::Error("Net: the record of '", view.GetGameObject().Name(),
                   "' is over the message limit; not sent");
        return;
    }
    _host->Send({_serverSlot, _serverConnection}, NetProtocol::StreamChannel, _sendBuffer);
}

GameObject* RoomClient::CreateNetworked(std::string_view templateName, const Vec3& position,
                                        const Quat& rotation,
                                        const std::function<void(NetworkView&)>& configure)
{
    // Checked first, because the object Instantiate returns is used below without a null check.
    if (!_scene.HasTemplate(templateName))
    {
        Log::Error("Net: no template named '", templateName, "' is registered");
        return nullptr;
    }
    // The view is filled in before the template's components wake, so they can read its ownership then.
    Scene::ConstructionScope scope(_scene);
    GameObject* object = _scene.Instantiate(templateName, position, rotation);
    auto* view = object->GetComponent<NetworkView>();
    // A template need not bring a view of its own; one is added here, while the scope still holds
    // back the waking.
    if (view == nullptr)
    {
        view = &object->AddComponent<NetworkView>();
    }
    view->_templateName = std::string(templateName);
    configure(*view);
    return object;
}

// Removes the objects of all players, including ours that still wait for an id, and sends nothing
// to the server. An empty handle means the object is gone already.
void RoomClient::DestroyAllNetworked()
{
    for (auto& [id, view] : _views)
    {
        if (NetworkView* live = view.Get())
        {
            _scene.Destroy(live->GetGameObject());
        }
    }
    for (auto& [id, view] : _pending)
    {
        if (NetworkView* live = view.Get())
        {
            _scene.Destroy(live->GetGameObject());
        }
    }
    _views.clear();
    _pending.clear();
    // The old request ids have no use once the room has ended.
    _abandonedRequests.clear();
}

// Null both for an unknown id and for an object already destroyed, so callers need one check.
NetworkView* RoomClient::FindView(uint32_t viewId)
{
    const auto found = _views.find(viewId);
    return found == _views.end() ? nullptr : found->second.Get();
}

} // namespace hh
