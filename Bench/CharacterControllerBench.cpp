// Our CharacterController against Bullet's btKinematicCharacterController on one course, with the same
// requested moves: time per move, where each ends, the deepest penetration into the course and how many
// moves made no headway.

#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"
#include "PhysicsBenchCourse.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <chrono>
#include <cmath>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

// Both controllers and the penetration probe take their size from these values, so a change here
// applies to all three alike.
constexpr float Radius = 0.4f;
constexpr float Height = 1.8f;
constexpr float StepOffset = 0.3f;
constexpr float Dt = 1.0f / 60.0f;
// A position of the feet, not of the capsule's centre; RunBullet adds half the height to it.
const hh::Vec3 Start(0, 0.1f, 2);

/// The walking velocity for each frame: legs towards the steps and wall, along the corner, into the crate
/// field and down the corridor.
std::vector<hh::Vec3> Script()
{
    const hh::Vec3 legs[] = {{0, 0, -4}, {3, 0, -1}, {4, 0, 0}, {-2, 0, 4}, {0, 0, 4}, {4, 0, 2}, {1, 0, -4}};
    std::vector<hh::Vec3> velocities;
    for (const hh::Vec3& leg : legs)
    {
        // Ninety frames of 1/60 s make 1.5 s a leg, so the first leg asks for 6 m at 4 m/s. Seven
        // legs give 630 moves a run.
        for (int frame = 0; frame < 90; ++frame)
        {
            velocities.push_back(leg);
        }
    }
    return velocities;
}

/// Deepest overlap of an upright capsule (feet at position) with the course, in metres.
struct PenetrationProbe : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Bullet reports overlap as a negative distance, so the sign is turned to get a depth.
        // Points that are merely close give a negative depth and lose against the initial 0.
        deepest = std::max(deepest, -point.getDistance());
        return 0.0f;
    }
    float deepest = 0.0f;
};

float Penetration(bench::RawWorld& raw, const btVector3& feet)
{
    // Bullet's capsule height is the distance between the centres of its two caps, hence 1.8 - 2 *
    // 0.4 = 1.0 for a capsule 1.8 tall. The same conversion is needed in RunBullet.
    btCapsuleShape capsule(Radius, Height - 2.0f * Radius);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    // The shape's origin is its middle, so the feet position is raised by half the height, 0.9.
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), feet + btVector3(0, Height * 0.5f, 0)));
    PenetrationProbe callback;
    raw.World().contactTest(&probe, callback);
    return callback.deepest;
}

struct Outcome
{
    double seconds = 0.0;
    btVector3 end{0, 0, 0};
    float deepest = 0.0f;
    int stuck = 0;
};

/// Counts a move that was asked to go somewhere and got less than 5 % of the way.
bool Stuck(const btVector3& before, const btVector3& after, const hh::Vec3& velocity)
{
    // Only horizontal travel counts, so falling or climbing on the spot is still stuck. At 4 m/s a
    // frame asks for about 0.067 m, and less than about 0.0033 m is a stuck move. The length check
    // leaves out frames that ask for practically nothing.
    const btVector3 asked(velocity.x * Dt, 0, velocity.z * Dt);
    btVector3 moved = after - before;
    moved.setY(0);
    return asked.length() > 1e-4f && moved.length() < 0.05f * asked.length();
}

// Walks the script in a scene built afresh for this run; the raw world serves only to measure
// penetration and takes no part in the movement.
Outcome RunOurs(const std::vector<bench::BoxSpec>& boxes, bench::RawWorld& raw,
                const std::vector<hh::Vec3>& script)
{
    hh::Scene scene;
    bench::BuildScene(scene, boxes);
    hh::GameObject& character = scene.CreateObject("Character");
    character.Node().SetPosition(Start);
    auto& controller = character.AddComponent<hh::CharacterController>();
    controller.SetRadius(Radius);
    controller.SetHeight(Height);
    controller.SetCenter({0, Height * 0.5f, 0});
    controller.SetStepOffset(StepOffset);
    // The scene is never ticked here, so the poses set above are handed to the physics world
    // explicitly before the first move.
    hh::PhysicsWorld::Of(scene).SyncTransforms();
    Outcome outcome;
    float verticalSpeed = 0.0f;
    for (const hh::Vec3& velocity : script)
    {
        // On the ground the fall speed is reset rather than left to build up. The constant -5
        // becomes -5.25 after this frame's gravity, which presses the character down by 0.0875 m
        // per move.
        if (controller.IsGrounded() && verticalSpeed < 2.0f)
        {
            verticalSpeed = -5.0f;
        }
        verticalSpeed -= 15.0f * Dt;
        const btVector3 before = bench::Bt(character.Node().Position());
        const auto start = Clock::now();
        // Move takes a displacement, so velocity and fall speed are both scaled by the frame time.
        // Only this call is timed; the stuck and penetration checks stay outside the clock.
        controller.Move(velocity * Dt + hh::Vec3(0, verticalSpeed * Dt, 0));
        outcome.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        const btVector3 after = bench::Bt(character.Node().Position());
        outcome.stuck += Stuck(before, after, velocity) ? 1 : 0;
        outcome.deepest = std::max(outcome.deepest, Penetration(raw, after));
    }
    outcome.end = bench::Bt(character.Node().Position());
    return outcome;
}

