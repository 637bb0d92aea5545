// Each benchmark runs one of our queries and the raw Bullet call it wraps over the same batch of queries in
// the same iteration, and reports both costs and their ratio (ours / Bullet): the wrapper's overhead.

#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"
#include "PhysicsBenchCourse.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

// Compare hands one Probe to both sides of a benchmark. Its direction has unit length, so origin +
// direction * distance is the exact end point of a cast.
struct Probe
{
    hh::Vec3 origin;
    hh::Vec3 direction;
};

/// The same 64 probes over the crate field for every run.
std::vector<Probe> Probes()
{
    std::vector<Probe> probes;
    uint32_t state = 12345u;
    auto next = [&state]()
    {
        // The multiplication and addition wrap modulo 2^32, which is well defined for uint32_t, so
        // the fixed seed gives the same sequence on each run.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves a 24-bit integer, which a float holds exactly, so the
        // result lies in [0, 1) and cannot round up to 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 64; ++i)
    {
        // x runs from -30 to 25 and z from 6 to 36, which covers the crate centres of
        // bench::Course (x -30 to 25, z 8 to 35.5). The height lies between 0.4 and 3.4, above the
        // floor but often below the crate tops.
        const hh::Vec3 origin(-30.0f + 55.0f * next(), 0.4f + 3.0f * next(), 6.0f + 30.0f * next());
        const float angle = 6.2831853f * next();
        // The horizontal part has length 1 and the drop is at most 0.3, so probes look level or up
        // to about 17 degrees down. The length can reach 1.044 before it is normalized, which
        // would stretch the casts.
        const hh::Vec3 direction(std::sin(angle), -0.3f * next(), std::cos(angle));
        probes.push_back({origin, direction.Normalized()});
    }
    return probes;
}

constexpr float Distance = 6.0f;
constexpr float SphereRadius = 0.25f;
constexpr float CapsuleRadius = 0.3f;
// Offset from the capsule's middle to the centre of each end sphere. With radius 0.3 the whole
// capsule is 2 * 0.5 + 2 * 0.3 = 1.6 high.
const hh::Vec3 CapsuleHalf(0, 0.5f, 0);

/// Our world and the raw one with the same course, plus the probes.
struct Setup
{
    // Members are initialized in declaration order, so boxes has to stay declared above raw, whose
    // constructor reads it.
    Setup() : boxes(bench::Course()), raw(boxes), probes(Probes())
    {
        bench::BuildScene(scene, boxes);
        world = &hh::PhysicsWorld::Of(scene);
        // Syncing here, once the boxes are in the scene, keeps this call out of the timed loops.
        world->SyncTransforms();
    }

    std::vector<bench::BoxSpec> boxes;
    hh::Scene scene;
    hh::PhysicsWorld* world = nullptr;
    bench::RawWorld raw;
    std::vector<Probe> probes;
    // Passed to each all-hits query of ours, so no vector is constructed per call, while the
    // Bullet side builds a fresh callback with its own arrays for each query.
    std::vector<hh::CastHit> hits;
    std::vector<hh::Collider*> colliders;
};

// Built on the first call and kept until exit. The call is an argument of Compare, so it finishes
// before the timed loop starts.
Setup& Shared()
{
    static Setup setup;
    return setup;
}

/// Collects every object a sweep meets, as Bullet's own all-hits ray callback does for rays.
struct AllConvexHits : btCollisionWorld::ConvexResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override
    {
        objects.push_back(result.m_hitCollisionObject);
        // Returning the fraction without lowering it leaves the sweep at full length, so objects
        // behind the first hit are still reported.
        return m_closestHitFraction;
    }
    btAlignedObjectArray<const btCollisionObject*> objects;
};

// Keeps the objects that really penetrate the tested one. Bullet calls this once per contact
// point, so an object with several points would be entered several times.
struct AnyContact : btCollisionWorld::ContactResultCallback
{
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override
    {
        // Bullet also reports points that are close but still apart, with a positive distance.
        // Those and an exact touch at 0 are left out.
        if (point.getDistance() < 0.0f)
        {
            objects.push_back(other->getCollisionObject());
        }
        return 0.0f;
    }
    btAlignedObjectArray<const btCollisionObject*> objects;
};

