// The Park headless along the demo route, frame for frame, against a plain Bullet dynamics world holding the
// Park's colliders (boxes, spheres and capsules where they stand; the pushable blocks as dynamic bodies of
// their mass), as a game on raw Bullet has it, stepped the same frames in the same iteration. Run with the
// player and with the player switched off; printed per frame: park_ns, bullet_ns and their ratio. The
// ratio with the player off is what our scene, its physics mirror and the frame's systems add on top of
// Bullet; with the player it also holds everything a character does in a frame. Times are the thread's
// processor time.

#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/RigidBody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/GameObject.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float FrameTime = 1.0f / 60.0f;

std::string SourcePath(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

btVector3 ToBullet(const hh::Vec3& v)
{
    return {v.x, v.y, v.z};
}

btTransform PoseOf(const hh::GameObject& object, const hh::Vec3& center)
{
    const hh::Quat rotation = object.Node().Rotation();
    const btQuaternion turn(rotation.x, rotation.y, rotation.z, rotation.w);
    return btTransform(turn, ToBullet(object.Node().Position()) + btMatrix3x3(turn) * ToBullet(center));
}

/// The Park's colliders in a plain Bullet dynamics world with its default parts.
class RawParkWorld
{
public:
    explicit RawParkWorld(hh::Scene& scene)
    {
        for (hh::GameObject* root : scene.RootObjects())
        {
            for (hh::BoxCollider* box : root->GetComponentsInChildren<hh::BoxCollider>())
            {
                Add(*box, std::make_unique<btBoxShape>(ToBullet(box->Size() * 0.5f)), box->Center());
            }
            for (hh::SphereCollider* sphere : root->GetComponentsInChildren<hh::SphereCollider>())
            {
                Add(*sphere, std::make_unique<btSphereShape>(sphere->Radius()), sphere->Center());
            }
            for (hh::CapsuleCollider* capsule : root->GetComponentsInChildren<hh::CapsuleCollider>())
            {
                const float radius = capsule->Radius();
                Add(*capsule, std::make_unique<btCapsuleShape>(radius, capsule->Height() - 2.0f * radius),
                    capsule->Center());
            }
        }
    }
    ~RawParkWorld()
    {
        for (const auto& object : _objects)
        {
            _world.removeCollisionObject(object.get());
        }
    }
    RawParkWorld(const RawParkWorld&) = delete;
    RawParkWorld& operator=(const RawParkWorld&) = delete;

    void Frame() { _world.stepSimulation(FrameTime, 4, FrameTime); }

private:
    void Add(const hh::Component& collider, std::unique_ptr<btCollisionShape> shape, const hh::Vec3& center)
    {
        const hh::GameObject& object = collider.GetGameObject();
        const hh::RigidBody* body = object.GetComponent<hh::RigidBody>();
        const float mass = body && !body->IsKinematic() ? body->Mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
        {
            shape->calculateLocalInertia(mass, inertia);
        }
        auto motion = std::make_unique<btDefaultMotionState>(PoseOf(object, center));
        auto rigid = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motion.get(), shape.get(), inertia));
        _world.addRigidBody(rigid.get());
        _shapes.push_back(std::move(shape));
        _motions.push_back(std::move(motion));
        _objects.push_back(std::move(rigid));
    }

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher{&_configuration};
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_configuration};
    std::vector<std::unique_ptr<btCollisionShape>> _shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> _motions;
    std::vector<std::unique_ptr<btRigidBody>> _objects;
};

hh::ComponentRegistry& Registry()
{
    static hh::ComponentRegistry registry;
    static const bool registered = (hh::RegisterAllComponents(registry), true);
    (void)registered;
    return registry;
}

/// The Park loaded headless as `handhold sim` has it, the demo route's script playing.
std::unique_ptr<hh::SimRunner> ParkRunner(const hh::InputScript& route, bool withPlayer)
{
    hh::Random::Shared().SetSeed(hh::Random::DefaultSeed);
    auto runner = std::make_unique<hh::SimRunner>(Registry());
    hh::LocalAdNetwork::Attach(runner->GetScene(), SourcePath("Assets/Ads/AdNetwork.json"));
    runner->LoadLevel(SourcePath("Assets/Levels/Park.json"));
    runner->SetInput(route);
    if (!withPlayer)
    {
        runner->Character()->SetActive(false);
    }
    return runner;
}

/// This thread's processor seconds: on a loaded machine the wall clock also counts other processes' turns.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

template <typename StepFrame> double SecondsFor(int frames, StepFrame&& step)
{
    const double start = ThreadSeconds();
    for (int frame = 0; frame < frames; ++frame)
    {
        step();
    }
    return ThreadSeconds() - start;
}

/// Per iteration the whole route in a fresh Park and as many frames of a fresh raw world, each timed apart
/// from its setup.
void ParkFrame(benchmark::State& state)
{
    const bool withPlayer = state.range(0) != 0;
    std::string error;
    const std::optional<hh::InputScript> route =
        hh::InputScript::Load(SourcePath("Assets/Demo/DemoRoute.json"), error);
    if (!route)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    const int frames = static_cast<int>(route->Steps().back().time / FrameTime) + 1;
    double parkSeconds = 0.0;
    double bulletSeconds = 0.0;
    for (auto _ : state)
    {
        const std::unique_ptr<hh::SimRunner> park = ParkRunner(*route, withPlayer);
        parkSeconds += SecondsFor(frames, [&] { park->Step(FrameTime); });
        RawParkWorld raw(park->GetScene());
        bulletSeconds += SecondsFor(frames, [&] { raw.Frame(); });
    }
    const double perFrame = 1e9 / (static_cast<double>(state.iterations()) * frames);
    state.counters["park_ns"] = parkSeconds * perFrame;
    state.counters["bullet_ns"] = bulletSeconds * perFrame;
    state.counters["ratio"] = parkSeconds / bulletSeconds;
}

BENCHMARK(ParkFrame)->ArgName("player")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
