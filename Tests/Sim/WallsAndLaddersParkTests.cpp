#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The park's Walls And Ladders section with the real player template, run through the simulator at the
// frame rates phones run at.
namespace hh::simtest
{
namespace
{

std::string AssetFile(const std::string& relative)
{
    return std::string(HANDHOLD_SOURCE_DIR) + "/" + relative;
}

/// The park with its player placed somewhere in the section, and input that the test changes as it goes.
class WallsPark
{
public:
    explicit WallsPark(const ComponentRegistry& registry, const Vec3& start) : runner(registry)
    {
        const LoadResult loaded = runner.LoadLevel(AssetFile("Assets/Levels/Park.json"));
        EXPECT_TRUE(loaded.Ok()) << loaded.ErrorText();
        player = runner.Character();
        player->GetComponent<Mover>()->SetPosition(start);
        animator = player->GetComponent<AnimationController>();
    }

    /// From now on the pad reads these actions.
    void Hold(Vec2 move, bool jump = false, bool drop = false)
    {
        InputScript::Step step;
        step.actions.move = move;
        step.actions.jump = jump;
        step.actions.drop = drop;
        runner.SetInput(InputScript({step}));
    }

    const SimFrame& Step() { return runner.Step(frame); }

    /// Steps until the condition holds after a frame (true) or the time is up (false).
    template <class Condition> bool RunUntil(Condition condition, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / frame + 0.5f); ++i)
        {
            if (condition(Step()))
            {
                return true;
            }
        }
        return false;
    }

    void Run(float seconds)
    {
        RunUntil([](const SimFrame&) { return false; }, seconds);
    }

    Vec3 Position() const { return player->Node().Position(); }

    float frame = 1.0f / 60.0f;
    SimRunner runner;
    GameObject* player = nullptr;
    AnimationController* animator = nullptr;
};

/// How far apart (metres) the ends of the same run at 30, 60 and 120 frames a second may lie: the run
/// starts a frame's travel earlier or later, and the landing speed is shed over a frame or two.
constexpr float WallRunEndTolerance = 0.3f;
constexpr float LadderEndTolerance = 0.2f;
/// A long frame (a stalled phone, 0.1 s) ends a move up to one frame later, and the motor reaches the walk's
/// speed within one such frame where it takes a few short ones: the ends may lie that much farther apart.
constexpr float LongFrameRate = 10.0f;

float EndTolerance(float base, float metresPerFrame, float framesPerSecond)
{
    return framesPerSecond < 30.0f ? base + metresPerFrame : base;
}

class WallsAndLaddersPark : public testing::Test
{
protected:
    WallsAndLaddersPark() { RegisterAllComponents(registry); }

    ComponentRegistry registry;
};

/// Where a run along a wall of the gap ends after landing, and whether it ran mirrored.
struct WallRunEnd
{
    Vec3 position;
    bool mirrored = false;
};

WallRunEnd RunAlongWall(const ComponentRegistry& registry, float framesPerSecond, float laneX)
{
    WallsPark park(registry, {laneX, 2.0f, -16.0f});
    park.frame = 1.0f / framesPerSecond;
    park.Run(0.3f);
    park.Hold({0.0f, 1.0f});
    EXPECT_TRUE(park.RunUntil([&](const SimFrame&) { return park.Position().z >= -9.6f; }, 3.0f));
    park.Hold({0.0f, 1.0f}, true);
    WallRunEnd end;
    EXPECT_TRUE(park.RunUntil(
        [&](const SimFrame& frame)
        {
            end.mirrored = park.animator->GetBool("Mirror");
            return frame.ability == "WallRun";
        },
        0.5f));
    park.Hold({0.0f, 0.0f});
    EXPECT_TRUE(park.RunUntil([](const SimFrame& frame) { return frame.ability != "WallRun"; }, 2.0f));
    EXPECT_TRUE(park.RunUntil([](const SimFrame& frame) { return frame.ability == "Locomotion"; }, 2.0f));
    park.Run(1.0f);
    end.position = park.Position();
    return end;
}