/// Times ours and Bullet's over the probe batch each iteration and reports ns per query and the ratio.
template <class World, class Ours, class Raw>
void Compare(benchmark::State& state, World& setup, const Ours& ours, const Raw& raw)
{
    double oursSeconds = 0.0;
    double rawSeconds = 0.0;
    int64_t queries = 0;
    for (auto _ : state)
    {
        // The clock is read three times per iteration and not around each query, so its own cost
        // is spread over the whole batch. The middle reading ends our half and starts Bullet's.
        const auto start = Clock::now();
        for (const Probe& probe : setup.probes)
        {
            benchmark::DoNotOptimize(ours(setup, probe));
        }
        const auto middle = Clock::now();
        for (const Probe& probe : setup.probes)
        {
            benchmark::DoNotOptimize(raw(setup, probe));
        }
        const auto end = Clock::now();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        rawSeconds += std::chrono::duration<double>(end - middle).count();
        queries += static_cast<int64_t>(setup.probes.size());
    }
    // Turns total seconds into nanoseconds per query. With 100 iterations of 64 probes, 6400
    // queries give a factor of 156250, so 0.00064 s in total becomes 100 ns. The check for zero
    // covers a loop that never ran.
    const double perQuery = queries > 0 ? 1e9 / static_cast<double>(queries) : 0.0;
    state.counters["ours_ns"] = oursSeconds * perQuery;
    state.counters["bullet_ns"] = rawSeconds * perQuery;
    // Both sums cover the same number of queries, so the ratio needs no scaling. 0 stands for no
    // measured Bullet time.
    state.counters["ratio"] = rawSeconds > 0.0 ? oursSeconds / rawSeconds : 0.0;
}

// The identity rotation at both ends of a sweep means the shape only slides. It also keeps
// Bullet's capsule upright, since btCapsuleShape runs along y.
btTransform At(const hh::Vec3& position)
{
    return btTransform(btQuaternion::getIdentity(), bench::Bt(position));
}

void PhysicsBenchRaycast(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p)
        {
            // The hit is local because a closest cast fills in a single result. The lambda returns
            // only whether something was met, the same answer as hasHit() below.
            hh::CastHit hit;
            return s.world->Raycast(p.origin, p.direction, hit, Distance);
        },
        [](Setup& s, const Probe& p)
        {
            const btVector3 from = bench::Bt(p.origin);
            // Bullet takes two end points where our call takes a direction and a length. The unit
            // direction puts this one exactly 6 units from the origin.
            const btVector3 to = bench::Bt(p.origin + p.direction * Distance);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            s.raw.World().rayTest(from, to, callback);
            return callback.hasHit();
        });
}

void PhysicsBenchRaycastAll(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p) { return s.world->RaycastAll(p.origin, p.direction, s.hits, Distance); },
        [](Setup& s, const Probe& p)
        {
            const btVector3 from = bench::Bt(p.origin);
            const btVector3 to = bench::Bt(p.origin + p.direction * Distance);
            btCollisionWorld::AllHitsRayResultCallback callback(from, to);
            s.raw.World().rayTest(from, to, callback);
            // The count of recorded objects is what keeps the raw result in use, and the
            // callback's arrays are built and freed inside the timed part.
            return callback.m_collisionObjects.size();
        });
}

void PhysicsBenchSphereCast(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p)
        {
            hh::CastHit hit;
            return s.world->SphereCast(p.origin, SphereRadius, p.direction, hit, Distance);
        },
        [](Setup& s, const Probe& p)
        {
            // The shape is built for each query, so its construction counts towards Bullet's time.
            // It lives on the stack, which is enough because the sweep does not outlast the
            // lambda.
            btSphereShape sphere(SphereRadius);
            btCollisionWorld::ClosestConvexResultCallback callback(
                bench::Bt(p.origin), bench::Bt(p.origin + p.direction * Distance));
            // The last argument is the penetration Bullet tolerates before it reports a hit, and 0
            // tolerates none.
            s.raw.World().convexSweepTest(&sphere, At(p.origin), At(p.origin + p.direction * Distance),
                                          callback, 0.0f);
            return callback.hasHit();
        });
}

