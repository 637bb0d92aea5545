#include "Tests/Gameplay/ClimbMoveScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

constexpr float Top = 3.0f;
const hh::Vec3 Forward{0.0f, 0.0f, 1.0f};

/// A normal in the horizontal plane whose dot product with +Z is dot.
hh::Vec3 NormalWithForwardDot(float dot)
{
    return {std::sqrt(1.0f - dot * dot), 0.0f, dot};
}

TEST(CornerThresholdTests, TheInsideCornerSearchNeedsTheStickPushedMoreThanHalfwaySideways)
{
    EXPECT_FALSE(CornerInState::PushesIntoCorner(0.5f));
    EXPECT_TRUE(CornerInState::PushesIntoCorner(0.51f));
    EXPECT_TRUE(CornerInState::PushesIntoCorner(-0.51f));
}

TEST(CornerThresholdTests, InsideCornerWallsFacingTheCharacterAreSkipped)
{
    EXPECT_FALSE(CornerInState::FacesCharacter(Forward, NormalWithForwardDot(-0.7f)));
    EXPECT_TRUE(CornerInState::FacesCharacter(Forward, NormalWithForwardDot(-0.71f)));
}

TEST(CornerThresholdTests, OutsideCornerFacesLookingBackAtTheCharacterAreSkipped)
{
    EXPECT_FALSE(CornerOutState::LooksBackAtCharacter(Forward, NormalWithForwardDot(-0.5f)));
    EXPECT_TRUE(CornerOutState::LooksBackAtCharacter(Forward, NormalWithForwardDot(-0.51f)));
    EXPECT_FALSE(CornerOutState::LooksBackAtCharacter(Forward, {1.0f, 0.0f, 0.0f}));
}

/// A block 3 m wide and 2 m deep, so that its side faces continue around both ends of its ledge.
struct OutsideCornerWorld : ClimbMoveScene
{
    static constexpr float HalfWidth = 1.5f;
    hh::GameObject* block = nullptr;
    bool hanging = false;

    explicit OutsideCornerWorld(float startX)
    {
        block = &AddSlab("Block", -HalfWidth, HalfWidth, 0.0f, Top, 2.0f);
        hanging = HangAt(startX, Top);
    }

    /// Shimmies towards the side until the corner turn starts; then lets go of the stick.
    bool ShimmyIntoTheCorner(float side)
    {
        Hold({side, 0.0f});
        const bool turning = RunUntil([this] { return State() == &Context().CornerOut; }, 3.0f);
        Hold({0.0f, 0.0f});
        return turning;
    }
};

struct OutsideCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const OutsideCase& row, std::ostream* out) { *out << row.name; }
    float side;
    CornerSide cornerSide;
    const char* animation;
    float yaw;
};

class OutsideCornerTest : public testing::TestWithParam<OutsideCase>
{
};

TEST_P(OutsideCornerTest, ShimmyingToTheEndOfTheBlockTurnsTheCharacterOntoItsSideFace)
{
    const OutsideCase& row = GetParam();
    OutsideCornerWorld world(0.7f * row.side);
    ASSERT_TRUE(world.hanging);

    ASSERT_TRUE(world.ShimmyIntoTheCorner(row.side));

    const CornerOutState& corner = world.Context().CornerOut;
    EXPECT_EQ(corner.cornerSide, row.cornerSide);
    EXPECT_TRUE(world.climb->IsDoingTween());
    EXPECT_TRUE(world.PlaysOrEnters(row.animation));
    EXPECT_EQ(corner.TargetCollider(), ClimbMoveScene::ColliderOf(*world.block));

    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.Context().Idle);
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.block));
    EXPECT_NEAR(world.Yaw(), row.yaw, 1.0f);
    const hh::Vec3 position = world.Position();
    EXPECT_NEAR(position.x, row.side * (OutsideCornerWorld::HalfWidth + ClimbScene::HangDistanceFromFace),
                0.03f);
    EXPECT_NEAR(position.y, Top - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_GT(position.z, ClimbMoveScene::Face);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, OutsideCornerTest,
    testing::Values(OutsideCase{"Right", 1.0f, CornerSide::Right, "Climb.Right Corner Out", 270.0f},
                    OutsideCase{"Left", -1.0f, CornerSide::Left, "Climb.Left Corner Out", 90.0f}),
    [](const testing::TestParamInfo<OutsideCase>& row) { return std::string(row.param.name); });

