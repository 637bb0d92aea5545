// Ledge climbing against the physics queries it makes, in the same run.
//
// HangingFrame: a character hanging braced from a wall, stick centred, ticked frame by frame (climb ability,
// climbing IK, motor, animation); the same scene without the character; and the queries of one hanging frame
// made directly on the same geometry: the motor's ground check and its root-motion move, the foot wall
// sweep, the ledge tracking sweep and rays (up to the first that lands on the top, with its body test), the
// twenty shimmy sweeps, the hands' ledge-top probes (up to the first that lands) and the two foot probes.
// Printed per frame: frame_ns, empty_ns, queries_ns and ratio = (frame - empty) / queries.
//
// AirborneHasLedge: one `HasLedge` search from the air 0.3 m in front of a wall against its queries made
// directly (the gate overlap, the ten sweeps around the hands, a top probe and a body test for each wall hit
// that faces the character). Printed per search: search_ns, queries_ns and their ratio.

#include "Tests/Gameplay/ClimbScene.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int FramesPerBatch = 600;
constexpr int SearchesPerBatch = 600;
constexpr float Dt = ClimbScene::Frame;
constexpr float Top = 3.0f;
constexpr float Face = 1.0f;

const hh::Vec3 Up = hh::Vec3::Up();

/// A wall 3 m high with its face at z = 1, on flat ground; with a character hanging braced from it.
struct HangingWorld : ClimbScene
{
    explicit HangingWorld(bool withCharacter)
    {
        AddGround();
        AddWall("Wall", 0.0f, Face, Top, 6.0f);
        if (!withCharacter)
        {
            return;
        }
        AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        Run(0.5f);
        static_cast<void>(JumpAndHang());
    }
};

/// The pose of a hanging character that the queries start from, taken from a hanging world.
struct HangingPose
{
    hh::Vec3 position;
    hh::Vec3 forward;
    hh::Vec3 right;
    hh::Vec3 hands;
    hh::Vec3 wallNormal;
};

/// The queries of one hanging frame, on a copy of the geometry with a bare capsule where the character hangs.
struct HangingQueries : ClimbScene
{
    HangingPose pose;
    const ClimbSettings& settings;
    hh::Collider* wall = nullptr;
    hh::CharacterController* capsule = nullptr;
    std::vector<hh::CastHit> hits;
    std::vector<hh::CastHit> probeHits;

