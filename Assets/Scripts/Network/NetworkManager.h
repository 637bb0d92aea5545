#pragma once

#include "Assets/Scripts/Network/Mode.h"
#include "Engine/Core/Event.h"
#include "Engine/Net/IRoomCallbacks.h"
#include "Engine/Net/NetLogLevel.h"
#include "Engine/Registry/TemplateRef.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hh
{

class RoomClient;

/// Turns the player's choice of a game mode into a spawned local player: offline play or the room service,
/// connecting, joining a random room or creating one, and creating the player near a spawn point. Its
/// progress goes out as status texts through `onInfoUpdate` (the main menu shows them); `onMainMenu` is
/// fired by the HUD to show or hide the menu. It also holds whether the tutorial has been completed, which
/// decides the spawn point.
///
/// A component in the game's level; the first one created registers itself in `instance`. It listens to
/// the room client's notices while it is enabled.
class NetworkManager : public hh::Component, public hh::IRoomCallbacks
{
public:
    using OnInfoUpdate = hh::Event<std::string>;
    using OnMainMenu = hh::Event<bool>;

    /// The registered manager; empty until one is created and again once it is gone.
    static hh::Ref<NetworkManager> instance;
    /// Folder of the preferences read at creation and written by the tutorial; empty keeps them in memory,
    /// starting from the defaults. The game sets it to the user's data folder or `--data-dir`, a scripted run
    /// (`sim`, `replay`) leaves it empty unless given `--data-dir`, and tests set a folder of their own.
    static std::filesystem::path prefsFolder;
    /// Candidates the free-space check may reject before the player is placed at the spawn point itself
    /// (one unit above it), with a warning: a bound, so that a spawn point buried in geometry cannot hang
    /// the game.
    static constexpr int MaxSpawnAttempts = 100;
    /// The status of an online start when the room client has no server set.
    static constexpr const char* NoServerText = "Online play needs a game server, and none is set.";

    std::string gameVersion = "0.01b";
    hh::NetLogLevel logger = hh::NetLogLevel::Informational;
    hh::TemplateRef localPlayerTemplate;
    /// Entry 0 while the tutorial has not been completed, entry 1 once it has.
    std::vector<hh::Ref<hh::GameObject>> spawnPoint;
    /// Bound of the whole-metre offset drawn on x and z around the spawn point (1 to 30).
    int spawnRadius = 10;
    /// Player limit of a room this client creates (1 to 20).
    int maxPlayersPerRoom = 15;
    OnInfoUpdate onInfoUpdate;
    OnMainMenu onMainMenu;
    Mode currentMode = Mode::OFFLINE;
    bool isTutorialCompleted = false;

    /// Starts a game in the mode: offline play, a random room, or only the connection (creative).
    void StartGame(Mode mode);
    /// Creates the local player near the spawn point: locally offline, through the room client online.
    void SpawnPlayer();
    /// Marks the tutorial completed (it never goes back); later spawns use spawn point 1.
    void TutorialCompleted(bool completed);

    void ConnectionConfig();
    void Offline();
    void Connect();
    void LoadGame();

    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(int16_t returnCode, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnDisconnected(hh::DisconnectReason cause) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Status(const std::string& text);
    std::string RandomRoomName() const;
    void CreateRoom(bool visible);
    /// An online game that cannot go on: its player goes and the menu comes back, with the status kept.
    void ReturnToMenu();
    bool IsFree(const hh::Vec3& candidate) const;

    hh::RoomClient* _client = nullptr;
};

} // namespace hh
