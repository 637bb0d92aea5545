// Frames per second of a level-sized scene drawn by the render system under Mesa's software renderer,
// against an empty frame (clear and present) on the same window in the same iteration: the ratio is what
// the level costs over the bare minimum a frame costs. With DISPLAY set the window opens there (run under
// `xvfb-run -a`); without one it draws offscreen through SDL's offscreen driver.

#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/FollowCamera.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/DebugOverlay.h"
#include "SoftwareWindow.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace hh;

namespace
{

using Clock = std::chrono::steady_clock;

// A fixed step moves the scene by the same amount per frame however long a frame takes to draw, so
// slow and fast machines render the same sequence of frames.
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int CourseColumns = 20;
constexpr int CourseRows = 12;
// Cells per side: 48 * 48 cells with two triangles each make 4608 triangles.
constexpr int TerrainCells = 48;

/// Walks the character round a circle and feeds the debug view as the climbing code does while hanging.
class BenchDriver : public hh::Component
{
public:
    hh::GameObject* cameraTarget = nullptr;

protected:
    void Update() override
    {
        const float time = GetScene().Clock().Time();
        // A circle of radius 8 at 0.4 radians per second, which is a speed of 3.2 and a lap of
        // nearly 16 seconds.
        const hh::Vec3 position(8.0f * std::sin(time * 0.4f), 0.0f, 8.0f * std::cos(time * 0.4f));
        // The derivative of the position scaled to unit length, so the character faces the way it
        // moves. At time 0 it stands at (0, 0, 8) and heads along +x.
        const hh::Vec3 heading(std::cos(time * 0.4f), 0.0f, -std::sin(time * 0.4f));
        Node().SetPositionAndRotation(position, hh::Quat::LookRotation(heading));
        if (cameraTarget != nullptr)
        {
            // The target is placed by hand at 1.5 above the feet, with the character's heading and
            // a 15 degree pitch.
            cameraTarget->Node().SetPositionAndRotation(position + hh::Vec3(0.0f, 1.5f, 0.0f),
                                                        hh::Quat::LookRotation(heading) *
                                                            hh::Quat::Euler(15.0f, 0.0f, 0.0f));
        }
        hh::DebugDraw& debug = GetScene().Debug();
        // 24 spheres with a line each, from 0.3 to 2.6 ahead of the character. They are submitted
        // whether or not the debug view is visible, so both benchmarks pay for this part.
        for (int index = 0; index < 24; ++index)
        {
            const hh::Vec3 probe =
                position + heading * (0.3f + 0.1f * static_cast<float>(index)) + hh::Vec3(0, 1.6f, 0);
            debug.WireSphere(probe, 0.1f, hh::Rgba::Cyan());
            debug.Line(probe, probe + hh::Vec3::Down(), hh::Rgba::Red());
        }
        debug.Text(position + hh::Vec3(0.0f, 2.2f, 0.0f), "Brace Idle", hh::Rgba::White());
        hh::DebugOverlay& overlay = hh::DebugOverlay::Of(GetScene());
        overlay.AddLine("Ability: ClimbAbility");
        overlay.AddLine("Climbing: ClimbIdleState");
        overlay.AddValue("HangWeight", 1.0f);
        overlay.AddValue("Horizontal", std::sin(time));
        overlay.AddValue("Vertical", 0.0f);
    }
};

/// Deterministic numbers in [0, 1) for the course's sizes and kinds.
class Sequence
{
public:
    // Each call advances the state, so adding or removing a call in BuildCourse changes all sizes
    // and kinds that come after it. The top 24 bits fit a float exactly, which keeps 1 out of the
    // range.
    float Next()
    {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }

private:
    uint32_t _state = 2024u;
};

hh::GameObject& Placed(hh::Scene& scene, const char* name, const hh::Vec3& position, const char* layer,
                       float yawDegrees = 0.0f)
{
    hh::GameObject& object = scene.CreateObject(name);
    // A layer name the scene does not know falls back to layer 0 and raises no error.
    object.SetLayer(scene.Layers().IndexOf(layer).value_or(0));
    object.Node().SetPositionAndRotation(position, hh::Quat::Euler(0.0f, yawDegrees, 0.0f));
    return object;
}

// Takes the box's centre and its full size, so a box standing on the ground needs a centre at half
// its height.
void AddBox(hh::Scene& scene, const hh::Vec3& center, const hh::Vec3& size, const char* layer,
            float yaw = 0.0f, bool trigger = false)
{
    auto& box = Placed(scene, "Box", center, layer, yaw).AddComponent<hh::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
}

/// Rolling ground beside the course: one triangle mesh.
void AddTerrain(hh::Scene& scene)
{
    std::vector<hh::Vec3> vertices;
    std::vector<int> indices;
    const float cell = 1.5f;
    // Runs to TerrainCells inclusive, because 48 cells need 49 vertices along each side.
    for (int z = 0; z <= TerrainCells; ++z)
    {
        for (int x = 0; x <= TerrainCells; ++x)
        {
            const float height =
                1.2f * std::sin(static_cast<float>(x) * 0.3f) * std::cos(static_cast<float>(z) * 0.25f);
            vertices.push_back({static_cast<float>(x) * cell, height, static_cast<float>(z) * cell});
        }
    }
    // Maps a grid point to its place in the vertex list, row by row with 49 vertices to a row: (0,
    // 1) is vertex 49. It has to match the order of the loops above.
    const auto index = [](int x, int z) { return z * (TerrainCells + 1) + x; };
    for (int z = 0; z < TerrainCells; ++z)
    {
        for (int x = 0; x < TerrainCells; ++x)
        {
            // Both triangles of a cell share the diagonal from (x, z) to (x + 1, z + 1) and are
            // wound the same way, so that on flat ground the cross product of their edges points
            // up.
            indices.insert(indices.end(), {index(x, z), index(x, z + 1), index(x + 1, z + 1)});
            indices.insert(indices.end(), {index(x, z), index(x + 1, z + 1), index(x + 1, z)});
        }
    }
    // The vertices start at the mesh's own corner, so this position is that corner. The terrain
    // covers x from 30 to 102 and z from -36 to 36.
    auto& mesh = Placed(scene, "Terrain", {30.0f, 0.0f, -36.0f}, "Ground").AddComponent<hh::MeshCollider>();
    mesh.SetMesh(std::move(vertices), std::move(indices));
}

/// A park-sized course: a floor, a field of walls, crates, ledges, ladders, pipes, triggers and damage
/// volumes, and rolling ground — about 350 colliders and 5,000 triangles of mesh.
void BuildCourse(hh::Scene& scene)
{
    AddBox(scene, {0.0f, -0.5f, 0.0f}, {160.0f, 1.0f, 160.0f}, "Ground");
    Sequence random;
    const char* layers[] = {"Wall", "Climbable", "Obstacle", "Movable", "Ladder"};
    for (int row = 0; row < CourseRows; ++row)
    {
        for (int column = 0; column < CourseColumns; ++column)
        {
            const hh::Vec3 base(-40.0f + 4.0f * static_cast<float>(column), 0.0f,
                                14.0f + 4.5f * static_cast<float>(row));
            const float height = 0.5f + 4.0f * random.Next();
            const hh::Vec3 size(1.0f + 2.0f * random.Next(), height, 0.6f + 1.5f * random.Next());
            // Next() * 5 truncates to 0 through 4, and % 5 keeps the index inside the array. A
            // draw of 0.63 gives 3.15, so index 3, "Movable".
            const char* layer = layers[static_cast<int>(random.Next() * 5.0f) % 5];
            const float yaw = 90.0f * random.Next();
            AddBox(scene, base + hh::Vec3(0.0f, height * 0.5f, 0.0f), size, layer, yaw);
            // The draw is made for each cell, ledge or not, so a cell always uses six numbers.
            if (random.Next() < 0.3f)
            {
                // A strip 0.1 high resting on the box's top face: for a height of 2.5 it spans 2.5
                // to 2.6. It shares the box's yaw and so stays aligned with it.
                AddBox(scene, base + hh::Vec3(0.0f, height + 0.05f, 0.0f), {size.x, 0.1f, 0.2f}, "Ledge",
                       yaw);
            }
        }
    }
    for (int index = 0; index < 30; ++index)
    {
        // Centres are 2 apart and boxes 1.5 wide, leaving gaps of 0.5. The character's circle
        // crosses this row near x = -5.3 and 5.3, so it passes through triggers as it walks.
        const hh::Vec3 center(-30.0f + 2.0f * static_cast<float>(index), 1.0f, -6.0f);
        AddBox(scene, center, {1.5f, 2.0f, 1.5f}, "Trigger", 0.0f, true);
    }
    for (int index = 0; index < 12; ++index)
    {
        auto& pipe =
            Placed(scene, "Pipe", {-20.0f + 3.0f * static_cast<float>(index), 2.0f, -12.0f}, "Ladder")
                .AddComponent<hh::CapsuleCollider>();
        pipe.SetRadius(0.15f);
        pipe.SetHeight(4.0f);
        Placed(scene, "Ball", {-20.0f + 3.0f * static_cast<float>(index), 0.5f, -15.0f}, "Movable")
            .AddComponent<hh::SphereCollider>();
    }
    AddTerrain(scene);
}

/// The scene, its render system, the character and the camera, made once for all benchmarks.
struct Setup
{
    Setup()
    {
        // On failure this returns null and the scene stays empty. The constructor does not report
        // it; RenderFrame checks system and passes error on.
        system = bench::AttachSoftwareWindow(scene, "Handhold render benchmark", error);
        if (system == nullptr)
        {
            return;
        }
        hh::PhysicsWorld::Of(scene);
        BuildCourse(scene);
        AddCharacter();
    }

