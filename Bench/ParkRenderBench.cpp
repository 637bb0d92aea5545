// Frames per second of the real park, with the player template, walking the demo route, drawn by the render
// system under Mesa's software renderer with the debug view off. The baseline in the same run is the same
// frame headless (no render system), so the ratio is what drawing adds to the game's own frame.

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Render/RenderSystem.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float FrameSeconds = 1.0f / 60.0f;

std::string SourcePath(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

/// A park with its character on the demo route, drawn in a window or not at all.
struct ParkRun
{
    explicit ParkRun(bool drawn, int width = 1280, int height = 720)
    {
        hh::RegisterAllComponents(registry);
        Load();
        if (!error.empty() || !drawn)
        {
            return;
        }
        hh::WindowSettings settings;
        settings.title = "Handhold park benchmark";
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        settings.resizable = false;
        settings.allowOffscreen = true;
        render = hh::RenderSystem::Attach(runner->GetScene(), settings, error);
    }

    void Load()
    {
        runner = std::make_unique<hh::SimRunner>(registry);
        const hh::LoadResult loaded = runner->LoadLevel(SourcePath("Assets/Levels/Park.json"));
        std::optional<hh::InputScript> script =
            hh::InputScript::Load(SourcePath("Assets/Demo/DemoRoute.json"), error);
        if (!loaded.Ok())
        {
            error = loaded.ErrorText();
            return;
        }
        if (script)
        {
            runner->SetInput(std::move(*script));
        }
    }

    /// Seconds one frame took.
    double Frame()
    {
        const auto start = Clock::now();
        runner->Step(FrameSeconds);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    hh::ComponentRegistry registry;
    std::unique_ptr<hh::SimRunner> runner;
    hh::RenderSystem* render = nullptr;
    std::string error;
};

void BM_ParkFrame_DrawnAgainstHeadless(benchmark::State& state)
{
    // The figures are compared against the software renderer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ParkRun drawn(true);
    ParkRun headless(false);
    if (drawn.render == nullptr || !headless.error.empty())
    {
        state.SkipWithError(("no park to draw: " + drawn.error + headless.error).c_str());
        return;
    }
    double drawnSeconds = 0.0;
    double headlessSeconds = 0.0;
    // Both runs play the same route frame for frame (after its end the character stands where it stopped).
    for (auto _ : state)
    {
        drawnSeconds += drawn.Frame();
        headlessSeconds += headless.Frame();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = drawnSeconds > 0.0 ? frames / drawnSeconds : 0.0;
    state.counters["frame_ms"] = 1000.0 * drawnSeconds / frames;
    state.counters["headless_ms"] = 1000.0 * headlessSeconds / frames;
    state.counters["ratio"] = headlessSeconds > 0.0 ? drawnSeconds / headlessSeconds : 0.0;
}

BENCHMARK(BM_ParkFrame_DrawnAgainstHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0);

/// The same frames drawn at a phone's drawable size (390 x 844 at pixel ratio 3), the size the browser page
/// test draws at: `make web-test` sets the two frame rates side by side.
void BM_ParkFrame_PhoneViewport(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ParkRun drawn(true, 1170, 2532);
    if (drawn.render == nullptr)
    {
        state.SkipWithError(("no park to draw: " + drawn.error).c_str());
        return;
    }
    double drawnSeconds = 0.0;
    for (auto _ : state)
    {
        drawnSeconds += drawn.Frame();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = drawnSeconds > 0.0 ? frames / drawnSeconds : 0.0;
    state.counters["frame_ms"] = 1000.0 * drawnSeconds / frames;
}

BENCHMARK(BM_ParkFrame_PhoneViewport)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
