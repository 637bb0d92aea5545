// The memory a level of many static boxes takes, against a plain Bullet world holding the same boxes the way
// a game on raw Bullet keeps them (one collision object each, one shape for equal boxes). Two figures for
// each: the heap still held once the world is built and stepped (glibc's own count of bytes in use, before
// and after), and the peak of resident memory while it is built (the kernel's high-water mark, reset first),
// which is what a phone's memory limit meets: the level's text and its parse are part of it.

#include "Apps/handhold/Components.h"
#include "BoxGridLevel.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

using namespace hh;

namespace
{

constexpr int Boxes = 100'000;

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// A line of /proc/self/status in kB ("VmRSS", "VmHWM"), as bytes.
size_t StatusBytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
    {
        if (word == key + ":")
        {
            size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

/// Starts a new high-water mark of resident memory at what is resident now.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// Heap held by what `build` makes (still alive when `measure` is called), and the resident peak above the
/// start while it was made.
struct Footprint
{
    size_t heldBytes = 0;
    size_t peakBytes = 0;
};

class FootprintMeter
{
public:
    FootprintMeter()
    {
        malloc_trim(0);
        ResetPeakResident();
        _heapBefore = HeapInUse();
        _residentBefore = StatusBytes("VmRSS");
    }
    Footprint Measure() const
    {
        const size_t peak = StatusBytes("VmHWM");
        return {HeapInUse() - _heapBefore, peak > _residentBefore ? peak - _residentBefore : 0};
    }

private:
    size_t _heapBefore = 0;
    size_t _residentBefore = 0;
};

btVector3 GridPosition(int index)
{
    return boxgrid::GridPosition(index, boxgrid::GridSide(Boxes));
}

class RawBoxWorld
{
public:
    RawBoxWorld()
    {
        for (int index = 0; index < Boxes; ++index)
        {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&_shape);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), GridPosition(index)));
            _world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            _objects.push_back(std::move(object));
        }
    }
    ~RawBoxWorld()
    {
        for (const auto& object : _objects)
        {
            _world.removeCollisionObject(object.get());
        }
    }
    void Frame() { _world.stepSimulation(1.0f / 60.0f, 4, 0.02f); }

private:
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    btBoxShape _shape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

hh::ComponentRegistry& Registry()
{
    static hh::ComponentRegistry registry;
    static const bool registered = (hh::RegisterAllComponents(registry), true);
    (void)registered;
    return registry;
}

Footprint OurLevel(const std::string& file, std::string& error)
{
    const FootprintMeter meter;
    hh::Scene scene;
    hh::PhysicsWorld::Of(scene);
    const hh::LoadResult result = hh::LevelLoader(scene, Registry()).LoadLevel(file);
    if (!result.Ok())
    {
        error = result.ErrorText();
        return {};
    }
    scene.Tick(1.0f / 60.0f);
    return meter.Measure();
}

Footprint RawWorld()
{
    const FootprintMeter meter;
    RawBoxWorld raw;
    raw.Frame();
    return meter.Measure();
}

void StaticBoxMemory(benchmark::State& state)
{
    // The level is read from its file, as the game reads one, so the text is part of the peak.
    const std::string file = (std::filesystem::temp_directory_path() / "handhold-bench-boxes.json").string();
    std::ofstream(file) << boxgrid::BoxLevel(Boxes);
    Footprint ours;
    Footprint raw;
    for (auto _ : state)
    {
        std::string error;
        ours = OurLevel(file, error);
        if (!error.empty())
        {
            state.SkipWithError(error.c_str());
            return;
        }
        raw = RawWorld();
    }
    std::filesystem::remove(file);
    const auto perBox = [](size_t bytes) { return static_cast<double>(bytes) / Boxes; };
    const auto ratio = [](size_t a, size_t b)
    { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0; };
    state.counters["held_ours_B"] = perBox(ours.heldBytes);
    state.counters["held_bullet_B"] = perBox(raw.heldBytes);
    state.counters["held_ratio"] = ratio(ours.heldBytes, raw.heldBytes);
    state.counters["peak_ours_B"] = perBox(ours.peakBytes);
    state.counters["peak_bullet_B"] = perBox(raw.peakBytes);
    state.counters["peak_ratio"] = ratio(ours.peakBytes, raw.peakBytes);
}

} // namespace

BENCHMARK(StaticBoxMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
