#include "Apps/handhold/Game.h"

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/ControlsHelp.h"
#include "Apps/handhold/CourseSimReplayer.h"
#include "Apps/handhold/FrameLoop.h"
#include "Apps/handhold/GameOptions.h"
#include "Apps/handhold/GameStart.h"
#include "Apps/handhold/OnlineSetup.h"
#include "Assets/Scripts/Collision/WallRunTrigger.h"
#include "Assets/Scripts/Components/CoursePlay.h"
#include "Assets/Scripts/Components/DamageTrigger.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/Haptics.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/SdlInputSource.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/Prefs.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiTouchInput.h"

#if defined(__EMSCRIPTEN__)
#include "Apps/handhold/Web/PageFrame.h"
#include "Apps/handhold/Web/PageLog.h"
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

namespace hh
{
namespace
{

constexpr float ScriptedFrameSeconds = 1.0f / 60.0f;
// A frame longer than this (a breakpoint, a dragged window) is played as this long, so that nothing
// tunnels through the level after a stall.
constexpr float LongestFrameSeconds = 0.1f;
// After a stall a course catches up by at most this many of its steps; the rest of the time is let go, as
// the clamped frame lets it go in free play.
constexpr int MostCourseStepsAFrame = 6;
// A scripted run goes on this long after its last step, so that the last move can finish.
constexpr double ScriptTailSeconds = 1.0;

std::string AssetPath(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

int FramesFor(const InputScript& script, int requestedFrames)
{
    if (requestedFrames > 0)
    {
        return requestedFrames;
    }
    const double lastStep = script.Steps().empty() ? 0.0 : script.Steps().back().time;
    return static_cast<int>(std::ceil((lastStep + ScriptTailSeconds) / ScriptedFrameSeconds));
}

/// Gives the game's marker components their colours; the engine's palette cannot know them.
void MarkGameSurfaces(Palette& palette)
{
    palette.MarkComponent<DamageTrigger>(Surface::Damage);
    palette.MarkComponent<Ledge>(Surface::Ledge);
    palette.MarkComponent<Ladder>(Surface::Ladder);
    palette.MarkComponent<WallRunTrigger>(Surface::WallRun);
}

/// Lays the UI out in a notch-free part of the window, given from its lower-left corner, as a phone
/// reports it.
void ApplySafeArea(const GameOptions::SafeAreaRect& safe, const Window& window)
{
    UiContext* ui = UiContext::Current();
    if (ui == nullptr)
    {
        return;
    }
    const auto width = static_cast<float>(window.DrawableWidth());
    const auto height = static_cast<float>(window.DrawableHeight());
    ui->SetSafeAreaInsets(safe.x, height - (safe.y + safe.height), width - (safe.x + safe.width), safe.y);
}

/// Where the preferences live: --data-dir, else the user's data folder (in the browser, the page's
/// IndexedDB-backed /data).
std::filesystem::path PrefsFolder(const GameOptions& options)
{
#if defined(__EMSCRIPTEN__)
    return options.dataDir.empty() ? std::filesystem::path("/data") : std::filesystem::path(options.dataDir);
#else
    return options.dataDir.empty() ? Prefs::DefaultFolder() : std::filesystem::path(options.dataDir);
#endif
}

/// Plays a script (the demo route unless one is given), headless or in the window, and prints the summary.
int RunScripted(SimRunner& runner, const GameOptions& options, RenderSystem* render)
{
    const std::string scriptFile =
        options.input.empty() ? AssetPath("Assets/Demo/DemoRoute.json") : options.input;
    std::string error;
    std::optional<InputScript> script = InputScript::Load(scriptFile, error);
    if (!script)
    {
        std::cerr << error << '\n';
        return 1;
    }
    const int frames = FramesFor(*script, options.frames);
    runner.SetInput(std::move(*script));
    runner.Run(frames - 1, ScriptedFrameSeconds);
    if (render != nullptr && !options.screenshot.empty())
    {
        render->RequestScreenshot(options.screenshot);
    }
    runner.Step(ScriptedFrameSeconds);
    if (render != nullptr && !render->LastScreenshotError().empty())
    {
        std::cerr << render->LastScreenshotError() << '\n';
        return 1;
    }
    std::cout << "input: " << scriptFile << '\n' << runner.Summary().ToText();
    if (!options.screenshot.empty() && render != nullptr)
    {
        std::cout << "screenshot: " << options.screenshot << '\n';
    }
    return 0;
}

/// What the game is made of: built on the heap, so that the browser's frame callback can hold it after
/// RunGame's own frame is gone.
struct GameSession
{
    GameSession()
    {
        RegisterAllComponents(registry);
        CourseSimReplayer::Install();
    }

    ComponentRegistry registry;
    SimRunner runner{registry};
#if defined(__EMSCRIPTEN__)
    PageFrame page{runner.GetScene()};
#endif
    /// Remote players last reported by an online game; -1 while none is played.
    int remotePlayers = -1;
    /// The level's course flow, found once; empty in a level without courses.
    Ref<CoursePlay> courses;
    /// Seconds shown but not yet stepped while a course is played.
    double courseLag = 0.0;
};

CoursePlay* FindCoursePlay(Scene& scene)
{
    for (GameObject* root : scene.RootObjects())
    {
        if (auto* play = root->GetComponent<CoursePlay>())
        {
            return play;
        }
    }
    return nullptr;
}

/// A course is stepped in whole steps of its own time step, as many as the shown time owes, so that its
/// recorded input plays the same run again; answers the steps run. Outside a course the lag is dropped.
int StepCourse(GameSession& session, float frameSeconds)
{
    const CoursePlay* play = session.courses.Get();
    if (play == nullptr || !play->IsPlaying())
    {
        session.courseLag = 0.0;
        return -1;
    }
    session.courseLag += std::min(frameSeconds, LongestFrameSeconds);
    int steps = 0;
    // The tolerance keeps a frame a rounding short of a step from waiting for the next one.
    while (session.courseLag + 1e-5 >= CoursePlay::TimeStep && steps < MostCourseStepsAFrame)
    {
        session.runner.Step(CoursePlay::TimeStep);
        session.courseLag -= CoursePlay::TimeStep;
        ++steps;
    }
    if (steps == MostCourseStepsAFrame)
    {
        session.courseLag = 0.0;
    }
#if !defined(__EMSCRIPTEN__)
    // Nothing to show until the next step is due: the desktop loop would only spin.
    if (steps == 0)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(CoursePlay::TimeStep - session.courseLag));
    }
#endif
    return steps;
}

/// Starts the game of `--mode` at once and writes its status texts, so that a terminal or the page's
/// console shows how the joining goes.
void StartModeGame(GameSession& session, const std::string& mode)
{
    Scene& scene = session.runner.GetScene();
    // As the menu's buttons start a game: no placed character, and the menu put away.
    StartOnMenu(scene);
    StartScripted(scene);
    NetworkManager* manager = NetworkManager::instance.Get();
    if (manager == nullptr)
    {
        std::cout << "handhold: --mode needs a level with a NetworkManager; playing the level\n";
        return;
    }
    manager->onInfoUpdate.Add(&session, 1,
                              [](std::string text)
                              { std::cout << "handhold: status \"" << text << "\"" << std::endl; });
    session.remotePlayers = mode == "offline" ? -1 : 0;
    manager->StartGame(ModeNamed(mode));
}

/// Writes the number of remote players whenever it changes in an online game.
void ReportRemotePlayers(GameSession& session)
{
    if (session.remotePlayers < 0)
    {
        return;
    }
    const int players = RemotePlayers(session.runner.GetScene());
    if (players != session.remotePlayers)
    {
        session.remotePlayers = players;
        std::cout << "handhold: remote players " << players << std::endl;
    }
}

/// One displayed frame of the interactive game; answers whether to go on.
bool PlayFrame(GameSession& session, float frameSeconds)
{
#if defined(__EMSCRIPTEN__)
    if (!session.page.Before(frameSeconds))
    {
        return true;
    }
#endif
    if (StepCourse(session, frameSeconds) < 0)
    {
        session.runner.Step(std::min(frameSeconds, LongestFrameSeconds));
    }
    ReportRemotePlayers(session);
#if defined(__EMSCRIPTEN__)
    session.page.After(session.runner.LastFrame(), frameSeconds);
#endif
    return !session.runner.GetScene().IsQuitRequested();
}

/// The interactive game: the player's devices drive the character until the window closes.
int PlayInWindow(std::shared_ptr<GameSession> session, RenderSystem& render)
{
    Scene& scene = session->runner.GetScene();
#if defined(__EMSCRIPTEN__)
    SetQuitAllowed(scene, false);
#endif
    SdlInputSource& devices = scene.FindSystem<InputSystem>()->AddDevices();
    render.SetPumpsEvents(false);
    devices.AddEventListener([&render](const SDL_Event& event) { render.GetWindow().HandleEvent(event); });
    std::string audioError;
    if (!AudioSystem::Of(scene).OpenDevice(audioError))
    {
        std::cout << "handhold: " << audioError << "; playing without sound\n";
    }

    RunFrameLoop([session](float frameSeconds) { return PlayFrame(*session, frameSeconds); });
    return 0;
}

} // namespace