TEST_F(WallsAndLaddersPark, JumpingAlongEitherWallOfTheGapRunsOverItAndLandsStandingOnTheFarSide)
{
    struct Lane
    {
        const char* wall;
        float x;
        bool mirrored;
    };
    for (const Lane& lane : {Lane{"west", -67.3f, false}, Lane{"east", -62.7f, true}})
    {
        const WallRunEnd reference = RunAlongWall(registry, 60.0f, lane.x);
        for (const float rate : {LongFrameRate, 30.0f, 60.0f, 120.0f})
        {
            const WallRunEnd end = RunAlongWall(registry, rate, lane.x);
            EXPECT_EQ(end.mirrored, lane.mirrored) << lane.wall << " at " << rate;
            EXPECT_NEAR(end.position.y, 2.0f, 0.05f) << lane.wall << " at " << rate;
            EXPECT_GT(end.position.z, -4.0f) << lane.wall << " at " << rate << ": short of the far side";
            EXPECT_NEAR(end.position.x, lane.x, 0.4f) << lane.wall << " at " << rate;
            EXPECT_NEAR(end.position.z, reference.position.z,
                        EndTolerance(WallRunEndTolerance, 5.0f / LongFrameRate, rate))
                << lane.wall << " at " << rate;
        }
    }
}

/// Where a climb up the climb-off ladder ends after a second's walk north on the tower, and whether it
/// climbed off with the climb-off animation.
struct LadderEnd
{
    Vec3 position;
    bool climbedOff = false;
};

LadderEnd ClimbLadderAndWalkOff(const ComponentRegistry& registry, float framesPerSecond)
{
    WallsPark park(registry, {-57.5f, 0.0f, 9.0f});
    park.frame = 1.0f / framesPerSecond;
    park.Run(0.3f);
    park.Hold({0.0f, 0.0f}, true);
    EXPECT_TRUE(
        park.RunUntil([](const SimFrame& frame) { return frame.ability == "ClimbLadderAbility"; }, 1.0f));
    park.Hold({0.0f, 1.0f});
    LadderEnd end;
    EXPECT_TRUE(park.RunUntil(
        [&](const SimFrame& frame)
        {
            end.climbedOff = end.climbedOff || frame.animationState == "Ladder.Climb Off Top";
            return frame.ability == "Locomotion";
        },
        6.0f));
    // A walk, not a run: the tower's top is 4 m deep.
    park.Hold({0.0f, 0.4f});
    park.Run(1.0f);
    park.Hold({0.0f, 0.0f});
    park.Run(0.5f);
    end.position = park.Position();
    return end;
}

TEST_F(WallsAndLaddersPark, JumpingAtTheLadderClimbsItOffOntoTheTowerAndWalksAway)
{
    const LadderEnd reference = ClimbLadderAndWalkOff(registry, 60.0f);
    for (const float rate : {LongFrameRate, 30.0f, 60.0f, 120.0f})
    {
        const LadderEnd end = ClimbLadderAndWalkOff(registry, rate);
        EXPECT_TRUE(end.climbedOff) << rate;
        EXPECT_NEAR(end.position.y, 3.0f, 0.05f) << rate;
        EXPECT_GT(end.position.z, 11.0f) << rate;
        EXPECT_NEAR(end.position.z, reference.position.z,
                    EndTolerance(LadderEndTolerance, 2.0f * 2.0f / LongFrameRate, rate))
            << rate;
        EXPECT_NEAR(end.position.x, -57.5f, 0.05f) << rate;
    }
}