void PhysicsBenchSphereCastAll(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p)
        { return s.world->SphereCastAll(p.origin, SphereRadius, p.direction, s.hits, Distance); },
        [](Setup& s, const Probe& p)
        {
            btSphereShape sphere(SphereRadius);
            // This callback needs no start and end points, because it stores objects and not hit
            // positions.
            AllConvexHits callback;
            s.raw.World().convexSweepTest(&sphere, At(p.origin), At(p.origin + p.direction * Distance),
                                          callback, 0.0f);
            return callback.objects.size();
        });
}

void PhysicsBenchCapsuleCast(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p)
        {
            hh::CastHit hit;
            // Our cast takes the two ends of the capsule's inner segment, so p.origin is its
            // middle, just as it is for the Bullet shape below.
            return s.world->CapsuleCast(p.origin - CapsuleHalf, p.origin + CapsuleHalf, CapsuleRadius,
                                        p.direction, hit, Distance);
        },
        [](Setup& s, const Probe& p)
        {
            // Bullet's height is the distance between the end sphere centres, without the caps: 2
            // * 0.5 = 1, not the full 1.6.
            btCapsuleShape capsule(CapsuleRadius, 2.0f * CapsuleHalf.y);
            btCollisionWorld::ClosestConvexResultCallback callback(
                bench::Bt(p.origin), bench::Bt(p.origin + p.direction * Distance));
            s.raw.World().convexSweepTest(&capsule, At(p.origin), At(p.origin + p.direction * Distance),
                                          callback, 0.0f);
            return callback.hasHit();
        });
}

void PhysicsBenchCapsuleCastAll(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p)
        {
            return s.world->CapsuleCastAll(p.origin - CapsuleHalf, p.origin + CapsuleHalf, CapsuleRadius,
                                           p.direction, s.hits, Distance);
        },
        [](Setup& s, const Probe& p)
        {
            // Has to describe the same capsule as the two points above, or the two sides would
            // sweep different volumes.
            btCapsuleShape capsule(CapsuleRadius, 2.0f * CapsuleHalf.y);
            AllConvexHits callback;
            s.raw.World().convexSweepTest(&capsule, At(p.origin), At(p.origin + p.direction * Distance),
                                          callback, 0.0f);
            return callback.objects.size();
        });
}

/// Bullet has no overlap query of its own: a contact test of a probe object is what ours replaces.
size_t RawOverlap(Setup& s, const Probe& p)
{
    // The radius is written out here and in both benchmarks that use this function, so the three
    // values have to change together.
    btSphereShape sphere(0.6f);
    // The probe object is never added to the world, since contactTest accepts a loose one. It
    // keeps a bare pointer to the sphere, which is declared first and so outlives it.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(At(p.origin));
    AnyContact callback;
    s.raw.World().contactTest(&probe, callback);
    return static_cast<size_t>(callback.objects.size());
}

void PhysicsBenchOverlapSphere(benchmark::State& state)
{
    Compare(
        state, Shared(),
        [](Setup& s, const Probe& p) { return s.world->OverlapSphere(p.origin, 0.6f, s.colliders); },
        RawOverlap);
}

// Our yes-or-no check is set against the same full contact test as OverlapSphere, which gathers
// all contacts and does not stop at the first.
void PhysicsBenchCheckSphere(benchmark::State& state)
{
    Compare(
        state, Shared(), [](Setup& s, const Probe& p) { return s.world->CheckSphere(p.origin, 0.6f); },
        RawOverlap);
}

constexpr float CharacterRadius = 0.28f;
constexpr float CharacterHeight = 1.8f;
/// The walking character's ground probe: a sphere of its radius from 1 m above its feet, down past them.
constexpr float GroundProbeHeight = 1.0f;
// The sphere's centre travels from 1 above the feet to 0.14 below them. On the floor at height 0
// the sphere of radius 0.28 touches after 0.72, about 63% of the way.
constexpr float GroundProbeDistance = 1.14f;

