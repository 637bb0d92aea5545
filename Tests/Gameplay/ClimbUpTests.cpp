#include "Tests/Gameplay/ClimbScene.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A character hanging from a ledge 3 m high whose face is at z = 1, built by the test's geometry.
struct ClimbUpScene : ClimbScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Face = 1.0f;

    explicit ClimbUpScene(float frameLength = Frame) { frame = frameLength; }

    void HangFromTheLedge()
    {
        AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        Run(0.5f);
        Hold({0.0f, 0.0f}, true);
        ASSERT_TRUE(RunUntil([this] { return IsClimbing(); }, 1.0f));
        Hold({0.0f, 0.0f});
        Run(1.0f);
        ASSERT_TRUE(IsHanging());
    }

    /// Holds Jump with the stick centred until the climb has ended (or the time is up).
    bool ClimbUpAndFinish(float maxSeconds = 3.0f)
    {
        Hold({0.0f, 0.0f}, true);
        const bool finished = RunUntil([this] { return !IsClimbing(); }, maxSeconds);
        Hold({0.0f, 0.0f});
        return finished;
    }
};

class ClimbUpAtFrameRate : public testing::TestWithParam<float>
{
};

TEST_P(ClimbUpAtFrameRate, JumpWithTheStickCentredClimbsUpAndTheCharacterWalksOnTop)
{
    ClimbUpScene world(GetParam());
    world.AddGround();
    world.AddWall("Wall", 0.0f, ClimbUpScene::Face, ClimbUpScene::Top, 6.0f);
    world.HangFromTheLedge();

    world.Hold({0.0f, 0.0f}, true);
    world.Step();
    ASSERT_EQ(world.State(), &world.climb->_context.ClimbUp);
    EXPECT_TRUE(world.climb->IsWaitingAnimation());
    EXPECT_EQ(world.climb->AnimationStateToWait(), "Climb.Climb up");
    EXPECT_NEAR(world.climb->_context.ClimbUp.TargetPos().z, ClimbUpScene::Face + 0.75f, 1e-3f);
    EXPECT_NEAR(world.climb->_context.ClimbUp.TargetPos().y, ClimbUpScene::Top, 1e-3f);

    ASSERT_TRUE(world.ClimbUpAndFinish());
    // The climb ends with the climb-up at 90 %; the motor has its gravity and collision back.
    EXPECT_TRUE(world.mover->UseGravity);
    EXPECT_FALSE(world.mover->IsUsingRootMotion());
    world.Run(0.5f);
    EXPECT_TRUE(world.IsCurrent(world.locomotion));
    EXPECT_TRUE(world.mover->IsGrounded());
    const hh::Vec3 onTop = world.Position();
    EXPECT_NEAR(onTop.y, ClimbUpScene::Top, 0.05f);
    EXPECT_NEAR(onTop.z, ClimbUpScene::Face + 0.75f, 0.1f);

    world.Hold({0.0f, 1.0f});
    world.Run(0.5f);
    EXPECT_GT(world.Position().z, onTop.z + 0.5f);
    EXPECT_NEAR(world.Position().y, ClimbUpScene::Top, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(ClimbUpTests, ClimbUpAtFrameRate,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f), hh::test::FrameTimeName);

TEST(ClimbUpTests, FromAFreeHangTheHangClimbUpPlaysAndTheClimbWaitsForItsEnd)
{
    ClimbUpScene world;
    world.AddGround();
    // A shelf 0.4 m thick with nothing under it, deep enough to stand on.
    world.AddLedgeBlock("Shelf", 0.0f, ClimbUpScene::Face, ClimbUpScene::Top, 6.0f, 2.0f, 0.4f);
    world.HangFromTheLedge();
    ASSERT_GT(world.Parameter("HangWeight"), 0.6f);

    world.Hold({0.0f, 0.0f}, true);
    world.Step();
    EXPECT_EQ(world.climb->AnimationStateToWait(), "Hang Climb Up - End");
    ASSERT_TRUE(world.ClimbUpAndFinish(4.0f));
    world.Run(0.5f);
    EXPECT_TRUE(world.IsCurrent(world.locomotion));
    EXPECT_NEAR(world.Position().y, ClimbUpScene::Top, 0.05f);
    EXPECT_GT(world.Position().z, ClimbUpScene::Face + 0.4f);
}

TEST(ClimbUpTests, UnderALowCeilingTheClimbUpIsRefusedAndTheCharacterKeepsHanging)
{
    ClimbUpScene world;
    world.AddGround();
    world.AddWall("Wall", 0.0f, ClimbUpScene::Face, ClimbUpScene::Top, 6.0f);
    // 0.5 m of headroom above the landing spot, less than the 0.75 m needed.
    world.AddObstacle("Ceiling", {0.0f, ClimbUpScene::Top + 1.0f, ClimbUpScene::Face + 1.0f},
                      {6.0f, 0.5f, 1.4f});
    world.HangFromTheLedge();

    world.Hold({0.0f, 0.0f}, true);
    world.Run(1.0f);
    EXPECT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.climb->_context.Idle);
    EXPECT_FALSE(world.climb->_context.ClimbUp.HasClimb());
    EXPECT_NEAR(world.Position().y, ClimbUpScene::Top - ClimbScene::HangHeightBelowTop, 0.01f);
}

