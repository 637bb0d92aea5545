// A room full of players drawn at once: N posed characters in view of the camera, against the same scene
// with one of them, in the same iteration, under Mesa's software renderer at 1280 x 720. The ratio is what
// a full room costs over a lone player. With DISPLAY set the window opens there (`xvfb-run -a`); without one
// it draws offscreen through SDL's offscreen driver.

#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"
#include "SoftwareWindow.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int MostCharacters = 100;
constexpr int RowLength = 10;

/// The characters stand in rows in front of the camera, the nearest 4 m away, as players crowd a room's
/// spawn; the first is the local player, nearest the camera.
hh::Vec3 StandingPlace(int index)
{
    const int row = index / RowLength;
    const int column = index % RowLength;
    return {1.2f * static_cast<float>(column - RowLength / 2), 0.0f, 4.0f + 1.5f * static_cast<float>(row)};
}

struct Crowd
{
    Crowd()
    {
        system = bench::AttachSoftwareWindow(scene, "Handhold crowd benchmark", error);
        if (system == nullptr)
        {
            return;
        }
        hh::PhysicsWorld::Of(scene);
        hh::GameObject& ground = scene.CreateObject("Ground");
        ground.Node().SetPosition({0.0f, -0.5f, 10.0f});
        ground.AddComponent<hh::BoxCollider>().SetSize({60.0f, 1.0f, 60.0f});
        const hh::AnimationAssetLoadResult loaded = hh::AnimationAssetLoader::LoadShared(
            std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Animation/Character.json");
        if (!loaded.IsOk())
        {
            error = "the character's animation asset does not load";
            system = nullptr;
            return;
        }
        for (int index = 0; index < MostCharacters; ++index)
        {
            AddCharacter(index, loaded);
        }
        hh::GameObject& target = scene.CreateObject("Camera Target");
        target.Node().SetPositionAndRotation({0.0f, 1.6f, 0.0f}, hh::Quat::Euler(12.0f, 0.0f, 0.0f));
        hh::GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<hh::FollowCamera>().SetTarget(&target);
    }

    void AddCharacter(int index, const hh::AnimationAssetLoadResult& loaded)
    {
        hh::GameObject& player = scene.CreateObject("Player " + std::to_string(index));
        player.SetLayer(scene.Layers().IndexOf("Player").value_or(0));
        player.Node().SetPositionAndRotation(StandingPlace(index), hh::Quat::Euler(0.0f, 180.0f, 0.0f));
        auto& capsule = player.AddComponent<hh::CharacterController>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0.0f, 0.9f, 0.0f});
        auto& controller = player.AddComponent<hh::AnimationController>();
        controller.SetAsset(loaded.asset);
        controller.SetApplyRootMotion(false);
        characters.push_back(&player);
    }

    void ShowCharacters(int count)
    {
        for (int index = 0; index < MostCharacters; ++index)
        {
            characters[static_cast<size_t>(index)]->SetActive(index < count);
        }
    }

    hh::Scene scene;
    hh::RenderSystem* system = nullptr;
    std::vector<hh::GameObject*> characters;
    std::string error;
};

Crowd& Shared()
{
    static Crowd crowd;
    return crowd;
}

double TimedFrame(Crowd& crowd, int characters, hh::RenderStats& stats)
{
    crowd.ShowCharacters(characters);
    const auto start = Clock::now();
    crowd.scene.Tick(FrameSeconds);
    crowd.system->GetWindow().Finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stats = crowd.system->GetRenderer()->Stats();
    return seconds;
}

void CrowdFrame(benchmark::State& state)
{
    Crowd& crowd = Shared();
    if (crowd.system == nullptr)
    {
        state.SkipWithError(("no window for the crowd benchmark: " + crowd.error).c_str());
        return;
    }
    const int characters = static_cast<int>(state.range(0));
    hh::RenderStats crowdStats;
    hh::RenderStats loneStats;
    // Settle: the first frames upload meshes, build the UI font and start the animations.
    for (int frame = 0; frame < 10; ++frame)
    {
        TimedFrame(crowd, characters, crowdStats);
    }
    double crowdSeconds = 0.0;
    double loneSeconds = 0.0;
    for (auto _ : state)
    {
        crowdSeconds += TimedFrame(crowd, characters, crowdStats);
        loneSeconds += TimedFrame(crowd, 1, loneStats);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = 1000.0 * crowdSeconds / frames;
    state.counters["one_ms"] = 1000.0 * loneSeconds / frames;
    state.counters["ratio"] = loneSeconds > 0.0 ? crowdSeconds / loneSeconds : 0.0;
    state.counters["draws"] = crowdStats.drawCalls;
    state.counters["triangles"] = static_cast<double>(crowdStats.triangles);
}

} // namespace

BENCHMARK(CrowdFrame)
    ->Arg(1)
    ->Arg(10)
    ->Arg(MostCharacters)
    ->ArgName("characters")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