    void AddCharacter()
    {
        const hh::AnimationAssetLoadResult loaded = hh::AnimationAssetLoader::LoadShared(
            std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Animation/Character.json");
        hh::GameObject& player = scene.CreateObject("Player");
        player.SetLayer(scene.Layers().IndexOf("Player").value_or(0));
        auto& capsule = player.AddComponent<hh::CharacterController>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0.0f, 0.9f, 0.0f});
        // A failed load only leaves out the animation controller. The benchmark still runs, but
        // then measures a character without animation.
        if (loaded.IsOk())
        {
            auto& controller = player.AddComponent<hh::AnimationController>();
            controller.SetAsset(loaded.asset);
            // BenchDriver sets the character's position itself in each update, so root motion must
            // not move it as well.
            controller.SetApplyRootMotion(false);
        }
        hh::GameObject& target = scene.CreateObject("Camera Target");
        player.AddComponent<BenchDriver>().cameraTarget = &target;
        hh::GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        // The camera follows the separate target, which BenchDriver moves, and not the player
        // object.
        camera.AddComponent<hh::FollowCamera>().SetTarget(&target);
    }

    /// One empty frame on the same window: clear and present.
    void EmptyFrame()
    {
        hh::Renderer& renderer = *system->GetRenderer();
        hh::Window& window = system->GetWindow();
        // Reuses the last camera and the current drawable size, so the empty frame covers as many
        // pixels as the scene's frame. It goes straight to the renderer and leaves the scene
        // unticked.
        renderer.BeginFrame(system->LastCamera(), window.DrawableWidth(), window.DrawableHeight());
        renderer.EndFrame();
        window.Present();
    }

