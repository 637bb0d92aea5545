#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Components/MovingPlatform.h"
#include "Engine/Core/Random.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Random play of the shipped park at random frame times, bounded so that it stays quick in the sanitizer
// build: whatever the player presses and however the phone stalls, the character never gets a NaN
// position, never freezes in the air, and never ends up inside solid geometry.
namespace hh::simtest
{
namespace
{

/// Places to start from, one or two in each section of the park (docs/park.md).
const std::vector<Vec3> Starts = {
    {0.0f, 0.0f, -15.0f},   {0.0f, 0.0f, -7.0f},   {-18.0f, 0.0f, 1.0f}, {-26.0f, 0.0f, 1.0f},
    {-30.0f, 0.0f, 0.0f},   {18.0f, 3.0f, 5.0f},   {25.0f, 0.0f, 2.0f},  {0.0f, 0.0f, 13.0f},
    {-6.0f, 0.0f, 20.0f},   {0.0f, 0.0f, 37.0f},   {6.0f, 0.0f, 45.0f},  {0.0f, 0.0f, 63.0f},
    {-60.0f, 0.0f, -20.0f}, {50.0f, 0.0f, -20.0f}, {60.0f, 0.0f, 0.0f},
};

constexpr int Episodes = 20;
constexpr int FramesPerEpisode = 300;
/// Longer than any fall the park has (its tallest drop is the pit's 6 m below the ground, about a second).
constexpr double LongestFall = 6.0;

/// Random presses: a new set of held actions every 0.1 to 1.5 s.
InputScript RandomInput(Random& random, double seconds)
{
    std::vector<InputScript::Step> steps;
    for (double time = 0.0; time < seconds; time += random.Range(0.1f, 1.5f))
    {
        InputScript::Step step;
        step.time = time;
        if (random.Value01() < 0.8f)
        {
            step.actions.move = random.InsideUnitCircle() * 1.2f;
        }
        if (random.Value01() < 0.3f)
        {
            step.actions.look = {random.Range(-20.0f, 20.0f), random.Range(-5.0f, 5.0f)};
        }
        step.actions.jump = random.Value01() < 0.3f;
        step.actions.sprint = random.Value01() < 0.25f;
        step.actions.crouch = random.Value01() < 0.1f;
        step.actions.drop = random.Value01() < 0.15f;
        step.actions.crawl = random.Value01() < 0.05f;
        step.actions.roll = random.Value01() < 0.05f;
        step.actions.interact = random.Value01() < 0.05f;
        steps.push_back(step);
    }
    return InputScript(std::move(steps));
}

bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Text(const Vec3& value)
{
    std::ostringstream text;
    text << '(' << value.x << ", " << value.y << ", " << value.z << ')';
    return text.str();
}

/// The solids of the level that the character's capsule, shrunk by a few centimetres, is inside.
void SolidsInside(PhysicsWorld& physics, const CharacterController& controller, PhysicsLayerMask solids,
                  std::vector<Collider*>& out)
{
    constexpr float Slack = 0.05f;
    const float radius = controller.Radius() - Slack;
    const float half = std::max(0.0f, controller.Height() * 0.5f - controller.Radius());
    const Vec3 centre = controller.WorldCenter();
    physics.OverlapCapsule(centre - Vec3(0.0f, half, 0.0f), centre + Vec3(0.0f, half, 0.0f), radius, out,
                           solids, QueryTriggers::Ignore);
}

/// Whether a collider may reach into the character for a frame: a moving platform moves after the character
/// has, and the character's next move pushes it out.
bool MovesOnItsOwn(const Collider& collider)
{
    return collider.GetGameObject().GetComponent<MovingPlatform>() != nullptr;
}

TEST(ParkSoak, RandomPlayAtRandomFrameTimesNeverBreaksTheCharacter)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    Random random(20261225);
    for (int episode = 0; episode < Episodes; ++episode)
    {
        SimRunner runner(registry);
        const LoadResult loaded =
            runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        GameObject* player = runner.Character();
        ASSERT_NE(player, nullptr);
        const Vec3 start = Starts[static_cast<size_t>(random.Range(0, static_cast<int>(Starts.size())))];
        player->GetComponent<Mover>()->SetPosition(start);
        runner.SetInput(RandomInput(random, 0.25 * FramesPerEpisode));
        const auto* controller = player->GetComponent<CharacterController>();
        ASSERT_NE(controller, nullptr);
        PhysicsWorld& physics = PhysicsWorld::Of(runner.GetScene());
        // Level geometry only: not the character itself, its ragdoll bones or movable blocks it may carry.
        PhysicsLayerMask solids = PhysicsLayerMask::All();
        for (const char* layer : {"Player", "Ragdoll", "Movable", "Trigger"})
        {
            if (const std::optional<int> index = runner.GetScene().Layers().IndexOf(layer))
            {
                solids = solids.Without(*index);
            }
        }

        double fallingSince = -1.0;
        std::vector<Collider*> inside;
        std::vector<Collider*> insideBefore;
        for (int frame = 0; frame < FramesPerEpisode; ++frame)
        {
            const float deltaTime = random.Range(0.001f, 0.25f);
            const SimFrame& sample = runner.Step(deltaTime);
            const std::string where = "episode " + std::to_string(episode) + " from " + Text(start) +
                                      ", frame " + std::to_string(frame) + " at " + Text(sample.position) +
                                      " in " + sample.ability + " / " + sample.animationState;
            ASSERT_TRUE(IsFinite(sample.position)) << where;
            if (sample.hitPoints.value_or(1.0f) <= 0.0f)
            {
                break;
            }
            if (controller->IsEnabled() && frame > 4)
            {
                SolidsInside(physics, *controller, solids, inside);
                for (Collider* collider : inside)
                {
                    const bool stillInside =
                        std::find(insideBefore.begin(), insideBefore.end(), collider) != insideBefore.end();
                    ASSERT_TRUE(MovesOnItsOwn(*collider) && !stillInside)
                        << "inside " << collider->GetGameObject().Name() << ": " << where;
                }
                insideBefore.swap(inside);
            }
            const bool falling = sample.ability == "AirControlAbility";
            fallingSince = falling ? (fallingSince < 0.0 ? sample.time : fallingSince) : -1.0;
            ASSERT_FALSE(falling && sample.time - fallingSince > LongestFall)
                << "frozen in the air: " << where;
        }
    }
}

} // namespace
} // namespace hh::simtest