int RunGame(const std::vector<std::string>& arguments)
{
#if defined(__EMSCRIPTEN__)
    InstallPageLog();
#endif
    std::string error;
    const std::optional<GameOptions> options = GameOptions::Parse(arguments, error);
    if (!options)
    {
        std::cerr << "handhold: " << error << '\n' << GameOptions::Usage();
        return 2;
    }

    const auto session = std::make_shared<GameSession>();
    SimRunner& runner = session->runner;
    // Before the level: its ad manager looks for the client when it is created.
    LocalAdNetwork::Attach(runner.GetScene(), AssetPath("Assets/Ads/AdNetwork.json"));
    if (!AttachRoomClient(runner.GetScene(), options->server, error))
    {
        std::cerr << "handhold: " << error << '\n';
        return 2;
    }
    NetworkManager::prefsFolder = PrefsFolder(*options);
    const LoadResult loaded =
        runner.LoadLevel(options->level.empty() ? AssetPath("Assets/Levels/Park.json") : options->level);
    if (!loaded.Ok())
    {
        std::cerr << loaded.ErrorText();
        return 1;
    }

    UiTouchInput::Of(runner.GetScene()).SetMouseActsAsFinger(options->touch);
    session->courses = FindCoursePlay(runner.GetScene());

    const char* route = options->input.empty() ? "the demo route" : "the scripted run";
    if (options->headless)
    {
        std::cout << "handhold: running " << route << " headless, as asked\n";
        StartScripted(runner.GetScene());
        return RunScripted(runner, *options, nullptr);
    }
    WindowSettings settings;
    // A screenshot needs a picture, not a screen: SDL's offscreen driver will do.
    settings.allowOffscreen = !options->screenshot.empty();
    RenderSystem* render = RenderSystem::Attach(runner.GetScene(), settings, error);
    if (render == nullptr)
    {
        std::cout << "handhold: " << error << "; running " << route << " headless instead\n";
        StartScripted(runner.GetScene());
        return RunScripted(runner, *options, nullptr);
    }
    MarkGameSurfaces(render->GetPalette());
    if (options->safeArea)
    {
        ApplySafeArea(*options->safeArea, render->GetWindow());
    }
    runner.GetScene().CreateObject("Controls Help").AddComponent<ControlsHelp>(render->GetWindow());
    const bool scripted = !options->screenshot.empty() || !options->input.empty();
    if (scripted)
    {
        StartScripted(runner.GetScene());
        return RunScripted(runner, *options, render);
    }
    // Scripted runs repeat; a player's games must not: two players would spawn inside each other. The seed
    // is printed so that a launch can be played again (--seed).
    const std::uint64_t seed = options->seed.value_or(Random::LaunchSeed());
    Random::Shared().SetSeed(seed);
    std::cout << "handhold: launch seed " << seed << std::endl;
    // The player's setting for vibrations: on unless the preference "Haptics" holds 0.
    const std::filesystem::path prefs = NetworkManager::prefsFolder;
    Haptics::SetEnabled(Prefs(prefs.empty() ? Prefs::DefaultFolder() : prefs).GetInt("Haptics", 1) != 0);
    if (!options->mode.empty())
    {
        StartModeGame(*session, options->mode);
        return PlayInWindow(session, *render);
    }
    StartOnMenu(runner.GetScene());
    return PlayInWindow(session, *render);
}

} // namespace hh