TEST(CornerTransitionTests, AnOutsideTurnRefusesRequestsUntilItsDurationHasPassed)
{
    OutsideCornerWorld world(0.7f);
    ASSERT_TRUE(world.hanging);
    ASSERT_TRUE(world.ShimmyIntoTheCorner(1.0f));
    ClimbStateContext& context = world.Context();
    CornerOutState& corner = context.CornerOut;

    // Only this test sends requests from here on; the clock goes on.
    world.scheduler->SetEnabled(false);
    const float start = corner.StartTime();
    world.AdvanceClock(start + 0.29f - world.Clock());
    corner.CornerOut(context);
    corner.Jump(context);
    corner.Drop(context);
    corner.ClimbUp(context);
    corner.Idle(context);
    EXPECT_EQ(world.State(), &corner);

    world.AdvanceClock(start + 0.31f - world.Clock());
    corner.Idle(context);
    EXPECT_EQ(world.State(), &context.Idle);
}

/// A wall whose ledge runs into a second wall that stands across the character's path on the right: the
/// second face turns 60 degrees towards the character (a corner of 120 degrees between the faces). At a
/// right angle the hanging pose on the crossing wall would lie 0.2 m from the first wall, closer than the
/// capsule's radius, and the body test would refuse it.
struct InsideCornerWorld : ClimbMoveScene
{
    static constexpr float CornerX = 1.0f;
    static constexpr float Turn = 60.0f;
    hh::GameObject* wall = nullptr;
    hh::GameObject* crossing = nullptr;
    bool hanging = false;

    InsideCornerWorld()
    {
        wall = &AddSlab("Wall", -3.0f, CornerX, 0.0f, Top, 2.0f);
        const hh::Quat turn = hh::Quat::Euler(0.0f, Turn, 0.0f);
        const hh::Vec3 corner{CornerX, Top, Face};
        crossing =
            &AddBox("Crossing Wall", corner + turn * hh::Vec3{1.5f, 0.0f, 1.0f}, {3.0f, Top, 2.0f}, turn);
        crossing->SetLayer(ClimbableLayer);
        hanging = HangAt(0.0f, Top);
    }
};

TEST(CornerTransitionTests, PushingIntoAnInsideCornerTurnsTheCharacterOntoTheCrossingWall)
{
    InsideCornerWorld world;
    ASSERT_TRUE(world.hanging);

    world.Hold({1.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.State() == &world.Context().CornerIn; }, 1.0f));
    world.Hold({0.0f, 0.0f});

    const CornerInState& corner = world.Context().CornerIn;
    ASSERT_TRUE(corner.TargetPoint().has_value());
    EXPECT_EQ(corner.TargetPoint()->horizontalHit.collider.Get(),
              ClimbMoveScene::ColliderOf(*world.crossing));
    EXPECT_TRUE(world.climb->IsDoingTween());
    EXPECT_TRUE(world.PlaysOrEnters(corner.rightCornerIn));

    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.Context().Idle);
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.crossing));
    EXPECT_NEAR(world.Yaw(), InsideCornerWorld::Turn, 1.0f);
    EXPECT_NEAR(world.Position().y, Top - ClimbScene::HangHeightBelowTop, 0.03f);
}

TEST(CornerTransitionTests, WithNoCornerAtTheEndOfTheLedgeTheCharacterKeepsHanging)
{
    // Too shallow for the outside-corner search to find a side face, and nothing across the path.
    ClimbMoveScene world;
    hh::GameObject& slab = world.AddSlab("Shallow Wall", -2.0f, 1.0f, 0.0f, Top, 0.3f);
    ASSERT_TRUE(world.HangAt(0.5f, Top));

    world.Hold({1.0f, 0.0f});
    world.Run(1.5f);

    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.Context().Idle);
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(slab));
    EXPECT_NEAR(world.Yaw(), 0.0f, 1.0f);
    EXPECT_LT(world.Position().x, 1.0f);
    EXPECT_NEAR(world.Position().z, ClimbMoveScene::Face - ClimbScene::HangDistanceFromFace, 0.03f);
}

} // namespace
