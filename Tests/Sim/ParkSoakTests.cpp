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

/// How often each input is held in a set of random presses (chances from 0 to 1), and whether the stick
/// leans forward, the way the character faces at the start.
struct InputMix
{
    float move = 0.8f;
    bool forward = false;
    float look = 0.3f;
    float jump = 0.3f;
    float sprint = 0.25f;
    float crouch = 0.1f;
    float drop = 0.15f;
    float crawl = 0.05f;
    float roll = 0.05f;
    float interact = 0.05f;
};

/// Random presses: a new set of held actions every 0.1 to 1.5 s.
InputScript RandomInput(Random& random, double seconds, const InputMix& mix = {})
{
    std::vector<InputScript::Step> steps;
    for (double time = 0.0; time < seconds; time += random.Range(0.1f, 1.5f))
    {
        InputScript::Step step;
        step.time = time;
        if (random.Value01() < mix.move)
        {
            step.actions.move = random.InsideUnitCircle() * 1.2f;
            if (mix.forward)
            {
                step.actions.move.y = std::fabs(step.actions.move.y) + 0.3f;
            }
        }
        if (random.Value01() < mix.look)
        {
            step.actions.look = {random.Range(-20.0f, 20.0f), random.Range(-5.0f, 5.0f)};
        }
        step.actions.jump = random.Value01() < mix.jump;
        step.actions.sprint = random.Value01() < mix.sprint;
        step.actions.crouch = random.Value01() < mix.crouch;
        step.actions.drop = random.Value01() < mix.drop;
        step.actions.crawl = random.Value01() < mix.crawl;
        step.actions.roll = random.Value01() < mix.roll;
        step.actions.interact = random.Value01() < mix.interact;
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

/// One episode of random play from a start, at random frame times; fails the test where the character breaks
/// and notes every ability it ran.
void PlayEpisode(const ComponentRegistry& registry, Random& random, const Vec3& start, float facing,
                 const InputMix& mix, const std::string& name, std::vector<std::string>& abilities)
{
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    GameObject* player = runner.Character();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(runner.PlaceCharacter(start, facing));
    runner.SetInput(RandomInput(random, 0.25 * FramesPerEpisode, mix));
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
        const std::string where = name + " from " + Text(start) + ", frame " + std::to_string(frame) +
                                  " at " + Text(sample.position) + " in " + sample.ability + " / " +
                                  sample.animationState;
        ASSERT_TRUE(IsFinite(sample.position)) << where;
        if (std::find(abilities.begin(), abilities.end(), sample.ability) == abilities.end())
        {
            abilities.push_back(sample.ability);
        }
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
        ASSERT_FALSE(falling && sample.time - fallingSince > LongestFall) << "frozen in the air: " << where;
    }
}

TEST(ParkSoak, RandomPlayAtRandomFrameTimesNeverBreaksTheCharacter)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    Random random(20261225);
    std::vector<std::string> abilities;
    for (int episode = 0; episode < Episodes; ++episode)
    {
        const Vec3 start = Starts[static_cast<size_t>(random.Range(0, static_cast<int>(Starts.size())))];
        PlayEpisode(registry, random, start, 0.0f, {}, "episode " + std::to_string(episode), abilities);
        if (HasFatalFailure())
        {
            return;
        }
    }
}

/// A place in front of one of the park's low moves, ladders or blocks, the presses that work it, and the
/// ability that must have run in its episodes.
struct Drill
{
    const char* name;
    Vec3 start;
    float facing;
    InputMix mix;
    const char* ability;
};

InputMix Leaning(InputMix mix)
{
    mix.forward = true;
    return mix;
}

const std::vector<Drill> Drills = {
    {"crouch tunnel", {48.0f, 0.0f, -21.0f}, 0.0f, Leaning({.crouch = 0.5f, .crawl = 0.1f}), "Crouch"},
    {"crawl tunnel", {53.0f, 0.0f, -21.0f}, 0.0f, Leaning({.jump = 0.2f, .crawl = 0.5f}), "Crawl"},
    {"vault lane",
     {63.0f, 0.0f, -22.0f},
     0.0f,
     Leaning({.jump = 0.15f, .sprint = 0.5f, .crouch = 0.15f}),
     "Vault"},
    {"ladder tower", {-57.5f, 0.0f, 9.0f}, 0.0f, Leaning({.jump = 0.6f, .drop = 0.2f}), "ClimbLadderAbility"},
    {"twin ladders",
     {-55.5f, 0.0f, 19.27f},
     0.0f,
     Leaning({.jump = 0.6f, .drop = 0.3f}),
     "ClimbLadderAbility"},
    {"open block", {-12.0f, 0.0f, 70.3f}, 0.0f, {.jump = 0.1f, .interact = 0.5f}, "PushAbility"},
    {"wall block", {7.0f, 0.0f, 78.0f}, 0.0f, {.jump = 0.1f, .interact = 0.5f}, "PushAbility"},
};

constexpr int EpisodesPerDrill = 3;

/// The same random play started at the park's low moves, ladders and blocks, with the presses that work
/// them, so that crouching, crawling, vaulting, climbing ladders and holding blocks are all played through.
TEST(ParkSoak, RandomPlayAtTheLowMovesLaddersAndBlocksNeverBreaksTheCharacter)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    Random random(20270103);
    for (const Drill& drill : Drills)
    {
        std::vector<std::string> abilities;
        for (int episode = 0; episode < EpisodesPerDrill; ++episode)
        {
            PlayEpisode(registry, random, drill.start, drill.facing, drill.mix,
                        std::string(drill.name) + " " + std::to_string(episode), abilities);
            if (HasFatalFailure())
            {
                return;
            }
        }
        EXPECT_NE(std::find(abilities.begin(), abilities.end(), drill.ability), abilities.end())
            << drill.name << " never ran " << drill.ability;
    }
}

} // namespace
} // namespace hh::simtest