/// The course with 16 characters standing in the aisles of the crate field, each an upright capsule
/// collider (as a character controller is), in both worlds. Each probe starts at one character's ground
/// probe, inside its own capsule: the case where every all-hits cast has to find a start overlap.
struct CharacterSetup
{
    // Bullet's capsule height leaves out the two caps: 1.8 - 2 * 0.28 = 1.24.
    CharacterSetup()
        : boxes(bench::Course()), raw(boxes), capsule(CharacterRadius, CharacterHeight - 2 * CharacterRadius)
    {
        bench::BuildScene(scene, boxes);
        for (int i = 0; i < 16; ++i)
        {
            // Two rows of eight, midway between crate centres: x is -27.5, -22.5 and so on to 7.5,
            // and z is 9.25 or 21.75. The integer division i / 8 picks the row.
            const hh::Vec3 feet(-27.5f + 5.0f * static_cast<float>(i % 8), 0.0f,
                                9.25f + 12.5f * static_cast<float>(i / 8));
            AddCharacter(feet);
            // Pushed right after its character, so probe i belongs to entry i of characters and
            // rawCharacters. MoveCharacter relies on this match.
            probes.push_back({feet + hh::Vec3(0, GroundProbeHeight, 0), hh::Vec3::Down()});
        }
        world = &hh::PhysicsWorld::Of(scene);
        world->SyncTransforms();
        // RawWorld's constructor refreshed the bounds when it held only the boxes, and the
        // characters were added after that.
        raw.World().updateAabbs();
    }
    // The raw world holds bare pointers to these objects, and rawCharacters is declared after raw
    // and so is destroyed before it. Without the removal the world would be torn down with
    // dangling pointers.
    ~CharacterSetup()
    {
        for (auto& object : rawCharacters)
        {
            raw.World().removeCollisionObject(object.get());
        }
    }
    // A copy would be wrong, because the Bullet objects point at this instance's capsule and world
    // belongs to this instance's scene.
    CharacterSetup(const CharacterSetup&) = delete;
    CharacterSetup& operator=(const CharacterSetup&) = delete;

    void AddCharacter(const hh::Vec3& feet)
    {
        hh::GameObject& object = scene.CreateObject("Character");
        object.Node().SetPosition(feet);
        characters.push_back(&object);
        auto& collider = object.AddComponent<hh::CapsuleCollider>();
        collider.SetRadius(CharacterRadius);
        collider.SetHeight(CharacterHeight);
        // The node sits at the feet, so the centre is raised by half the height, 0.9. The Bullet
        // object below has its origin in the middle and gets the same lift in its transform.
        collider.SetCenter({0, CharacterHeight * 0.5f, 0});
        auto rawObject = std::make_unique<btCollisionObject>();
        rawObject->setCollisionShape(&capsule);
        rawObject->setWorldTransform(At(feet + hh::Vec3(0, CharacterHeight * 0.5f, 0)));
        // The world stores the bare pointer. Moving the unique_ptr into the vector afterwards does
        // not change the object's address.
        raw.World().addCollisionObject(rawObject.get());
        rawCharacters.push_back(std::move(rawObject));
    }

    std::vector<bench::BoxSpec> boxes;
    hh::Scene scene;
    hh::PhysicsWorld* world = nullptr;
    bench::RawWorld raw;
    // One shape serves all the raw characters. It must stay declared before rawCharacters so that
    // it outlives the objects pointing to it.
    btCapsuleShape capsule;
    std::vector<std::unique_ptr<btCollisionObject>> rawCharacters;
    std::vector<hh::GameObject*> characters;
    std::vector<Probe> probes;
    std::vector<hh::CastHit> hits;
    int moves = 0;

    /// Sways the probe's character by a millimetre, as a walking character moves between its queries, in
    /// both worlds; the probe stays inside its capsule.
    void MoveCharacter(const Probe& probe, bool ours)
    {
        // The index comes from the probe's address, so the argument must refer to an element of
        // probes and never to a copy. Compare and the lambdas pass it on by reference.
        const size_t index = static_cast<size_t>(&probe - probes.data());
        // The position is worked out from the probe's fixed origin and not from where the
        // character is now, so offsets cannot add up over many iterations.
        const hh::Vec3 feet = probe.origin - hh::Vec3(0, GroundProbeHeight, 0) +
                              hh::Vec3(0.001f * static_cast<float>(++moves % 2), 0, 0);
        if (ours)
        {
            // Only the node is moved and no sync is called, so what the next query does to take in
            // the new position is part of our measured time.
            characters[index]->Node().SetPosition(feet);
            return;
        }
        btCollisionObject& object = *rawCharacters[index];
        object.setWorldTransform(At(feet + hh::Vec3(0, CharacterHeight * 0.5f, 0)));
        // Bullet's broadphase keeps the old bounds until told otherwise. Refreshing this one
        // object avoids a pass over the whole world.
        raw.World().updateSingleAabb(&object);
    }
};