    hh::Scene scene;
    hh::RenderSystem* system = nullptr;
    std::string error;
};

// Both benchmarks use the same instance, so the scene clock runs on from one to the next and the
// character does not return to its starting point.
Setup& Shared()
{
    static Setup setup;
    return setup;
}

void RenderFrame(benchmark::State& state, bool debugView)
{
    Setup& setup = Shared();
    if (setup.system == nullptr)
    {
        state.SkipWithError(("no window for the render benchmark: " + setup.error).c_str());
        return;
    }
    // Set before the settling frames, so that anything the debug view builds on first use is ready
    // before timing starts.
    setup.system->GetDebugView().SetVisible(debugView);
    // Settle: the first frames upload meshes and build the UI font.
    for (int frame = 0; frame < 10; ++frame)
    {
        setup.scene.Tick(FrameSeconds);
    }
    double sceneSeconds = 0.0;
    double emptySeconds = 0.0;
    hh::RenderStats stats;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        setup.scene.Tick(FrameSeconds);
        const auto between = Clock::now();
        // Must be read before EmptyFrame, which draws with the same renderer. The value is
        // overwritten in each iteration, so the draw, triangle and culled counters describe the
        // last scene frame and are not averages.
        stats = setup.system->GetRenderer()->Stats();
        setup.EmptyFrame();
        const auto end = Clock::now();
        sceneSeconds += std::chrono::duration<double>(between - start).count();
        emptySeconds += std::chrono::duration<double>(end - between).count();
    }
    const auto frames = static_cast<double>(state.iterations());
    // With 120 frames in 3 s of scene time this gives 40 fps and 25 ms per frame. If the empty
    // frames took 0.6 s, they cost 5 ms each and the ratio is 5.
    state.counters["fps"] = sceneSeconds > 0.0 ? frames / sceneSeconds : 0.0;
    state.counters["frame_ms"] = 1000.0 * sceneSeconds / frames;
    state.counters["empty_ms"] = 1000.0 * emptySeconds / frames;
    state.counters["ratio"] = emptySeconds > 0.0 ? sceneSeconds / emptySeconds : 0.0;
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["culled"] = stats.culled;
}

void BM_RenderParkSizedLevel_DebugViewOff(benchmark::State& state)
{
    RenderFrame(state, false);
}
void BM_RenderParkSizedLevel_DebugViewOn(benchmark::State& state)
{
    RenderFrame(state, true);
}

// The time the library itself prints covers a scene frame plus an empty one, so the cost of the
// level has to be read from the counters.
BENCHMARK(BM_RenderParkSizedLevel_DebugViewOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderParkSizedLevel_DebugViewOn)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
