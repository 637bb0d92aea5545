#include "Tests/Gameplay/ClimbMoveScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

constexpr float Top = 3.0f;
/// The stick pulled away from the wall, with a touch of side.
constexpr hh::Vec2 PulledAway{0.1f, -1.0f};

/// A braced hang on a wide wall, with narrow ledges behind the character whose faces look at its back.
/// The jump back ranks its candidates by direction x (1 + distance), smallest first, which would prefer an
/// oblique ledge to the one straight behind; narrow ledges keep the choice to the one behind.
struct JumpBackWorld : ClimbMoveScene
{
    static constexpr float NearFace = -2.0f;
    static constexpr float FarFace = -3.3f;

    hh::GameObject* wall = nullptr;
    hh::GameObject* nearBack = nullptr;
    hh::GameObject* farBack = nullptr;
    bool hanging = false;

    JumpBackWorld(bool withNear, bool withFar)
    {
        wall = &AddSlab("Wall", -3.0f, 3.0f, 0.0f, Top, 2.0f);
        hanging = HangAt(0.0f, Top);
        Context().ClimbJump.moveCurve = LinearEasing();
        const float x = Position().x;
        if (withNear)
        {
            nearBack = &AddBackLedge("Near Back", x, NearFace);
        }
        if (withFar)
        {
            farBack = &AddBackLedge("Far Back", x, FarFace);
        }
    }

    /// A climbable pillar 0.3 m wide and deep whose face, at z = face, looks towards +Z.
    hh::GameObject& AddBackLedge(const std::string& name, float x, float face)
    {
        hh::GameObject& ledge = AddBox(name, {x, Top, face - 0.15f}, {0.3f, Top, 0.3f});
        ledge.SetLayer(ClimbableLayer);
        return ledge;
    }
};

TEST(ClimbJumpBackTests, WithTheStickStraightBackJumpJumpsBackWhetherOrNotTheTopHasRoom)
{
    // A stick pulled away from the wall never asks to climb up.
    JumpBackWorld roomy(true, false);
    ASSERT_TRUE(roomy.hanging);
    roomy.PressJump({0.0f, -1.0f});
    EXPECT_EQ(roomy.State(), &roomy.Context().ClimbJump) << roomy.recorder;
    EXPECT_TRUE(roomy.Context().ClimbJump.IsJumpBack());

    JumpBackWorld covered(true, false);
    ASSERT_TRUE(covered.hanging);
    // Half a metre above the top, over the landing spot: no headroom for a climb-up.
    covered.AddObstacle("Low Ceiling", {0.0f, Top + 0.9f, ClimbMoveScene::Face + 1.2f}, {6.0f, 0.4f, 1.4f});
    covered.PressJump({0.0f, -1.0f});
    EXPECT_EQ(covered.State(), &covered.Context().ClimbJump) << covered.recorder;
    EXPECT_TRUE(covered.Context().ClimbJump.IsJumpBack());
}

TEST(ClimbJumpBackTests, PulledAwayWhileBracedItJumpsToTheLedgeBehindOnceTheJumpReachesSixtyTwoPercent)
{
    JumpBackWorld world(true, false);
    ASSERT_TRUE(world.hanging);
    ASSERT_LT(world.Parameter("HangWeight"), 0.1f);
    const hh::Vec3 start = world.Position();

    world.PressJump(PulledAway);

    ClimbJumpState& jump = world.Context().ClimbJump;
    ASSERT_EQ(world.State(), &jump);
    EXPECT_TRUE(jump.IsJumpBack());
    EXPECT_FLOAT_EQ(jump.TargetDuration(), 10.0f);
    EXPECT_TRUE(world.PlaysOrEnters(jump.jumpBackState));
    EXPECT_FALSE(world.climb->IsUpdatingTransform());

    // The character stays where it hung until the animation has passed 0.62; the tween starts right after.
    float lastTimeInPlace = 0.0f;
    const bool moved = world.RunUntil(
        [&]
        {
            if ((world.Position() - start).Length() > 0.01f)
            {
                return true;
            }
            const hh::AnimatorStateInfo state = world.animator->GetCurrentStateInfo(0);
            lastTimeInPlace = state.IsName(jump.jumpBackState) ? state.normalizedTime : 0.0f;
            return false;
        },
        2.0f);
    ASSERT_TRUE(moved);
    EXPECT_GE(lastTimeInPlace, 0.62f);
    EXPECT_LT(lastTimeInPlace, 0.62f + 2.0f * ClimbScene::Frame);
    // From 0.4 m before the wall to 0.4 m before the face behind: 2.2 m at 10 m/s.
    EXPECT_NEAR(jump.TargetDuration(), 0.22f, 0.01f);

    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.nearBack));
    const hh::Vec3 position = world.Position();
    EXPECT_NEAR(position.x, start.x, 0.03f);
    EXPECT_NEAR(position.y, Top - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(position.z, JumpBackWorld::NearFace + ClimbScene::HangDistanceFromFace, 0.03f);
    EXPECT_NEAR(world.Yaw(), 180.0f, 1.0f);
}

