#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Render/SceneDrawer.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The drawn body against the park's solids while the character climbs: what the player sees of a hang, a
// shimmy, a hop and a climb-up must not pass through the wall it is on.
namespace hh::simtest
{
namespace
{

constexpr float Frame = 1.0f / 60.0f;
/// How deep a part may sink into a surface it rests on (a palm on a ledge, a sole on a wall) before it reads
/// as passing through it (metres).
constexpr float Contact = 0.02f;

std::string AssetFile(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

/// A part as the shape the physics world can test: a capsule (a sphere has equal ends), the foot's box as a
/// capsule along its length as thick as the box is flat.
struct PartShape
{
    Vec3 a;
    Vec3 b;
    float radius = 0.0f;
};

PartShape ShapeOf(const MannequinPart& part)
{
    if (part.kind != MannequinPart::Kind::Box)
    {
        return {part.from, part.to, part.radius};
    }
    const float flat = std::min(part.size.x, part.size.y) * 0.5f;
    const Vec3 along = part.rotation * Vec3::Forward() * (part.size.z * 0.5f - flat);
    return {part.from - along, part.from + along, flat};
}

/// How far the part reaches into the solids: its radius less the largest radius at which it is still clear
/// (zero when clear at its own radius; found to a millimetre).
float Depth(PhysicsWorld& world, const PartShape& shape, PhysicsLayerMask solids)
{
    const auto overlaps = [&](float radius)
    { return world.CheckCapsule(shape.a, shape.b, radius, solids, QueryTriggers::Ignore); };
    if (!overlaps(shape.radius))
    {
        return 0.0f;
    }
    float clear = 0.0f;
    float touching = shape.radius;
    if (overlaps(0.0005f))
    {
        return shape.radius;
    }
    while (touching - clear > 0.001f)
    {
        const float middle = (clear + touching) * 0.5f;
        (overlaps(middle) ? touching : clear) = middle;
    }
    return shape.radius - clear;
}

bool IsClimbing(const std::string& ability)
{
    return ability == "ClimbAbility" || ability == "DropToClimb";
}

TEST(LimbClearance, NoPartOfTheClimberEntersTheWallAlongTheDemoRoute)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(AssetFile("Assets/Levels/Park.json"));
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    std::string error;
    std::optional<InputScript> script = InputScript::Load(AssetFile("Assets/Demo/DemoRoute.json"), error);
    ASSERT_TRUE(script.has_value()) << error;
    runner.SetInput(*script);

    Scene& scene = runner.GetScene();
    PhysicsWorld* world = scene.FindSystem<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    const PhysicsLayerMask solids = PhysicsLayerMask::All()
                                        .Without(scene.Layers().IndexOf("Player").value())
                                        .Without(scene.Layers().IndexOf("Ragdoll").value());
    std::vector<MannequinPart> parts;
    std::vector<Collider*> touched;
    std::ostringstream faults;
    int climbingFrames = 0;
    for (int frame = 0; frame < 1230; ++frame)
    {
        const SimFrame& sampled = runner.Step(Frame);
        auto* animator = runner.Character()->GetComponent<AnimationController>();
        if (!IsClimbing(sampled.ability) || animator == nullptr)
        {
            continue;
        }
        ++climbingFrames;
        SceneDrawer::BuildMannequin(*animator, parts);
        for (const MannequinPart& part : parts)
        {
            const PartShape shape = ShapeOf(part);
            const float depth = Depth(*world, shape, solids);
            if (depth <= Contact)
            {
                continue;
            }
            world->OverlapCapsule(shape.a, shape.b, shape.radius - Contact, touched, solids,
                                  QueryTriggers::Ignore);
            faults << "frame " << frame << " (" << sampled.animationState << "): " << ToString(part.bone)
                   << " " << depth * 100.0f << " cm into "
                   << (touched.empty() ? "?" : touched[0]->GetGameObject().Name()) << "\n";
        }
    }
    EXPECT_GT(climbingFrames, 400) << "the route hangs, shimmies, hops and climbs up";
    EXPECT_EQ(faults.str(), "");
}

} // namespace
} // namespace hh::simtest
