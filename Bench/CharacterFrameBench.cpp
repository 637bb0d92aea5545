// One character's frame against the physics queries that frame makes, in the same run: a scene with the
// player character (scheduler, motor, walking and air abilities, input state and input component, no
// animation controller) ticked frame by frame, the same scene without the character, and the motor's
// queries alone (ground sphere check, depenetration cast while grounded, the capsule's move) made by a bare
// capsule at the same place. Printed per frame: frame_ns, empty_ns, queries_ns, and the ratio of what the
// character adds to the frame over its queries.

#include "Tests/Gameplay/CharacterScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int FramesPerBatch = 600;
constexpr float Dt = CharacterScene::Frame;

enum class Phase
{
    Walking,
    Airborne
};

/// The stick turns slowly, so that a walking character circles on the ground instead of leaving it.
hh::Vec2 StickAt(int frame)
{
    const float angle = static_cast<float>(frame) * Dt;
    return {std::sin(angle), std::cos(angle)};
}

/// A character walking on wide flat ground, or gliding 50 m above it with gravity off (the air ability
/// current the whole time).
struct CharacterWorld : CharacterScene
{
    CharacterWorld(Phase phase, bool withCharacter)
    {
        AddGround();
        if (!withCharacter)
        {
            return;
        }
        AddCharacter({.position = {0.0f, phase == Phase::Walking ? 0.05f : 50.0f, 0.0f}});
        if (phase == Phase::Airborne)
        {
            mover->DisableGravity();
        }
        Hold({0.0f, 1.0f});
        Run(1.0f);
    }
};

/// What the motor asks of the physics world each frame, made by a bare capsule of the same size.
struct QueryWorld : CharacterScene
{
    hh::GameObject* body = nullptr;
    hh::CharacterController* capsule = nullptr;
    std::vector<hh::CastHit> hits;

    explicit QueryWorld(Phase phase)
    {
        AddGround();
        body = &scene.CreateObject("Capsule");
        body->SetLayer(PlayerLayer);
        body->Node().SetPosition({0.0f, phase == Phase::Walking ? 0.022f : 50.0f, 0.0f});
        capsule = &body->AddComponent<hh::CharacterController>();
        capsule->SetRadius(0.28f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0.0f, 0.9f, 0.0f});
        capsule->SetSkinWidth(0.02f);
        capsule->SetStepOffset(0.25f);
        scene.Tick(Dt);
    }

    void Frame(Phase phase, int frameIndex)
    {
        const hh::Vec3 position = body->Node().Position();
        const bool grounded =
            physics.CheckSphere(position + hh::Vec3(0.0f, 0.14f, 0.0f), 0.28f,
                                hh::PhysicsLayerMask::Of({0, 6}), hh::QueryTriggers::Ignore);
        if (grounded)
        {
            physics.SphereCastAll(position + hh::Vec3::Up(), 0.28f, hh::Vec3::Down(), hits, 1.14f,
                                  hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore);
        }
        const hh::Vec2 stick = StickAt(frameIndex);
        const float vertical = phase == Phase::Walking ? -5.25f : 0.0f;
        capsule->Move(hh::Vec3(stick.x * 2.0f, vertical, stick.y * 2.0f) * Dt);
    }
};

double TimeFrames(CharacterWorld& world, int& frameIndex)
{
    const auto start = Clock::now();
    for (int i = 0; i < FramesPerBatch; ++i, ++frameIndex)
    {
        world.Hold(StickAt(frameIndex));
        world.Step();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeQueries(QueryWorld& world, Phase phase, int& frameIndex)
{
    const auto start = Clock::now();
    for (int i = 0; i < FramesPerBatch; ++i, ++frameIndex)
    {
        world.Frame(phase, frameIndex);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void CharacterFrameBench(benchmark::State& state, Phase phase)
{
    CharacterWorld character(phase, true);
    CharacterWorld empty(phase, false);
    QueryWorld queries(phase);
    int characterFrame = 0;
    int emptyFrame = 0;
    int queryFrame = 0;
    double characterSeconds = 0.0;
    double emptySeconds = 0.0;
    double querySeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        characterSeconds += TimeFrames(character, characterFrame);
        emptySeconds += TimeFrames(empty, emptyFrame);
        querySeconds += TimeQueries(queries, phase, queryFrame);
        frames += FramesPerBatch;
    }
    const bool stayedInPhase = phase == Phase::Walking ? character.IsCurrent(character.locomotion)
                                                       : character.IsCurrent(character.air);
    if (!stayedInPhase)
    {
        state.SkipWithError("the character left the phase it is measured in");
        return;
    }
    const double perFrame = frames > 0 ? 1e9 / static_cast<double>(frames) : 0.0;
    state.counters["frame_ns"] = characterSeconds * perFrame;
    state.counters["empty_ns"] = emptySeconds * perFrame;
    state.counters["queries_ns"] = querySeconds * perFrame;
    state.counters["ratio"] = querySeconds > 0.0 ? (characterSeconds - emptySeconds) / querySeconds : 0.0;
}

} // namespace

BENCHMARK_CAPTURE(CharacterFrameBench, Walking, Phase::Walking)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CharacterFrameBench, Airborne, Phase::Airborne)->Unit(benchmark::kMillisecond);
