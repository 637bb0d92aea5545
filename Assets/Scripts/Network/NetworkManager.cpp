#include "Assets/Scripts/Network/NetworkManager.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/RoomClient.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

hh::Ref<NetworkManager> NetworkManager::instance;
std::filesystem::path NetworkManager::prefsFolder;

void NetworkManager::Awake()
{
    // A later manager leaves the registration alone but still configures the client of its scene.
    if (!instance)
    {
        instance = this;
    }
    // The game loads no level after start-up, so surviving level loads asks nothing of the scene.
    _client = &hh::NetSystem::ClientOf(GetScene());
    ConnectionConfig();
}

void NetworkManager::OnEnable()
{
    _client->AddCallbackTarget(this);
}

void NetworkManager::OnDisable()
{
    _client->RemoveCallbackTarget(this);
}

void NetworkManager::OnDestroy()
{
    // Compared first, so that destroying an unregistered manager does not clear the registered
    // one.
    if (instance == this)
    {
        instance = nullptr;
    }
}

void NetworkManager::ConnectionConfig()
{
    _client->SetAutomaticallySyncScene(true);
    _client->SetOfflineMode(true);
    _client->SetLogLevel(logger);
    const hh::Prefs prefs(prefsFolder);
    if (prefs.HasKey("Tutorial") && prefs.GetInt("Tutorial") == 1)
    {
        isTutorialCompleted = true;
    }
}

void NetworkManager::StartGame(Mode mode)
{
    Status("Wait, connecting..");
    // Set before connecting or disconnecting, because LoadGame and OnDisconnected read it to
    // decide how the start continues.
    currentMode = mode;
    if (mode == Mode::RANDOM || mode == Mode::CREATIVE)
    {
        Connect();
    }
    else if (mode == Mode::OFFLINE)
    {
        Offline();
    }
}

void NetworkManager::Offline()
{
    if (_client->IsConnected() && !_client->IsOfflineMode())
    {
        // The offline start goes on in the disconnected notice.
        _client->Disconnect();
        return;
    }
    if (!_client->IsConnected() && !_client->IsOfflineMode())
    {
        // An online start that failed left offline mode off: switching it on again raises the connected
        // notice, which spawns the local player, instead of asking for a networked one outside any room.
        _client->SetOfflineMode(true);
        return;
    }
    if (_client->IsConnected())
    {
        Status("Playing mode = Offline.");
    }
    else
    {
        Status("Error. Can't connect to server. Try again later.");
    }
    LoadGame();
}

void NetworkManager::Connect()
{
    if (!_client->Settings().HasServer())
    {
        // Waiting for a connection that cannot come would leave the player on an empty screen: say why and
        // give the menu back, still offline.
        Status(NoServerText);
        onMainMenu.Invoke(true);
        return;
    }
    _client->SetOfflineMode(false);
    if (_client->IsConnected())
    {
        Status("You are already connected to the game server. v" + gameVersion);
        LoadGame();
        return;
    }
    _client->ConnectUsingSettings();
    _client->SetGameVersion(gameVersion);
}

void NetworkManager::LoadGame()
{
    if (currentMode == Mode::RANDOM)
    {
        _client->JoinRandomRoom();
    }
    else if (currentMode == Mode::CREATIVE)
    {
        // Creative plays in a room of its own, which no random join finds, rather than connecting and then
        // leaving the player with nothing to do.
        CreateRoom(false);
    }
    else if (currentMode == Mode::OFFLINE)
    {
        SpawnPlayer();
    }
}

void NetworkManager::OnConnectedToMaster()
{
    Status("Connected to the game server. v" + gameVersion);
    LoadGame();
}

void NetworkManager::OnJoinRandomFailed(int16_t, const std::string&)
{
    CreateRoom(true);
}

void NetworkManager::CreateRoom(bool visible)
{
    hh::RoomOptions options;
    options.maxPlayers = static_cast<uint8_t>(std::clamp(maxPlayersPerRoom, 1, 20));
    options.isVisible = visible;
    _client->CreateRoom(RandomRoomName(), options);
}

