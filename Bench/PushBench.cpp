// A pushing character's frame against a walking one, in the same run: the same scene (flat ground, one
// movable block, the character with the push ability and the IK scheduler) ticked frame by frame, once with
// the character holding the block and moving it back and forth with the stick (the block simulated, the
// character put on the grab position, the hands passed to the IK scheduler), once with the character
// walking in a circle beside the kinematic block. Printed per frame: push_ns, walk_ns and their ratio.

#include "Tests/Gameplay/PushScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int FramesPerBatch = 600;

struct PushWorld : PushScene
{
    explicit PushWorld(bool holding)
    {
        AddGround();
        AddBlock({.position = {0.0f, 0.0f, 3.0f}});
        AddPushingCharacter({.position = {0.0f, 0.0f, holding ? 1.6f : -3.0f}});
        Run(0.3f);
        if (holding)
        {
            Tap();
            Run(0.3f);
        }
    }

    /// Pushing: one second forward, one back. Walking: the stick turns slowly, circling on open ground.
    hh::Vec2 StickAt(int frameIndex, bool holding) const
    {
        const float time = static_cast<float>(frameIndex) * frame;
        if (holding)
        {
            return {0.0f, std::fmod(time, 2.0f) < 1.0f ? 1.0f : -1.0f};
        }
        return {std::sin(time), std::cos(time)};
    }

    double TimeFrames(int& frameIndex, bool holding)
    {
        const auto start = Clock::now();
        for (int i = 0; i < FramesPerBatch; ++i, ++frameIndex)
        {
            Hold(StickAt(frameIndex, holding));
            Step();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

void PushFrameBench(benchmark::State& state)
{
    PushWorld pushing(true);
    PushWorld walking(false);
    if (!pushing.push->IsAbilityRunning)
    {
        state.SkipWithError("the character did not take hold of the block");
        return;
    }
    int pushFrame = 0;
    int walkFrame = 0;
    double pushSeconds = 0.0;
    double walkSeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        pushSeconds += pushing.TimeFrames(pushFrame, true);
        walkSeconds += walking.TimeFrames(walkFrame, false);
        frames += FramesPerBatch;
    }
    if (!pushing.push->IsAbilityRunning || !walking.IsCurrent(walking.locomotion))
    {
        state.SkipWithError("a character left the phase it is measured in");
        return;
    }
    const double perFrame = frames > 0 ? 1e9 / static_cast<double>(frames) : 0.0;
    state.counters["push_ns"] = pushSeconds * perFrame;
    state.counters["walk_ns"] = walkSeconds * perFrame;
    state.counters["ratio"] = walkSeconds > 0.0 ? pushSeconds / walkSeconds : 0.0;
}

} // namespace

BENCHMARK(PushFrameBench)->Unit(benchmark::kMillisecond);