TEST(ClimbUpTests, ARefusedClimbUpPassesThroughItsStateBackToIdleWithoutStartingAnAnimation)
{
    struct Case
    {
        const char* name;
        /// Depth below the edge of the ground behind a thin ledge; 0 for none. The landing probe's sphere
        /// centre goes 1 m below the edge, its radius reaches 0.3 m further.
        float groundBelowEdge;
        bool accepted;
    };
    for (const Case& c : {Case{"nothing behind the edge", 0.0f, false},
                          Case{"ground 1.4 m below", 1.4f, false}, Case{"ground 0.9 m below", 0.9f, true}})
    {
        SCOPED_TRACE(c.name);
        ClimbUpScene world;
        world.AddGround();
        world.AddLedgeBlock("Thin Ledge", 0.0f, ClimbUpScene::Face, ClimbUpScene::Top, 6.0f, 0.3f,
                            ClimbUpScene::Top);
        if (c.groundBelowEdge > 0.0f)
        {
            const float top = ClimbUpScene::Top - c.groundBelowEdge;
            world.AddWall("Behind", 0.0f, ClimbUpScene::Face + 0.3f, top, 6.0f);
        }
        world.HangFromTheLedge();

        world.climb->ClimbUp();
        if (c.accepted)
        {
            EXPECT_EQ(world.State(), &world.climb->_context.ClimbUp);
            EXPECT_TRUE(world.climb->_context.ClimbUp.HasClimb());
            EXPECT_TRUE(world.animator->GetNextStateInfo(0).IsName("Climb.Climb up"));
            continue;
        }
        EXPECT_EQ(world.State(), &world.climb->_context.Idle);
        EXPECT_FALSE(world.climb->_context.ClimbUp.HasClimb());
        EXPECT_FALSE(world.climb->IsWaitingAnimation());
        // The idle state was left and entered again at once, too soon to restart its animation.
        EXPECT_FLOAT_EQ(world.climb->_context.Idle.ExitTime(), world.scene.Clock().Time());
        EXPECT_FALSE(world.animator->IsInTransition(0));
    }
}

TEST(ClimbUpTests, TheClimbUpAnimationFollowsTheHangWeight)
{
    const ClimbUpState state;
    EXPECT_EQ(state.ChooseAnimation(0.6f), "Climb.Climb up");
    EXPECT_EQ(state.ChooseAnimation(0.61f), "Climb.Hang Climb up");
    EXPECT_EQ(ClimbUpState::StateToWait("Climb.Hang Climb up"), "Hang Climb Up - End");
    EXPECT_EQ(ClimbUpState::StateToWait("Climb.Climb up"), "Climb.Climb up");
}

} // namespace