TEST_F(WallsAndLaddersPark, ThePipeAndTheLaddersWithoutClimbOffHoldTheHeadAtTheirTopLimits)
{
    struct Case
    {
        const char* piece;
        Vec3 start;
        const char* state;
        float headTop;
    };
    // Each start is 0.6 m in front of the piece's climbing frame, facing it.
    const Case cases[] = {
        {"Ladder Without Climb Off", {-49.0f, 0.0f, 9.27f}, "Ladder", 4.2f},
        {"Twin Ladder West", {-55.5f, 0.0f, 19.27f}, "Ladder", 4.2f},
        {"Pipe", {-49.0f, 0.0f, 19.13f}, "Pipe", 4.4f},
    };
    for (const Case& c : cases)
    {
        WallsPark park(registry, c.start);
        park.Run(0.3f);
        park.Hold({0.0f, 0.0f}, true);
        ASSERT_TRUE(
            park.RunUntil([](const SimFrame& frame) { return frame.ability == "ClimbLadderAbility"; }, 1.0f))
            << c.piece;
        park.Hold({0.0f, 1.0f});
        park.Run(5.0f);
        const SimFrame& last = park.runner.LastFrame();
        EXPECT_EQ(last.ability, "ClimbLadderAbility") << c.piece;
        EXPECT_EQ(last.animationState, c.state) << c.piece;
        EXPECT_GE(last.position.y + 1.8f, c.headTop) << c.piece;
        EXPECT_LE(last.position.y + 1.8f, c.headTop + 0.03f) << c.piece;
    }
}

TEST_F(WallsAndLaddersPark, LettingGoOfATwinLadderFallsPastItsNeighbourAndAJumpTakesTheNeighbour)
{
    WallsPark park(registry, {-55.5f, 0.0f, 19.27f});
    const Ladder* east =
        park.runner.GetScene().Find("Walls And Ladders/Twin Ladder East")->GetComponent<Ladder>();
    const ClimbLadderAbility& climbing = *park.player->GetComponent<ClimbLadderAbility>();
    park.Run(0.3f);
    park.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(
        park.RunUntil([](const SimFrame& frame) { return frame.ability == "ClimbLadderAbility"; }, 1.0f));
    ASSERT_NE(climbing.CurrentLadder(), east) << "the west ladder comes first";
    park.Hold({0.0f, 1.0f});
    park.Run(0.5f);

    // A tap of Drop: the climber falls past the east ladder, in reach as it is, down to the ground.
    park.Hold({0.0f, 0.0f}, false, true);
    park.Step();
    park.Hold({0.0f, 0.0f});
    bool grabbedAgain = false;
    EXPECT_TRUE(park.RunUntil(
        [&](const SimFrame& frame)
        {
            grabbedAgain = grabbedAgain || frame.ability == "ClimbLadderAbility";
            return frame.ability == "Locomotion";
        },
        2.0f));
    EXPECT_FALSE(grabbedAgain);

    // A jump from there takes the east ladder: the west one is still blocked.
    park.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(park.RunUntil([&](const SimFrame&) { return climbing.CurrentLadder() == east; }, 1.0f));
    park.Hold({0.0f, 0.0f});
    park.Run(0.3f);
    EXPECT_EQ(park.runner.LastFrame().ability, "ClimbLadderAbility");
    EXPECT_NEAR(park.Position().x, -54.5f, 0.01f);
}

TEST_F(WallsAndLaddersPark, JumpingAlongTheUnmarkedWallIsAPlainJump)
{
    WallsPark park(registry, {-76.2f, 0.0f, -15.0f});
    park.Run(0.3f);
    park.Hold({0.0f, 1.0f});
    park.Run(0.8f);
    park.Hold({0.0f, 1.0f}, true);
    ASSERT_TRUE(
        park.RunUntil([](const SimFrame& frame) { return frame.ability == "AirControlAbility"; }, 0.5f));
    park.Hold({0.0f, 0.0f});
    bool ranAlongTheWall = false;
    park.RunUntil(
        [&](const SimFrame& frame)
        {
            ranAlongTheWall = ranAlongTheWall || frame.ability == "WallRun";
            return false;
        },
        1.5f);
    EXPECT_FALSE(ranAlongTheWall);
    EXPECT_EQ(park.runner.LastFrame().ability, "Locomotion");
}

} // namespace
} // namespace hh::simtest