/// Bullet's controller runs in its own copy of the course with Bullet's default margins, which it is tuned
/// for; penetration is measured against the exact course.
Outcome RunBullet(bench::RawWorld& raw, bench::RawWorld& exact, const std::vector<hh::Vec3>& script)
{
    btGhostPairCallback ghostPairs;
    // The ghost object learns of its overlaps through this callback, so it has to be in place
    // before the ghost is added to the world.
    raw.Broadphase().getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    btCapsuleShape capsule(Radius, Height - 2.0f * Radius);
    btPairCachingGhostObject ghost;
    ghost.setCollisionShape(&capsule);
    ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    const btVector3 centre(0, Height * 0.5f, 0);
    ghost.setWorldTransform(btTransform(btQuaternion::getIdentity(), bench::Bt(Start) + centre));
    raw.World().addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                                   btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    btKinematicCharacterController controller(&ghost, &capsule, StepOffset, btVector3(0, 1, 0));
    controller.setGravity(btVector3(0, -15.0f, 0));
    controller.setMaxSlope(btRadians(45.0f));
    Outcome outcome;
    for (const hh::Vec3& velocity : script)
    {
        // The ghost's origin is the capsule's middle; taking the offset away gives feet positions
        // that compare directly with those of RunOurs.
        const btVector3 before = ghost.getWorldTransform().getOrigin() - centre;
        const auto start = Clock::now();
        // Despite being given a direction, Bullet applies this as the displacement of one step,
        // hence the factor Dt.
        controller.setWalkDirection(btVector3(velocity.x, 0, velocity.z) * Dt);
        // The world itself is never stepped, so the ghost's pairs have to be refreshed by hand
        // before each action. That work is part of the measured time.
        raw.Broadphase().calculateOverlappingPairs(raw.World().getDispatcher());
        controller.updateAction(&raw.World(), Dt);
        outcome.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        const btVector3 after = ghost.getWorldTransform().getOrigin() - centre;
        outcome.stuck += Stuck(before, after, velocity) ? 1 : 0;
        outcome.deepest = std::max(outcome.deepest, Penetration(exact, after));
    }
    outcome.end = ghost.getWorldTransform().getOrigin() - centre;
    // The world outlives this run and is used again, while ghost and callback are locals. The
    // ghost leaves first, while the callback can still handle its pairs, and then the pointer to
    // the callback is cleared.
    raw.World().removeCollisionObject(&ghost);
    raw.Broadphase().getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    return outcome;
}

void CharacterControllerBench(benchmark::State& state)
{
    const std::vector<bench::BoxSpec> boxes = bench::Course();
    // Both raw worlds are built once, outside the measured loop, and shared by all iterations.
    bench::RawWorld exact(boxes);
    bench::RawWorld withMargins(boxes, 0.04f);
    const std::vector<hh::Vec3> script = Script();
    Outcome ours;
    Outcome bullet;
    double oursSeconds = 0.0;
    double bulletSeconds = 0.0;
    int64_t moves = 0;
    for (auto _ : state)
    {
        ours = RunOurs(boxes, exact, script);
        bullet = RunBullet(withMargins, exact, script);
        oursSeconds += ours.seconds;
        bulletSeconds += bullet.seconds;
        moves += static_cast<int64_t>(script.size());
    }
    // Turns summed seconds into nanoseconds per move: 630 moves in 0.00063 s give 1000. Without
    // any moves the factor is 0 instead of a division by zero.
    const double perMove = moves > 0 ? 1e9 / static_cast<double>(moves) : 0.0;
    state.counters["ours_ns"] = oursSeconds * perMove;
    state.counters["bullet_ns"] = bulletSeconds * perMove;
    state.counters["ratio"] = bulletSeconds > 0.0 ? oursSeconds / bulletSeconds : 0.0;
    // Times are summed over all iterations, but end positions, penetration and stuck counts come
    // from the last run alone.
    state.counters["ours_end_x"] = ours.end.x();
    state.counters["ours_end_y"] = ours.end.y();
    state.counters["ours_end_z"] = ours.end.z();
    state.counters["bullet_end_x"] = bullet.end.x();
    state.counters["bullet_end_y"] = bullet.end.y();
    state.counters["bullet_end_z"] = bullet.end.z();
    state.counters["ours_pen_mm"] = ours.deepest * 1000.0f;
    state.counters["bullet_pen_mm"] = bullet.deepest * 1000.0f;
    state.counters["ours_stuck"] = ours.stuck;
    state.counters["bullet_stuck"] = bullet.stuck;
}

} // namespace

BENCHMARK(CharacterControllerBench)->Unit(benchmark::kMillisecond);
