#include "Tests/Gameplay/ClimbMoveScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

constexpr float Top = 3.0f;
constexpr float LowerTop = 2.3f;

TEST(DropThresholdTests, OnlyABracedHangHopsDownAndOnlyOntoAWallThatFacesTheCharacter)
{
    EXPECT_TRUE(ClimbDropState::IsBracedForHop(0.59f));
    EXPECT_FALSE(ClimbDropState::IsBracedForHop(0.6f));

    const hh::Vec3 forward{0.0f, 0.0f, 1.0f};
    const auto wallFacing = [](float dot) { return hh::Vec3{std::sqrt(1.0f - dot * dot), 0.0f, -dot}; };
    EXPECT_TRUE(ClimbDropState::FacesCharacter(wallFacing(0.7f), forward));
    EXPECT_FALSE(ClimbDropState::FacesCharacter(wallFacing(0.69f), forward));
}

/// A ledge slab with, once the character hangs from it, a wall 0.7 m below its top that braces the feet.
struct HopDownWorld : ClimbMoveScene
{
    hh::GameObject* ledge = nullptr;
    hh::GameObject* lower = nullptr;
    bool hanging = false;

    HopDownWorld()
    {
        ledge = &AddSlab("Ledge", -1.5f, 1.5f, 2.7f, Top, 0.3f);
        hanging = HangAt(0.0f, Top);
        lower = &AddSlab("Lower", -1.5f, 1.5f, 0.0f, LowerTop, 0.3f);
        Run(0.5f);
        hanging = hanging && IsHanging() && Parameter("HangWeight") < 0.1f;
    }
};

TEST(DropFromLedgeTests, DropWhileBracedHopsDownToTheLedgeBelowWithTheLeftHandAhead)
{
    HopDownWorld world;
    ASSERT_TRUE(world.hanging);
    const hh::Vec3 start = world.Position();

    world.PressDrop();

    ClimbDropState& drop = world.Context().ClimbDrop;
    ASSERT_EQ(world.State(), &drop);
    EXPECT_TRUE(world.PlaysOrEnters(drop.dropHop));
    EXPECT_TRUE(world.climb->IsDoingTween());
    EXPECT_EQ(drop.TargetVerticalHit().collider.Get(), ClimbMoveScene::ColliderOf(*world.lower));
    EXPECT_NEAR(drop.TargetPosition().x, start.x, 0.05f);
    EXPECT_NEAR(drop.TargetPosition().y, LowerTop - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(drop.TargetPosition().z, start.z, 0.03f);
    const hh::GameObject* handTarget = world.scene.Find("LH Jump IK Target");
    ASSERT_NE(handTarget, nullptr);
    EXPECT_NEAR(handTarget->Node().Position().y, LowerTop, 0.05f);

    // The left hand reaches for the ledge below and returns to the ledge target 60 % into the hop.
    const float start_time = drop.StartTime();
    world.RunUntil([&] { return world.Clock() - start_time >= 0.12f; }, 1.0f);
    EXPECT_NEAR(world.ik->LeftHandIKWeight(), 1.0f, 1e-4f);
    EXPECT_NEAR(world.ik->RightHandIKWeight(), 0.0f, 1e-4f);
    world.RunUntil([&] { return world.Clock() - start_time >= 0.18f + 0.1f + 0.04f; }, 1.0f);
    EXPECT_NEAR(world.ik->LeftHandIKWeight(), 0.0f, 1e-4f);

    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.Context().Idle);
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.lower));
    EXPECT_NEAR(world.Position().y, LowerTop - ClimbScene::HangHeightBelowTop, 0.03f);
}

TEST(DropFromLedgeTests, TheHopDownRefusesTheIdleRequestUntilItsDurationHasPassed)
{
    HopDownWorld world;
    ASSERT_TRUE(world.hanging);
    world.PressDrop();
    ClimbStateContext& context = world.Context();
    ClimbDropState& drop = context.ClimbDrop;
    ASSERT_EQ(world.State(), &drop);

    world.scheduler->SetEnabled(false);
    const float start = drop.StartTime();
    world.AdvanceClock(start + 0.29f - world.Clock());
    drop.Idle(context);
    EXPECT_EQ(world.State(), &drop);

    world.AdvanceClock(start + 0.31f - world.Clock());
    drop.Idle(context);
    EXPECT_EQ(world.State(), &context.Idle);
    EXPECT_FLOAT_EQ(drop.StartTime(), 0.0f);
}