TEST(ClimbJumpBackTests, OfTwoLedgesStraightBehindTheNearerOneWins)
{
    JumpBackWorld world(true, true);
    ASSERT_TRUE(world.hanging);

    world.PressJump(PulledAway);

    ClimbJumpState& jump = world.Context().ClimbJump;
    ASSERT_TRUE(jump.IsJumpBack());
    ASSERT_EQ(jump.AvailablePoints().size(), 2u);
    EXPECT_EQ(jump.Chosen().verticalHit.collider.Get(), ClimbMoveScene::ColliderOf(*world.nearBack));
    EXPECT_NEAR(jump.TargetPos().z, JumpBackWorld::NearFace + ClimbScene::HangDistanceFromFace, 0.03f);
}

TEST(ClimbJumpBackTests, WithNothingBehindItJumpsOffTheWallAndFalls)
{
    JumpBackWorld world(false, false);
    ASSERT_TRUE(world.hanging);
    const hh::Vec3 start = world.Position();

    world.PressJump(PulledAway);

    // The climb finishes with the jump; no jump has set a duration yet, so the state itself is already
    // back to idle, while the waiting routine still launches the character.
    ClimbJumpState& jump = world.Context().ClimbJump;
    EXPECT_EQ(world.State(), &world.Context().Idle);
    EXPECT_TRUE(jump.AvailablePoints().empty());
    EXPECT_FLOAT_EQ(jump.TargetDuration(), 0.0f);
    EXPECT_NEAR(jump.JumpBackDirection().z, -1.0f, 1e-4f);
    EXPECT_TRUE(world.climb->IsWaitingAnimation());
    EXPECT_EQ(world.climb->AnimationStateToWait(), jump.jumpBackState);

    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 2.0f));
    EXPECT_FLOAT_EQ(jump.TargetDuration(), 2.0f);
    EXPECT_NEAR(world.Yaw(), 180.0f, 1.0f);
    EXPECT_LT(world.Position().z, start.z - 1.0f);

    ASSERT_TRUE(world.RunUntil([&] { return world.mover->IsGrounded(); }, 3.0f));
    EXPECT_LT(world.Position().z, start.z - 3.0f);
    EXPECT_NEAR(world.Position().y, 0.0f, 0.1f);
    EXPECT_FALSE(world.IsClimbing());
}

/// A braced hang 0.1 m from the right end of a shallow wall (too shallow to turn its corner), whose ledge
/// may be marked as one to jump off freely.
struct SideHopWorld : ClimbMoveScene
{
    hh::GameObject* wall = nullptr;
    bool hanging = false;

    explicit SideHopWorld(bool canFreelyJump)
    {
        wall = &AddSlab("Wall", -2.0f, 0.1f, 0.0f, Top, 0.3f);
        wall->AddComponent<Ledge>().canFreelyJump = canFreelyJump;
        hanging = HangAt(0.0f, Top);
    }
};

TEST(ClimbJumpBackTests, FromAMarkedLedgeWithNothingBesideItHopsFreelyToTheSide)
{
    SideHopWorld world(true);
    ASSERT_TRUE(world.hanging);
    const hh::Vec3 start = world.Position();

    world.PressJump({1.0f, 0.0f});

    ClimbJumpState& jump = world.Context().ClimbJump;
    ASSERT_EQ(world.State(), &jump);
    EXPECT_TRUE(jump.HasJump());
    EXPECT_TRUE(jump.AvailablePoints().empty());
    EXPECT_FLOAT_EQ(jump.TargetDuration(), jump.horizontalHopDuration);
    EXPECT_TRUE(world.PlaysOrEnters("Climb.Hop Side"));
    EXPECT_FALSE(world.animator->GetBool("Mirror"));
    EXPECT_EQ(world.climb->AnimationStateToWait(), "Climb.Hop Side");
    EXPECT_EQ(world.climb->LedgeBlocked(), ClimbMoveScene::ColliderOf(*world.wall));
    const hh::Vec3 launch = world.mover->GetVelocity();
    EXPECT_NEAR(launch.x, 6.0f, 0.3f);
    EXPECT_NEAR(launch.y, 4.0f, 0.3f);

    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 1.0f));
    world.Run(0.3f);
    EXPECT_GT(world.Position().x, start.x + 1.5f);
    EXPECT_FALSE(world.IsClimbing());
}

TEST(ClimbJumpBackTests, FromAnUnmarkedLedgeWithNothingBesideItTheCharacterKeepsHanging)
{
    SideHopWorld world(false);
    ASSERT_TRUE(world.hanging);
    const hh::Vec3 start = world.Position();

    world.PressJump({1.0f, 0.0f});

    EXPECT_EQ(world.State(), &world.Context().Idle);
    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.wall));
    EXPECT_NEAR(world.Position().x, start.x, 0.1f);
    EXPECT_NEAR(world.Position().y, start.y, 0.01f);
}

} // namespace