    HangingQueries(const HangingPose& hanging, const ClimbSettings& climbSettings)
        : pose(hanging), settings(climbSettings)
    {
        AddGround();
        wall = AddWall("Wall", 0.0f, Face, Top, 6.0f).GetComponent<hh::Collider>();
        hh::GameObject& body = scene.CreateObject("Capsule");
        body.SetLayer(PlayerLayer);
        body.Node().SetPosition(pose.position);
        capsule = &body.AddComponent<hh::CharacterController>();
        capsule->SetRadius(0.28f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0.0f, 0.9f, 0.0f});
        capsule->SetSkinWidth(0.02f);
        scene.Tick(Dt);
    }

    bool LandsOnWall(float minimumUp) const
    {
        for (const hh::CastHit& hit : probeHits)
        {
            if (hit.distance != 0.0f && hit.collider.Get() == wall && hit.normal.y >= minimumUp)
            {
                return true;
            }
        }
        return false;
    }

    void Frame()
    {
        const hh::PhysicsLayerMask climbMask = settings.climbMask;
        const hh::PhysicsLayerMask footMask = settings.footMask;
        // The motor: ground check, root-motion move.
        physics.CheckSphere(pose.position + hh::Vec3(0.0f, 0.14f, 0.0f), 0.28f,
                            hh::PhysicsLayerMask::Of({0, 6, 7, 10}), hh::QueryTriggers::Ignore);
        capsule->Move(hh::Vec3::Zero());
        // The foot wall.
        hh::CastHit wallHit;
        physics.CapsuleCast(pose.position + Up * 0.3f, pose.position + Up * 0.7f, 0.3f, -pose.wallNormal,
                            wallHit, 1.0f, footMask, hh::QueryTriggers::Collide);
        // Tracking the ledge.
        physics.CapsuleCastAll(pose.hands + Up * 0.15f, pose.hands - Up * 0.15f, 0.15f, pose.forward, hits,
                               0.75f, climbMask, hh::QueryTriggers::Collide);
        for (int ray = 0; ray < 20; ++ray)
        {
            physics.RaycastAll(pose.hands + Up + pose.forward * (0.05f * static_cast<float>(ray)),
                               hh::Vec3::Down(), probeHits, 3.0f, climbMask, hh::QueryTriggers::Collide);
            if (LandsOnWall(0.5f))
            {
                physics.CheckCapsule(pose.position + Up * 0.28f, pose.position + Up * 1.52f, 0.28f,
                                     settings.obstacleMask, hh::QueryTriggers::Ignore);
                break;
            }
        }
        // The free edge to each side.
        for (const float side : {-1.0f, 1.0f})
        {
            for (int sample = 0; sample < 10; ++sample)
            {
                const hh::Vec3 origin =
                    pose.hands + pose.right * (side * (0.5f - 0.05f * static_cast<float>(sample)));
                physics.CapsuleCastAll(origin + Up * 0.15f, origin - Up * 0.15f, 0.1f, pose.forward, hits,
                                       0.75f, climbMask, hh::QueryTriggers::Collide);
            }
        }
        // The hands' ledge-top probes and the feet's wall probes.
        for (const float side : {-0.25f, 0.25f})
        {
            const hh::Vec3 start =
                pose.position + pose.right * side + Up * 1.9f + pose.forward * 0.4f - pose.forward;
            for (int probe = 0; probe < 20; ++probe)
            {
                physics.SphereCastAll(start + Up + pose.forward * (0.075f * static_cast<float>(probe)), 0.1f,
                                      hh::Vec3::Down(), probeHits, 1.5f, climbMask,
                                      hh::QueryTriggers::Collide);
                if (LandsOnWall(0.75f))
                {
                    break;
                }
            }
        }
        for (const float side : {-0.15f, 0.15f})
        {
            hh::CastHit footHit;
            physics.SphereCast(pose.position + pose.right * side + Up * 0.4f, 0.1f, pose.forward, footHit,
                               1.0f, footMask, hh::QueryTriggers::Collide);
        }
    }
};

