#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/CheckLevelCommand.h"
#include "Apps/handhold/Components.h"
#include "Assets/Scripts/Abilities/AirControlAbility.h"
#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Abilities/Crawl.h"
#include "Assets/Scripts/Abilities/Crouch.h"
#include "Assets/Scripts/Abilities/DropToClimb.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Abilities/ShortClimb.h"
#include "Assets/Scripts/Abilities/Vault.h"
#include "Assets/Scripts/Abilities/WallRun.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Render/FollowCamera.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The shipped content run through the real simulator: the park, the player template and the demo route.
namespace hh::simtest
{
namespace
{

constexpr float Frame = 1.0f / 60.0f;

std::string AssetFile(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

InputScript LoadAssetScript(const std::string& relative)
{
    std::string error;
    std::optional<InputScript> script = InputScript::Load(AssetFile(relative), error);
    EXPECT_TRUE(script.has_value()) << error;
    return script.value_or(InputScript());
}

bool Between(const Vec3& value, const Vec3& low, const Vec3& high)
{
    return value.x >= low.x && value.x <= high.x && value.y >= low.y && value.y <= high.y &&
           value.z >= low.z && value.z <= high.z;
}

std::string Text(const Vec3& value)
{
    std::ostringstream text;
    text << '(' << value.x << ", " << value.y << ", " << value.z << ')';
    return text.str();
}

/// "+Name" for a start, "-Name" for a stop, in the order they happened.
std::vector<std::string> Story(const SimSummary& summary)
{
    std::vector<std::string> story;
    for (const SimSummary::AbilityChange& change : summary.abilities)
    {
        story.push_back((change.started ? "+" : "-") + change.ability);
    }
    return story;
}

class ParkTest : public testing::Test
{
protected:
    ParkTest() { RegisterAllComponents(registry); }

    /// A runner with the park loaded and its player found.
    std::unique_ptr<SimRunner> LoadPark()
    {
        auto runner = std::make_unique<SimRunner>(registry);
        const LoadResult loaded = runner->LoadLevel(AssetFile("Assets/Levels/Park.json"));
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
        EXPECT_NE(runner->Character(), nullptr);
        return runner;
    }

    /// The park with its player moved to a place before the first frame.
    std::unique_ptr<SimRunner> ParkWithPlayerAt(const Vec3& position)
    {
        std::unique_ptr<SimRunner> runner = LoadPark();
        if (GameObject* player = runner->Character())
        {
            player->GetComponent<Mover>()->SetPosition(position);
        }
        return runner;
    }

    /// Holds the stick at `move` (camera-relative; the camera starts looking north) from the first frame on.
    static InputScript Hold(Vec2 move, double seconds)
    {
        InputScript::Step push;
        push.actions.move = move;
        InputScript::Step release;
        release.time = seconds;
        return InputScript({push, release});
    }

    ComponentRegistry registry;
};

TEST_F(ParkTest, TheParkAndThePlayerTemplateCheckOk)
{
    for (const char* file : {"Assets/Levels/Park.json", "Assets/Templates/Player.json"})
    {
        std::ostringstream out;
        EXPECT_EQ(RunCheckLevelCommand(AssetFile(file), out), 0) << file;
        EXPECT_EQ(out.str(), "ok\n") << file;
    }
}

TEST_F(ParkTest, ThePlayerStandsAtTheFirstSpawnPointUnderTheFollowCamera)
{
    std::unique_ptr<SimRunner> runner = LoadPark();
    Scene& scene = runner->GetScene();
    const GameObject* spawn = scene.Find("Spawn Points/Spawn Point 1");
    ASSERT_NE(spawn, nullptr);
    ASSERT_NE(scene.Find("Spawn Points/Spawn Point 2"), nullptr);
    runner->Run(60, Frame);

    const SimFrame& frame = runner->LastFrame();
    EXPECT_TRUE(frame.grounded.value_or(false));
    EXPECT_EQ(frame.ability, "Locomotion");
    EXPECT_NEAR(frame.position.x, spawn->Node().Position().x, 1e-3f);
    EXPECT_NEAR(frame.position.z, spawn->Node().Position().z, 1e-3f);
    EXPECT_NEAR(frame.position.y, 0.0f, 0.05f);
    // The camera hangs behind and above the player, looking north as the player does.
    const GameObject* camera = scene.MainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_LT(camera->Node().Position().z, frame.position.z - 3.0f);
    EXPECT_GT(camera->Node().Position().y, frame.position.y + 1.0f);
}

/// The climbing family: what must stay above the air ability so that it is not displaced when the ground
/// falls away.
bool IsClimbingFamily(const AbstractAbility* ability)
{
    return dynamic_cast<const ClimbAbility*>(ability) != nullptr ||
           dynamic_cast<const DropToClimb*>(ability) != nullptr ||
           dynamic_cast<const WallRun*>(ability) != nullptr ||
           dynamic_cast<const ClimbLadderAbility*>(ability) != nullptr ||
           dynamic_cast<const Vault*>(ability) != nullptr ||
           dynamic_cast<const ShortClimb*>(ability) != nullptr;
}

TEST_F(ParkTest, ThePlayersAbilitiesKeepTheirPriorityBands)
{
    std::unique_ptr<SimRunner> runner = LoadPark();
    const std::vector<AbstractAbility*> abilities = runner->Character()->GetComponents<AbstractAbility>();
    const Locomotion* walking = runner->Character()->GetComponent<Locomotion>();
    const AirControlAbility* air = runner->Character()->GetComponent<AirControlAbility>();
    ASSERT_NE(walking, nullptr);
    ASSERT_NE(air, nullptr);
    int climbing = 0;
    for (const AbstractAbility* ability : abilities)
    {
        if (ability == walking)
        {
            continue;
        }
        EXPECT_GT(ability->abilityPriority, walking->abilityPriority) << "walking is the lowest";
        if (IsClimbingFamily(ability))
        {
            ++climbing;
            EXPECT_GT(ability->abilityPriority, air->abilityPriority) << "climbing outranks the air ability";
        }
        else if (ability != air)
        {
            EXPECT_LT(ability->abilityPriority, air->abilityPriority) << "the air outranks the ground-only";
        }
    }
    EXPECT_EQ(climbing, 6);
}

TEST_F(ParkTest, NoCastOfThePlayerOrItsCameraMeetsThePlayersOwnBodyOrRagdoll)
{
    std::unique_ptr<SimRunner> runner = LoadPark();
    const LayerNames& layers = runner->GetScene().Layers();
    const int own[] = {layers.IndexOf("Player").value(), layers.IndexOf("Ragdoll").value()};
    const GameObject& player = *runner->Character();
    const ClimbAbility& climb = *player.GetComponent<ClimbAbility>();
    const std::pair<const char*, PhysicsLayerMask> masks[] = {
        {"ground check", player.GetComponent<Mover>()->GroundLayers},
        {"climb", climb.settings.climbMask},
        {"climb obstacles", climb.settings.obstacleMask},
        {"feet", climb.settings.footMask},
        {"climb-up landing", climb._context.ClimbUp.GroundLayers},
        {"climb jump obstacles", climb._context.ClimbJump.jumpObstacleMask},
        {"drop into a hang", player.GetComponent<DropToClimb>()->ClimbLayerMask},
        {"wall-run markers", player.GetComponent<WallRun>()->wallRunMask},
        {"ladders", player.GetComponent<ClimbLadderAbility>()->ladderMask},
        {"crouch ceilings", player.GetComponent<Crouch>()->obstaclesMask},
        {"crawl ceilings", player.GetComponent<Crawl>()->obstaclesMask},
        {"vault obstacles", player.GetComponent<Vault>()->vaultMask},
        {"short-climb walls", player.GetComponent<ShortClimb>()->shortClimbMask},
        {"camera", runner->GetScene().MainCamera()->GetComponent<FollowCamera>()->collisionMask},
    };
    for (const auto& [what, mask] : masks)
    {
        EXPECT_FALSE(mask.IsEmpty()) << what;
        for (const int layer : own)
        {
            EXPECT_FALSE(mask.Contains(layer)) << what << " meets layer " << layer;
        }
    }
}

/// Where the character starts, where it walks, and what the park's geometry must do with it.
struct GroundCase
{
    const char* what;
    Vec3 start;
    Vec2 move;
    double seconds;
    Vec3 low;
    Vec3 high;
    bool alive;
};

TEST_F(ParkTest, TheGroundPiecesDoWhatTheirNamesSay)
{
    const GroundCase cases[] = {
        // Up the four 0.2 m steps onto the 1 m platform (x 0, z -6 .. -1.4).
        {"steps", {0.0f, 0.0f, -8.0f}, {0.0f, 0.6f}, 3.0f, {-0.1f, 0.98f, -4.4f}, {0.1f, 1.06f, -1.4f}, true},
        // Up the 30° ramp onto its 2 m platform.
        {"30° slope",
         {-18.0f, 0.0f, 0.0f},
         {0.0f, 0.6f},
         5.0f,
         {-18.1f, 1.98f, 6.0f},
         {-17.9f, 2.06f, 10.0f},
         true},
        // Against the 70° face: the character cannot walk up it.
        {"70° slope",
         {-26.0f, 0.0f, 2.0f},
         {0.0f, 0.6f},
         4.0f,
         {-26.1f, -0.05f, 3.0f},
         {-25.9f, 0.6f, 5.0f},
         true},
    };
    for (const GroundCase& test : cases)
    {
        std::unique_ptr<SimRunner> runner = ParkWithPlayerAt(test.start);
        runner->SetInput(Hold(test.move, test.seconds));
        runner->Run(static_cast<int>((test.seconds + 1.0) / Frame), Frame);

        const SimFrame& frame = runner->LastFrame();
        EXPECT_TRUE(Between(frame.position, test.low, test.high))
            << test.what << " ends at " << Text(frame.position);
        EXPECT_EQ(frame.hitPoints.value_or(-1.0f) > 0.0f, test.alive) << test.what;
    }
}

TEST_F(ParkTest, FallingIntoThePitKillsBelowTheKillHeightAndTheRagdollComesToRestOnItsFloor)
{
    std::unique_ptr<SimRunner> runner = ParkWithPlayerAt({-29.0f, 0.0f, 0.0f});
    runner->SetInput(Hold({-0.6f, 0.0f}, 2.0));
    float heightAtDeath = 0.0f;
    for (int frame = 0; frame < 300 && heightAtDeath == 0.0f; ++frame)
    {
        const SimFrame& sample = runner->Step(Frame);
        heightAtDeath = sample.hitPoints == 0.0f ? sample.position.y : 0.0f;
    }
    EXPECT_LT(heightAtDeath, -1.0f);
    EXPECT_GT(heightAtDeath, -1.5f);
    runner->Run(240, Frame);

    const GameObject* hips = runner->GetScene().Find("Player/Hips");
    ASSERT_NE(hips, nullptr);
    const Vec3 body = hips->Node().Position();
    EXPECT_TRUE(Between(body, {-36.0f, -6.0f, -2.0f}, {-32.0f, -5.6f, 2.0f})) << Text(body);
}

TEST_F(ParkTest, OnTheSeventyDegreeFaceTheCharacterIsNotGroundedAndSlidesOff)
{
    // Just in front of the face, halfway up it.
    std::unique_ptr<SimRunner> runner = ParkWithPlayerAt({-26.0f, 2.1f, 4.95f});
    bool groundedHigh = false;
    for (int frame = 0; frame < 120; ++frame)
    {
        const SimFrame& sample = runner->Step(Frame);
        groundedHigh = groundedHigh || (sample.position.y > 0.6f && sample.grounded.value_or(false));
    }
    EXPECT_FALSE(groundedHigh);
    EXPECT_NEAR(runner->LastFrame().position.y, 0.0f, 0.05f);
    EXPECT_LT(runner->LastFrame().position.z, 4.6f);
}

TEST_F(ParkTest, TheLiftComingDownOnACharacterUnderItCarriesItOutSideways)
{
    // The lift rises for 5 s and comes down for 5; the character waits under it from its top.
    std::unique_ptr<SimRunner> runner = LoadPark();
    runner->Run(static_cast<int>(5.0f / Frame), Frame);
    ASSERT_TRUE(runner->PlaceCharacter({6.0f, 0.0f, -21.0f}, 0.0f));
    float lowest = 1.0f;
    for (int frame = 0; frame < static_cast<int>(6.0f / Frame); ++frame)
    {
        lowest = std::min(lowest, runner->Step(Frame).position.y);
    }
    EXPECT_GT(lowest, -0.02f) << "never into the ground";
    const Vec3 at = runner->LastFrame().position;
    // Out from under the 2.5 m lift, at rest on the ground beside it.
    EXPECT_TRUE(std::fabs(at.x - 6.0f) > 1.25f || std::fabs(at.z + 21.0f) > 1.25f) << Text(at);
    EXPECT_NEAR(at.y, 0.0f, 0.05f) << Text(at);
}

TEST_F(ParkTest, AJumpPressedCrawlingUnderTheThirtyDegreeRampNeverTakesTheCharacterIntoTheGround)
{
    // From the ramp's open west side, crawling east in under it to where its underside is 1 m up, then
    // Jump held for a second: there is no room to stand, so nothing takes over from the crawl.
    std::unique_ptr<SimRunner> runner = LoadPark();
    ASSERT_TRUE(runner->PlaceCharacter({-20.5f, 0.0f, 5.3f}, 90.0f));
    InputScript::Step crawl;
    crawl.actions.crawl = true;
    InputScript::Step down;
    down.time = 0.2;
    // The camera looks north: the stick's right is east.
    InputScript::Step in;
    in.time = 1.5;
    in.actions.move = {1.0f, 0.0f};
    InputScript::Step stop;
    stop.time = 2.5;
    InputScript::Step jump;
    jump.time = 3.0;
    jump.actions.jump = true;
    InputScript::Step release;
    release.time = 4.0;
    runner->SetInput(InputScript({crawl, down, in, stop, jump, release}));
    float lowest = 1.0f;
    bool jumped = false;
    for (int frame = 0; frame < static_cast<int>(4.5f / Frame); ++frame)
    {
        const SimFrame& sample = runner->Step(Frame);
        lowest = std::min(lowest, sample.position.y);
        jumped = jumped || (sample.time > 3.0 && sample.ability == "AirControlAbility");
    }
    EXPECT_GT(runner->LastFrame().position.x, -19.2f) << "under the ramp";
    EXPECT_FALSE(jumped);
    EXPECT_GT(lowest, -0.02f) << "never into the ground";
}

TEST_F(ParkTest, WalkingThroughTheDamageVolumeCostsFiftyPointsOnce)
{
    std::unique_ptr<SimRunner> runner = ParkWithPlayerAt({12.0f, 0.0f, -8.0f});
    runner->SetInput(Hold({0.0f, 0.6f}, 5.0));
    runner->Run(360, Frame);

    EXPECT_GT(runner->LastFrame().position.z, -2.0f) << "walked through and out of the volume";
    EXPECT_EQ(runner->LastFrame().hitPoints, 50.0f);
}

/// A walk off each tower's north edge: damage is read from a character with 1000 hit points, so that the
/// amount shows even where it would kill.
struct TowerCase
{
    const char* tower;
    int leastDamage;
    int mostDamage;
};

TEST_F(ParkTest, WalkingOffTheTowersLandsHardWithTheDamageOfTheirHeights)
{
    const TowerCase cases[] = {{"Tower 3 m", 0, 0}, {"Tower 5 m", 100, 100}, {"Tower 7 m", 200, 200}};
    for (const TowerCase& test : cases)
    {
        std::unique_ptr<SimRunner> runner = LoadPark();
        const GameObject* tower = runner->GetScene().Find(std::string("Towers/") + test.tower);
        ASSERT_NE(tower, nullptr) << test.tower;
        GameObject& player = *runner->Character();
        const Vec3 centre = tower->Node().Position();
        player.GetComponent<Mover>()->SetPosition({centre.x, centre.y * 2.0f, centre.z});
        Health& health = *player.GetComponent<Health>();
        health.MaxHealthPoints = 1000;
        runner->SetInput(Hold({0.0f, 0.614f}, 4.0));

        bool hardLanding = false;
        for (int frame = 0; frame < 300; ++frame)
        {
            hardLanding = hardLanding || runner->Step(Frame).animationState == "Air.Hard Land";
        }
        EXPECT_TRUE(hardLanding) << test.tower;
        EXPECT_NEAR(runner->LastFrame().position.y, 0.0f, 0.05f) << test.tower;
        const int damage = 1000 - health.CurrentHP();
        EXPECT_GE(damage, test.leastDamage) << test.tower;
        EXPECT_LE(damage, test.mostDamage) << test.tower;
    }
}

/// The demo route as the game plays it: its steps, then a second for the last move to finish. Answers the
/// summary, the trace, and the highest place where the character stood walking.
SimSummary RunDemoRoute(const ComponentRegistry& registry, std::string* trace, Vec3* highestWalk)
{
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(AssetFile("Assets/Levels/Park.json"));
    EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
    InputScript script = LoadAssetScript("Assets/Demo/DemoRoute.json");
    const double end = script.Steps().empty() ? 0.0 : script.Steps().back().time;
    runner.SetInput(std::move(script));
    const int frames = static_cast<int>(std::ceil((end + 1.0) / Frame));
    for (int frame = 0; frame < frames; ++frame)
    {
        const SimFrame& sample = runner.Step(Frame);
        *trace += sample.ToJsonLine() + "\n";
        if (sample.ability == "Locomotion" && sample.grounded.value_or(false) &&
            sample.position.y > highestWalk->y)
        {
            *highestWalk = sample.position;
        }
    }
    return runner.Summary();
}

/// The animation states of a trace in the order they came, each once per stretch.
std::vector<std::string> StatesOf(const std::string& trace)
{
    std::vector<std::string> states;
    const std::string key = "\"state\":\"";
    for (size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1))
    {
        const size_t begin = at + key.size();
        std::string state = trace.substr(begin, trace.find('"', begin) - begin);
        if (states.empty() || states.back() != state)
        {
            states.push_back(std::move(state));
        }
    }
    return states;
}

TEST_F(ParkTest, TheDemoRouteRunsTheSameEveryTimeAndEndsWhereItSays)
{
    std::string first;
    std::string second;
    Vec3 top;
    Vec3 unused;
    const SimSummary summary = RunDemoRoute(registry, &first, &top);
    RunDemoRoute(registry, &second, &unused);
    EXPECT_EQ(first, second);

    // docs/demo-route.md: walk, sprint up the steps, jump off the platform and land; a running jump onto
    // the long ledge, shimmy, hop onto the jump wall, climb up; walk off its back edge into the hang below,
    // drop to the ground and walk away.
    EXPECT_EQ(Story(summary),
              (std::vector<std::string>{
                  "+Locomotion", "-Locomotion", "+AirControlAbility", "-AirControlAbility", "+Locomotion",
                  "-Locomotion", "+AirControlAbility", "-AirControlAbility", "+ClimbAbility", "-ClimbAbility",
                  "+Locomotion", "-Locomotion", "+DropToClimb", "-DropToClimb", "+ClimbAbility",
                  "-ClimbAbility", "+AirControlAbility", "-AirControlAbility", "+Locomotion"}));
    ASSERT_EQ(summary.abilities.size(), 19u);
    EXPECT_NEAR(summary.abilities[2].time, 4.6, Frame + 1e-6) << "the jump off the platform";
    EXPECT_NEAR(summary.abilities[6].time, 7.6, Frame + 1e-6) << "the jump at the wall";
    EXPECT_EQ(StatesOf(first),
              (std::vector<std::string>{"Grounded", "Air.Jump", "Air.Falling", "Grounded", "Air.Jump",
                                        "Climb.Brace Idle", "Climb.Start Climb", "Climb.Brace Idle",
                                        "Climb.Hop Left", "Climb.Brace Idle", "Climb.Climb up", "Grounded",
                                        "Climb.Drop to Ledge Bellow", "Climb.Brace Idle", "Climb.Start Climb",
                                        "Climb.Brace Idle", "Climb.Braced Drop", "Air.Falling", "Grounded"}));
    // It stood on top of the jump wall (x -11.5 .. -7.5, z 16 .. 18, top 3 m) after the climb-up.
    EXPECT_TRUE(Between(top, {-11.5f, 2.98f, 16.0f}, {-7.5f, 3.06f, 18.0f})) << Text(top);
    // Behind the jump wall (x -11.5 .. -7.5, its back face at z 18), on the ground, walked away from it.
    EXPECT_TRUE(Between(summary.finalPosition, {-11.5f, -0.05f, 19.5f}, {-7.5f, 0.05f, 21.5f}))
        << Text(summary.finalPosition);
    EXPECT_EQ(summary.hitPoints, 100.0f);
}

} // namespace
} // namespace hh::simtest