std::string NetworkManager::RandomRoomName() const
{
    // Not the shared generator: scripted runs keep its fixed seed, but two of them joining one server would
    // then ask for the same room name, and the server refuses a second room of a name.
    static hh::Random random{hh::Random::LaunchSeed()};
    const int number = random.Range(100, 1000000);
    const float fraction = random.Range(0.0f, 1.0f);
    return hh::Log::Concat("Room ", number, fraction);
}

void NetworkManager::OnJoinedRoom()
{
    const std::string room = currentMode == Mode::CREATIVE ? "creative" : "random";
    Status("Joined " + room + " room. Region: [" + _client->CurrentRegion() + "]");
    SpawnPlayer();
}

void NetworkManager::OnLeftRoom()
{
    // With NONE, a return to the master server after leaving a room does not make LoadGame join
    // another one; that waits for the next StartGame.
    currentMode = Mode::NONE;
}

void NetworkManager::OnDisconnected(hh::DisconnectReason)
{
    Status("Disconnected from the game server. No internet connection.");
    if (currentMode == Mode::OFFLINE)
    {
        _client->SetOfflineMode(true);
        return;
    }
    // Outside a room game (a course, whose board connects on its own) there is nothing to end.
    if (currentMode == Mode::NONE)
    {
        return;
    }
    ReturnToMenu();
}

void NetworkManager::ReturnToMenu()
{
    // A failed connection, a lost server or a left room leaves no way on but the menu; its status line
    // keeps the text that says what happened.
    for (hh::GameObject* player : GetScene().FindAllWithTag("Player"))
    {
        GetScene().Destroy(*player);
    }
    currentMode = Mode::NONE;
    onMainMenu.Invoke(true);
}

void NetworkManager::TutorialCompleted(bool completed)
{
    isTutorialCompleted = isTutorialCompleted || completed;
}

bool NetworkManager::IsFree(const hh::Vec3& candidate) const
{
    return !hh::PhysicsWorld::Of(GetScene()).CheckSphere(candidate, 0.1f);
}

void NetworkManager::SpawnPlayer()
{
    const size_t index = isTutorialCompleted ? 1 : 0;
    // A missing entry and an empty reference both end as nullptr: with one spawn point and a
    // completed tutorial, index 1 is out of range and nothing is spawned.
    hh::GameObject* point = index < spawnPoint.size() ? spawnPoint[index].Get() : nullptr;
    if (point == nullptr)
    {
        hh::Log::Error("NetworkManager: no spawn point ", index, "; the player cannot be spawned");
        return;
    }
    hh::Random& random = hh::Random::Shared();
    // At least 1, so that the range drawn from below is not empty.
    const int radius = std::clamp(spawnRadius, 1, 30);
    hh::Vec3 candidate;
    bool free = false;
    for (int attempt = 0; attempt < MaxSpawnAttempts && !free; ++attempt)
    {
        const hh::Vec3 p = point->Node().Position();
        // Whole numbers with the upper bound excluded: a radius of 10 gives offsets from -10 to 9.
        const int dx = random.Range(-radius, radius);
        const int dz = random.Range(-radius, radius);
        candidate = {p.x + static_cast<float>(dx), p.y + 1.0f, p.z + static_cast<float>(dz)};
        free = IsFree(candidate);
    }
    if (!free)
    {
        // This fallback is not tested with IsFree, so the player appears here even if the place is
        // occupied.
        candidate = point->Node().Position() + hh::Vec3(0, 1, 0);
        hh::Log::Warning("NetworkManager: no free place found around spawn point ", index, " in ",
                         MaxSpawnAttempts, " tries; spawning above the point itself");
    }
    if (_client->IsOfflineMode())
    {
        localPlayerTemplate.Instantiate(GetScene(), candidate, hh::Quat::Identity());
    }
    else
    {
        _client->Instantiate(localPlayerTemplate.name, candidate, hh::Quat::Identity(), 0, {});
    }
    Status("");
}

void NetworkManager::Status(const std::string& text)
{
    onInfoUpdate.Invoke(text);
}

} // namespace hh
