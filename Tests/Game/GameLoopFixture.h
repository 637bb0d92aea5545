#pragma once

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseSimReplayer.h"
#include "Apps/handhold/GameStart.h"
#include "Apps/handhold/OnlineSetup.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Assets/Scripts/UI/PlayerUI.h"
#include "Engine/Ads/AdNetworkSettings.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/UI/UIButton.h"
#include "Engine/UI/UiTouchInput.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace hh::test
{

inline std::string SourcePath(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

inline AdNetworkSettings GameAdSettings()
{
    std::string error;
    std::optional<AdNetworkSettings> settings =
        AdNetworkSettings::Load(SourcePath("Assets/Ads/AdNetwork.json"), error);
    EXPECT_TRUE(settings) << error;
    return settings.value_or(AdNetworkSettings{});
}

/// How a game loop test starts the game.
struct GameLoopOptions
{
    AdNetworkSettings ads = GameAdSettings();
    /// A fresh preferences folder; false keeps what an earlier launch wrote there.
    bool clearPrefs = true;
    /// The room server ("HOST:PORT"); empty: the stored settings.
    std::string server;
};

/// The game's level as the player's game starts it: the Park with its menu, the local test ad network and
/// a preferences folder of the test's own, opened on the main menu. Buttons are pressed with a finger at
/// their centre, through the same touches list as on a phone.
class GameLoop
{
public:
    static constexpr float Frame = 1.0f / 60.0f;

    using Options = GameLoopOptions;

    explicit GameLoop(const std::string& prefsName, const Options& options = Options())
        : runner(Registered(registry)), adNetwork(runner.GetScene().AddSystem<LocalAdNetwork>(options.ads))
    {
        std::string error;
        CourseSimReplayer::Install();
        EXPECT_TRUE(AttachRoomClient(runner.GetScene(), options.server, error)) << error;
        // Named after the process too: other checkouts on the machine run the same tests at the same time.
        prefsFolder = std::filesystem::temp_directory_path() /
                      ("handhold-gameloop-" + prefsName + "-" + std::to_string(getpid()));
        if (options.clearPrefs)
        {
            std::filesystem::remove_all(prefsFolder);
        }
        NetworkManager::prefsFolder = prefsFolder;
        const LoadResult loaded = runner.LoadLevel(SourcePath("Assets/Levels/Park.json"));
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
        StartOnMenu(runner.GetScene());
        Run(Frame);
    }
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;
    ~GameLoop() { NetworkManager::prefsFolder.clear(); }

    Scene& GetScene() { return runner.GetScene(); }
    GameObject* Find(const std::string& path) { return GetScene().Find(path); }
    bool IsShown(const std::string& path)
    {
        GameObject* object = Find(path);
        return object != nullptr && object->IsActiveInHierarchy();
    }

    /// Runs frames of the given length for about that many seconds of game clock.
    void Run(float seconds, float frame = Frame)
    {
        const int frames = std::max(1, static_cast<int>(seconds / frame + 0.5f));
        for (int index = 0; index < frames; ++index)
        {
            runner.Step(frame);
        }
    }

    /// Puts a finger down on the button's centre and lifts it two frames later; answers false when the
    /// button is not showing.
    bool Tap(const std::string& buttonPath)
    {
        GameObject* object = Find(buttonPath);
        UIButton* button = object != nullptr ? object->GetComponent<UIButton>() : nullptr;
        if (button == nullptr || !object->IsActiveInHierarchy())
        {
            return false;
        }
        TapAt(button->ScreenRect().Center());
        return true;
    }

    /// Puts a finger down at that point of the screen (UI pixels, y down) and lifts it two frames later.
    void TapAt(Vec2 point)
    {
        const float screenHeight = UiTouchInput::Of(GetScene()).Screen().screenSize.y;
        const double now = GetScene().Clock().TimePrecise();
        InputScript::Step down;
        down.time = now;
        down.touches.push_back({++_finger, {point.x, screenHeight - point.y}, TouchPhase::Began});
        InputScript::Step up;
        up.time = now + 2.5 * Frame;
        runner.SetInput(InputScript({down, up}));
        Run(4 * Frame);
    }

    /// Holds Jump for a moment with the stick where it is given, then lets go of Jump, through the player's
    /// input as keys would, and plays on for a second.
    void PressJump(Vec2 stick = {})
    {
        InputScript::Step press;
        press.time = GetScene().Clock().TimePrecise();
        press.actions.jump = true;
        press.actions.move = stick;
        InputScript::Step release;
        release.time = press.time + 0.1;
        release.actions.move = stick;
        InputScript::Step rest;
        rest.time = press.time + 0.3;
        runner.SetInput(InputScript({press, release, rest}));
        Run(1.0f);
    }

    /// Plays a script from now on (its times counted from now) for that many seconds.
    void Play(const InputScript& script, float seconds)
    {
        std::vector<InputScript::Step> steps = script.Steps();
        const double now = GetScene().Clock().TimePrecise();
        for (InputScript::Step& step : steps)
        {
            step.time += now;
        }
        runner.SetInput(InputScript(std::move(steps)));
        Run(seconds);
    }

    /// The local player now, or nullptr.
    GameObject* Player() { return GetScene().FindWithTag("Player"); }
    PlayerUI* Hud()
    {
        GameObject* player = Player();
        return player != nullptr ? player->GetComponent<PlayerUI>() : nullptr;
    }

    ComponentRegistry registry;
    SimRunner runner;
    LocalAdNetwork& adNetwork;
    std::filesystem::path prefsFolder;

private:
    static const ComponentRegistry& Registered(ComponentRegistry& registry)
    {
        RegisterAllComponents(registry);
        return registry;
    }

    long long _finger = 0;
};

} // namespace hh::test
