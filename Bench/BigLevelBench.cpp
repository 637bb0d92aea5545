// A level of many static boxes, loaded from its file and simulated by our engine, against a plain Bullet
// dynamics world holding the same boxes, stepped the same fixed 0.02 s steps in the same iteration. The
// ratio (ours / Bullet) is what our scene, its physics mirror and the frame add on top of Bullet's own step.
// The second case moves one more box every frame in both worlds, as a player or a platform would, which is
// what makes our pose sync look at the level.
// Loading is measured at several sizes, so that its growth shows as Google Benchmark's complexity fit.

#include "Apps/handhold/Components.h"
#include "BoxGridLevel.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr float FixedStep = 0.02f;
constexpr int FramesPerBatch = 60;

/// Where the moving box is at a frame: a slow circle over the grid.
btVector3 MoverPosition(int64_t frame)
{
    const float angle = 0.01f * static_cast<float>(frame);
    return {10.0f + 5.0f * std::cos(angle), 3.0f, 10.0f + 5.0f * std::sin(angle)};
}

using boxgrid::BoxLevel;
using boxgrid::GridPosition;
using boxgrid::GridSide;

/// The same boxes in a plain Bullet dynamics world with its default parts, as a game on raw Bullet has it.
class RawBoxWorld
{
public:
    explicit RawBoxWorld(int boxes)
    {
        const int side = GridSide(boxes);
        for (int index = 0; index < boxes; ++index)
        {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&_shape);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), GridPosition(index, side)));
            _world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            _objects.push_back(std::move(object));
        }
    }
    ~RawBoxWorld()
    {
        if (_mover)
        {
            _world.removeCollisionObject(_mover.get());
        }
        for (const auto& object : _objects)
        {
            _world.removeCollisionObject(object.get());
        }
    }

    /// Adds one more box that the caller moves with `MoveMover`.
    void AddMover()
    {
        _mover = std::make_unique<btCollisionObject>();
        _mover->setCollisionShape(&_shape);
        _mover->setWorldTransform(btTransform(btQuaternion::getIdentity(), MoverPosition(0)));
        _world.addCollisionObject(_mover.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    void MoveMover(int64_t frame) { _mover->getWorldTransform().setOrigin(MoverPosition(frame)); }

    void Frame() { _world.stepSimulation(FrameTime, 4, FixedStep); }

private:
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    btBoxShape _shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::unique_ptr<btCollisionObject> _mover;
};

hh::ComponentRegistry& Registry()
{
    static hh::ComponentRegistry registry;
    static const bool registered = (hh::RegisterAllComponents(registry), true);
    (void)registered;
    return registry;
}

void LoadBoxLevel(benchmark::State& state)
{
    const int boxes = static_cast<int>(state.range(0));
    const std::string text = BoxLevel(boxes);
    for (auto _ : state)
    {
        hh::Scene scene;
        hh::PhysicsWorld::Of(scene);
        const hh::LoadResult result = hh::LevelLoader(scene, Registry()).LoadLevelText(text, "Boxes.json");
        if (!result.Ok())
        {
            state.SkipWithError(result.ErrorText().c_str());
            return;
        }
        benchmark::DoNotOptimize(scene.ObjectCount());
    }
    state.SetComplexityN(boxes);
    state.counters["boxes"] = boxes;
}

/// Both worlds' frames, one batch after the other in each iteration. With `range(1)` set, one more box moves
/// every frame.
void StaticBoxFrames(benchmark::State& state)
{
    const int boxes = static_cast<int>(state.range(0));
    const bool withMover = state.range(1) != 0;
    hh::Scene scene;
    hh::PhysicsWorld::Of(scene);
    const hh::LoadResult result =
        hh::LevelLoader(scene, Registry()).LoadLevelText(BoxLevel(boxes), "Boxes.json");
    if (!result.Ok())
    {
        state.SkipWithError(result.ErrorText().c_str());
        return;
    }
    RawBoxWorld raw(boxes);
    hh::SceneNode* mover = nullptr;
    if (withMover)
    {
        hh::GameObject& object = scene.CreateObject("Mover");
        object.AddComponent<hh::BoxCollider>().SetSize({1, 1, 1});
        mover = &object.Node();
        raw.AddMover();
    }
    int64_t moverFrame = 0;
    const auto ourFrame = [&]
    {
        if (mover != nullptr)
        {
            const btVector3 at = MoverPosition(moverFrame);
            mover->SetPosition({at.x(), at.y(), at.z()});
        }
        scene.Tick(FrameTime);
    };
    const auto rawFrame = [&]
    {
        if (withMover)
        {
            raw.MoveMover(moverFrame);
        }
        raw.Frame();
    };
    // The first frame puts the level's colliders into the Bullet world, as creating the raw world did; the
    // second's worth lets each broadphase settle its resting boxes into its static tree, which happens once.
    for (int frame = 0; frame < FramesPerBatch; ++frame, ++moverFrame)
    {
        ourFrame();
        rawFrame();
    }
    double oursSeconds = 0.0;
    double rawSeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        const int64_t batchStart = moverFrame;
        auto start = Clock::now();
        for (int frame = 0; frame < FramesPerBatch; ++frame, ++moverFrame)
        {
            ourFrame();
        }
        oursSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        moverFrame = batchStart;
        start = Clock::now();
        for (int frame = 0; frame < FramesPerBatch; ++frame, ++moverFrame)
        {
            rawFrame();
        }
        rawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        frames += FramesPerBatch;
    }
    const double perFrame = frames > 0 ? 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["ours_us"] = oursSeconds * perFrame;
    state.counters["bullet_us"] = rawSeconds * perFrame;
    state.counters["ratio"] = rawSeconds > 0.0 ? oursSeconds / rawSeconds : 0.0;
}

} // namespace

BENCHMARK(LoadBoxLevel)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StaticBoxFrames)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->ArgNames({"boxes", "mover"})
    ->Unit(benchmark::kMillisecond);