double TimeFrames(HangingWorld& world)
{
    const auto start = Clock::now();
    for (int i = 0; i < FramesPerBatch; ++i)
    {
        world.Step();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeQueries(HangingQueries& queries)
{
    const auto start = Clock::now();
    for (int i = 0; i < FramesPerBatch; ++i)
    {
        queries.Frame();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void HangingFrame(benchmark::State& state)
{
    HangingWorld hanging(true);
    HangingWorld empty(false);
    if (!hanging.IsHanging())
    {
        state.SkipWithError("the character did not get to hang from the ledge");
        return;
    }
    const hh::SceneNode& node = hanging.character->Node();
    const HangingPose pose{node.Position(), node.Forward(), node.Right(),
                           hanging.grabReference->Node().Position(),
                           hanging.climb->CurrentHorizontalHit().normal};
    HangingQueries queries(pose, hanging.climb->settings);
    double frameSeconds = 0.0;
    double emptySeconds = 0.0;
    double querySeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        frameSeconds += TimeFrames(hanging);
        emptySeconds += TimeFrames(empty);
        querySeconds += TimeQueries(queries);
        frames += FramesPerBatch;
    }
    if (!hanging.IsHanging())
    {
        state.SkipWithError("the character let go of the ledge while measured");
        return;
    }
    const double perFrame = frames > 0 ? 1e9 / static_cast<double>(frames) : 0.0;
    state.counters["frame_ns"] = frameSeconds * perFrame;
    state.counters["empty_ns"] = emptySeconds * perFrame;
    state.counters["queries_ns"] = querySeconds * perFrame;
    state.counters["ratio"] = querySeconds > 0.0 ? (frameSeconds - emptySeconds) / querySeconds : 0.0;
}

/// A character in mid-air 0.3 m from a wall face with its ledge just above the hands, its scheduler stopped
/// so that only the measured searches run.
struct AirborneWorld : ClimbScene
{
    std::vector<hh::CastHit> hits;
    std::vector<hh::CastHit> topHits;

    AirborneWorld()
    {
        AddClimber({{0.0f, 0.0f, 0.0f}, 0.0f});
        // The first frame starts the template's components; its resurrection hands the motor its gravity.
        scheduler->SetEnabled(false);
        scene.Tick(Dt);
        mover->SetPosition({0.0f, 0.0f, 0.0f});
        mover->DisableGravity();
        AddLedgeBlock("Wall", 0.0f, 0.5f, 2.0f, 6.0f, 2.0f, 2.0f);
        scene.Tick(Dt);
    }

    /// The search's queries with nothing else: the gate, the ten sweeps, and per facing wall hit the top
    /// probe and the body test.
    void SearchQueries()
    {
        const hh::Vec3 hands = grabReference->Node().Position();
        const hh::Vec3 forward = character->Node().Forward();
        const hh::PhysicsLayerMask climbMask = climb->settings.climbMask;
        if (!physics.CheckSphere(hands, 0.5f, climbMask, hh::QueryTriggers::Collide))
        {
            return;
        }
        for (int iteration = 0; iteration < 10; ++iteration)
        {
            const float angle = static_cast<float>(iteration) * 36.0f * hh::MathUtil::DegToRad;
            const hh::Vec3 direction(std::cos(angle), 0.0f, std::sin(angle));
            const hh::Vec3 back = direction * 0.75f;
            physics.CapsuleCastAll(hands - Up * 0.35f - back, hands + Up * 0.35f - back, 0.15f, direction,
                                   hits, 1.5f, climbMask, hh::QueryTriggers::Collide);
            for (const hh::CastHit& wall : hits)
            {
                if (wall.distance == 0.0f || -hh::Vec3::Dot(wall.normal, forward) < -0.1f)
                {
                    continue;
                }
                physics.SphereCastAll({wall.point.x, hands.y + 1.0f, wall.point.z}, 0.1f, hh::Vec3::Down(),
                                      topHits, 2.0f, climbMask, hh::QueryTriggers::Collide);
                const hh::Vec3 hanging{wall.point.x, 2.0f - 1.9f, wall.point.z - 0.4f};
                physics.CheckCapsule(hanging + Up * 0.28f, hanging + Up * 1.52f, 0.28f,
                                     climb->settings.obstacleMask, hh::QueryTriggers::Ignore);
            }
        }
    }
};

void AirborneHasLedge(benchmark::State& state)
{
    AirborneWorld world;
    if (!world.climb->HasLedge())
    {
        state.SkipWithError("the search found no ledge");
        return;
    }
    double searchSeconds = 0.0;
    double querySeconds = 0.0;
    int64_t searches = 0;
    int found = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (int i = 0; i < SearchesPerBatch; ++i)
        {
            found += world.climb->HasLedge() ? 1 : 0;
        }
        searchSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int i = 0; i < SearchesPerBatch; ++i)
        {
            world.SearchQueries();
        }
        querySeconds += std::chrono::duration<double>(Clock::now() - start).count();
        searches += SearchesPerBatch;
    }
    benchmark::DoNotOptimize(found);
    const double perSearch = searches > 0 ? 1e9 / static_cast<double>(searches) : 0.0;
    state.counters["search_ns"] = searchSeconds * perSearch;
    state.counters["queries_ns"] = querySeconds * perSearch;
    state.counters["ratio"] = querySeconds > 0.0 ? searchSeconds / querySeconds : 0.0;
}

} // namespace

BENCHMARK(HangingFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(AirborneHasLedge)->Unit(benchmark::kMillisecond);
