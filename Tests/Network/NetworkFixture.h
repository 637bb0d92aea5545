#pragma once

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold-server/RoomServer.h"
#include "Assets/Scripts/GameRegistration.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/Network/NetworkPlayerSetup.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Net/NetSystem.h"
#include "Engine/Net/NetworkView.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Prefs.h"
#include "Tests/Support/Stepping.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hh::networktest
{

// Built on the first call and shared by all games in the process. The components must be
// registered before a level that uses them is loaded.
inline const ComponentRegistry& GameRegistry()
{
    static const auto registry = []
    {
        auto built = std::make_unique<ComponentRegistry>();
        RegisterPhysicsComponents(*built);
        RegisterAnimationComponents(*built);
        RegisterInputComponents(*built);
        RegisterGameComponents(*built);
        return built;
    }();
    return *registry;
}

/// One game: the headless runner with the test level, its network manager, and the status texts it showed.
class GameInstance
{
public:
    explicit GameInstance(uint16_t port) : runner(GameRegistry())
    {
        const LoadResult loaded =
            runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Tests/Network/Data/NetLevel.json");
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
        manager = runner.GetScene().Find("Network Manager")->GetComponent<NetworkManager>();
        manager->onInfoUpdate.Add(this, 1, [this](std::string text) { statuses.push_back(std::move(text)); });
        manager->onMainMenu.Add(this, 1, [this](bool shown) { menuRequests.push_back(shown); });
        NetSettings settings;
        settings.host = "127.0.0.1";
        settings.port = port;
        settings.connectTimeoutMs = 600;
        settings.timeoutMs = 2000;
        Client().SetSettings(settings);
    }
    ~GameInstance()
    {
        manager->onInfoUpdate.Remove(this, 1);
        manager->onMainMenu.Remove(this, 1);
    }
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;

    RoomClient& Client() { return NetSystem::ClientOf(runner.GetScene()); }
    // Game time advances by a fixed 1/60 s, however long the round really took.
    void Step() { runner.Step(1.0f / 60.0f); }

    /// Player objects in the scene (local and remote copies), not being destroyed.
    std::vector<GameObject*> Players() const
    {
        std::vector<GameObject*> players;
        // Only root objects are looked at. The cast is needed because the scene is reached through
        // a non-const call; nothing is changed.
        for (GameObject* root : const_cast<SimRunner&>(runner).GetScene().RootObjects())
        {
            if (root->GetComponent<NetworkPlayerSetup>() != nullptr && !root->IsDestroyed())
            {
                players.push_back(root);
            }
        }
        return players;
    }
    // The first player whose view belongs to this game, or null before it has spawned. Every
    // player object must carry a NetworkView.
    GameObject* PlayerOwnedHere() const
    {
        for (GameObject* player : Players())
        {
            if (player->GetComponent<NetworkView>()->IsMine())
            {
                return player;
            }
        }
        return nullptr;
    }
    GameObject* RemoteCopy() const
    {
        for (GameObject* player : Players())
        {
            if (!player->GetComponent<NetworkView>()->IsMine())
            {
                return player;
            }
        }
        return nullptr;
    }

    SimRunner runner;
    NetworkManager* manager = nullptr;
    std::vector<std::string> statuses;
    /// What the manager asked of the menu (true: show it).
    std::vector<bool> menuRequests;
};

/// A room server in the test process, the games around it, all stepped on the test thread.
class NetworkGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prefsFolder =
            std::filesystem::path(::testing::TempDir()) /
            ("network-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
        std::filesystem::remove_all(prefsFolder);
        NetworkManager::prefsFolder = prefsFolder;
        ServerOptions options;
        options.bindAddress = "127.0.0.1";
        options.port = 0;
        options.statsSeconds = 0.0;
        options.messagesPerSecond = 5000.0;
        // The games step their clocks faster than the wall clock; a server tick of wall-clock time would
        // hand them a dozen of their frames' records at once, so it ticks at every round it is serviced.
        options.tickHz = 1e9;
        server = std::make_unique<RoomServer>(options);
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
    }
    void TearDown() override { NetworkManager::prefsFolder.clear(); }

    GameInstance& AddGame(uint16_t port = 0)
    {
        // With port 0 the server must be running, since it is asked for its port. After
        // StopServer(), callers have to pass one.
        games.push_back(std::make_unique<GameInstance>(port != 0 ? port : server->Port()));
        return *games.back();
    }
    void StopServer() { server.reset(); }

    void Step()
    {
        if (server && serverAnswers)
        {
            server->Service(0);
        }
        for (auto& game : games)
        {
            game->Step();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 5.0)
    {
        return test::StepUntilDeadline(
            seconds, [this] { Step(); }, done);
    }
    void RunFrames(int frames)
    {
        test::StepFrames(frames, [this] { Step(); });
    }

    /// Plays an online game to its spawned player and back to the menu: the room is left, the connection
    /// stays. The status texts of that game are forgotten.
    void PlayOnlineAndReturnToMenu(GameInstance& game)
    {
        game.manager->StartGame(Mode::RANDOM);
        ASSERT_TRUE(RunUntil([&] { return game.PlayerOwnedHere() != nullptr && game.Client().IsInRoom(); }));
        // The object can exist before it has its network id, so leaving waits for the id as well.
        ASSERT_TRUE(
            RunUntil([&] { return game.PlayerOwnedHere()->GetComponent<NetworkView>()->ViewId() != 0; }));
        game.PlayerOwnedHere()->GetComponent<NetworkPlayerSetup>()->DestroyPlayer(true);
        ASSERT_TRUE(
            RunUntil([&] { return game.manager->currentMode == Mode::NONE && game.Players().empty(); }));
        // Cleared only once the menu is reached, so late texts of this game do not end up in the
        // next one's list.
        game.statuses.clear();
    }

    std::filesystem::path prefsFolder;
    std::unique_ptr<RoomServer> server;
    /// False: the server hangs (as a killed one does): it neither answers nor says goodbye.
    bool serverAnswers = true;
    // Declared after the server and so destroyed before it: the games go while the server still
    // exists.
    std::vector<std::unique_ptr<GameInstance>> games;
};

} // namespace hh::networktest