// Kept apart from Shared(), so the characters are not in the scene that the plain cast benchmarks
// query.
CharacterSetup& Characters()
{
    static CharacterSetup setup;
    return setup;
}

// The callback type is a template parameter because the benchmarks pass different result classes.
// The caller owns the callback and reads the result from it afterwards.
template <class Callback> void RawGroundProbe(CharacterSetup& s, const Probe& p, Callback& callback)
{
    btSphereShape sphere(CharacterRadius);
    s.raw.World().convexSweepTest(&sphere, At(p.origin), At(p.origin + p.direction * GroundProbeDistance),
                                  callback, 0.0f);
}

void PhysicsBenchSphereCastAllFromInsideCapsule(benchmark::State& state)
{
    Compare(
        state, Characters(),
        [](CharacterSetup& s, const Probe& p)
        {
            // The probe sphere has the capsule's own radius and starts on its axis, so it lies
            // wholly inside the capsule before it moves.
            return s.world->SphereCastAll(p.origin, CharacterRadius, p.direction, s.hits, GroundProbeDistance,
                                          hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore);
        },
        [](CharacterSetup& s, const Probe& p)
        {
            AllConvexHits callback;
            RawGroundProbe(s, p, callback);
            return callback.objects.size();
        });
}

void PhysicsBenchSphereCastFromInsideCapsule(benchmark::State& state)
{
    Compare(
        state, Characters(),
        [](CharacterSetup& s, const Probe& p)
        {
            hh::CastHit hit;
            return s.world->SphereCast(p.origin, CharacterRadius, p.direction, hit, GroundProbeDistance,
                                       hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore);
        },
        [](CharacterSetup& s, const Probe& p)
        {
            // The end points must match the sweep that RawGroundProbe makes, because the callback
            // does not get them from there.
            btCollisionWorld::ClosestConvexResultCallback callback(
                bench::Bt(p.origin), bench::Bt(p.origin + p.direction * GroundProbeDistance));
            RawGroundProbe(s, p, callback);
            return callback.hasHit();
        });
}

void PhysicsBenchSphereCastAllAfterAMove(benchmark::State& state)
{
    Compare(
        state, Characters(),
        [](CharacterSetup& s, const Probe& p)
        {
            // The move happens inside the timed lambda on both sides, so the ratio compares move
            // plus query and not the query alone.
            s.MoveCharacter(p, true);
            return s.world->SphereCastAll(p.origin, CharacterRadius, p.direction, s.hits, GroundProbeDistance,
                                          hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore);
        },
        [](CharacterSetup& s, const Probe& p)
        {
            s.MoveCharacter(p, false);
            AllConvexHits callback;
            RawGroundProbe(s, p, callback);
            return callback.objects.size();
        });
}

} // namespace

BENCHMARK(PhysicsBenchRaycast);
BENCHMARK(PhysicsBenchRaycastAll);
BENCHMARK(PhysicsBenchSphereCast);
BENCHMARK(PhysicsBenchSphereCastAll);
BENCHMARK(PhysicsBenchCapsuleCast);
BENCHMARK(PhysicsBenchCapsuleCastAll);
BENCHMARK(PhysicsBenchOverlapSphere);
BENCHMARK(PhysicsBenchCheckSphere);
BENCHMARK(PhysicsBenchSphereCastAllFromInsideCapsule);
BENCHMARK(PhysicsBenchSphereCastFromInsideCapsule);
// Registered after the two other character benchmarks because it shifts characters in the setup
// they share, and nothing puts them back.
BENCHMARK(PhysicsBenchSphereCastAllAfterAMove);