struct LetGoCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const LetGoCase& row, std::ostream* out) { *out << row.name; }
    /// The held ledge is the top of a wall that reaches the ground (braced), or a slab with nothing under it.
    bool wallBelow;
    /// A second slab 0.7 m below the held ledge, too high to brace the feet.
    bool ledgeBelow;
    float hangWeight;
};

class DropLetGoTest : public testing::TestWithParam<LetGoCase>
{
};

TEST_P(DropLetGoTest, WithNothingBelowOrHangingFreeTheCharacterLetsGoAndBlocksTheLedge)
{
    const LetGoCase& row = GetParam();
    ClimbMoveScene world;
    hh::GameObject& held = row.wallBelow ? world.AddSlab("Wall", -2.0f, 2.0f, 0.0f, Top, 2.0f)
                                         : world.AddSlab("Slab", -2.0f, 2.0f, 2.7f, Top, 0.3f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));
    if (row.ledgeBelow)
    {
        world.AddSlab("Ledge Below", -2.0f, 2.0f, 2.2f, LowerTop, 0.3f);
        world.Run(0.3f);
    }
    ASSERT_NEAR(world.Parameter("HangWeight"), row.hangWeight, 0.05f);

    world.PressDrop();

    const ClimbDropState& drop = world.Context().ClimbDrop;
    EXPECT_EQ(world.State(), &drop);
    EXPECT_TRUE(world.climb->IsWaitingAnimation());
    EXPECT_EQ(world.climb->AnimationStateToWait(), drop.dropToFall);
    EXPECT_TRUE(world.PlaysOrEnters(drop.dropToFall));
    EXPECT_EQ(world.climb->LedgeBlocked(), ClimbMoveScene::ColliderOf(held));
    EXPECT_NEAR(world.climb->TimeBlockStarted(), world.Clock(), 1e-4f);

    // The climb ends at 90 % of the letting-go animation, with the downward push.
    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 1.5f));
    EXPECT_NEAR(world.mover->GetVelocity().y, -3.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DropLetGoTest,
                         testing::Values(LetGoCase{"BracedWithNothingBelow", true, false, 0.0f},
                                         LetGoCase{"HangingFree", false, false, 1.0f},
                                         LetGoCase{"HangingFreeOverALedgeBelow", false, true, 1.0f}),
                         [](const testing::TestParamInfo<LetGoCase>& row)
                         { return std::string(row.param.name); });

TEST(DropFromLedgeTests, AfterLettingGoTheCharacterFallsWithoutGrabbingTheSameLedgeAgain)
{
    ClimbMoveScene world;
    hh::GameObject& wall = world.AddSlab("Wall", -2.0f, 2.0f, 0.0f, Top, 2.0f);
    ASSERT_TRUE(world.HangAt(0.0f, Top));

    world.PressDrop();
    const float letGo = world.Clock();
    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 1.5f));

    // Past the letting-go animation the hands are still within reach of the edge, which the blocked ledge
    // keeps the climb ability from taking again; the character lands at the foot of the wall.
    bool grabbedAgain = false;
    const bool landed = world.RunUntil(
        [&]
        {
            grabbedAgain = grabbedAgain || world.IsClimbing();
            return world.mover->IsGrounded();
        },
        1.0f);
    ASSERT_TRUE(landed);
    EXPECT_FALSE(grabbedAgain);
    EXPECT_LT(world.Clock() - letGo, ClimbLedgeBlock::Duration);
    EXPECT_EQ(world.climb->LedgeBlocked(), ClimbMoveScene::ColliderOf(wall));
    EXPECT_NEAR(world.Position().y, 0.0f, 0.1f);
}

} // namespace
