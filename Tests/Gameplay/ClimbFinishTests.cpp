/*
 * Checks how a climb ends and how the climb moves the character between two poses. Every test that
 * needs a character builds its own scene, which lays the ground, puts up a wall or shelf, lets the
 * climber settle and jumps it into a hang. The test then drives the climb directly or through held
 * input, steps frames, and reads back the climbing state, velocity or pose. The curve test calls
 * the tween's formula alone, without a scene.
 */
#include "Assets/Scripts/Abilities/ClimbTween.h"
#include "Tests/Gameplay/ClimbScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A character hanging from a ledge 3 m high whose face is at z = 1; a tall wall or, with freeHang, a
/// shelf with nothing under it.
struct FinishScene : ClimbScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Face = 1.0f;

    hh::GameObject* wall = nullptr;

    explicit FinishScene(bool freeHang = false)
    {
        AddGround();
        // Block height: 0.4 leaves the space below y = 2.6 open, while Top carries the face down
        // to the ground.
        wall = &AddLedgeBlock("Wall", 0.0f, Face, Top, 6.0f, 2.0f, freeHang ? 0.4f : Top);
        AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        // Lets the climber, placed 0.05 above the ground, settle before it jumps.
        Run(0.5f);
        hanging = JumpAndHang();
    }

    // Initialised before the constructor body runs, so the result stored there is kept although
    // the member is declared below it.
    bool hanging = false;
};

TEST(ClimbFinishTests, TheClimbStopsWhenTheAwaitedStatesCurrentPassReachesTheTargetTime)
{
    struct Case
    {
        // Whole passes plus the fraction of the current one: 1.95 is 0.95 into the second pass and
        // stops, while 2.0 has just begun the third and does not, though both exceed 0.9.
        float normalizedTime;
        bool stops;
    };
    // A looping state: only the fraction of the current pass counts.
    for (const Case& c : {Case{1.95f, true}, Case{2.0f, false}, Case{0.89f, false}, Case{0.9f, true}})
    {
        SCOPED_TRACE(c.normalizedTime);
        FinishScene world;
        ASSERT_TRUE(world.IsHanging());
        world.climb->FinishAfterAnimation("Climb.Brace Idle", 0.9f);
        world.animator->Play("Climb.Brace Idle", 0, c.normalizedTime);
        world.Step();
        EXPECT_EQ(world.IsClimbing(), !c.stops);
    }
}

TEST(ClimbFinishTests, WhileFinishingTheCharacterIsNeitherPinnedNorTrackedAndAnotherStateIsAwaitedForever)
{
    FinishScene world;
    // This state is awaited but never played here, so the finish stays pending for the whole run.
    world.climb->FinishAfterAnimation("Climb.Braced Drop", 0.9f);
    // The ledge goes, but a finishing climb does not count lost-ledge time.
    world.wall->SetActive(false);
    world.Run(1.0f);
    EXPECT_TRUE(world.IsClimbing());
    EXPECT_FLOAT_EQ(world.climb->TimeWithoutLedge(), 0.0f);
}

TEST(ClimbFinishTests, LettingGoAfterADropPushesTheCharacterDownAndTheLastAwaitedStateIsRemembered)
{
    FinishScene world(true);
    ASSERT_TRUE(world.IsHanging());
    // Drop is held for a single frame, which is enough to start the finish; the climb itself ends
    // later, when the awaited animation is far enough along.
    world.HoldDrop(true);
    world.Step();
    world.HoldDrop(false);
    ASSERT_EQ(world.climb->AnimationStateToWait(), "Climb.Braced Drop");
    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 2.0f));
    // The push, then one frame of the motor's gravity.
    EXPECT_LT(world.mover->GetVelocity().y, -3.0f);
    // Gravity is negative, so this bound lies just below -3; the extra 1% absorbs rounding. A
    // second frame of gravity would fail it.
    EXPECT_GT(world.mover->GetVelocity().y, -3.0f + world.mover->Gravity * world.frame * 1.01f);
    EXPECT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 3.0f));

    // A later climb that loses its ledge still leaves with the push.
    world.Run(0.3f);
    ASSERT_TRUE(world.JumpAndHang());
    ASSERT_TRUE(world.IsHanging());
    // Drop is not pressed this time. The climb ends because its ledge is gone, and the push
    // follows from the state name still remembered from the first drop.
    world.wall->SetActive(false);
    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 1.0f));
    EXPECT_LT(world.mover->GetVelocity().y, -3.0f);
}

TEST(ClimbFinishTests, AClimbUpFinishGivesNoPush)
{
    FinishScene world;
    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return !world.IsClimbing(); }, 3.0f));
    // Leaves room for a little gravity after the climb, yet stays well clear of the -3 push.
    EXPECT_GT(world.mover->GetVelocity().y, -1.0f);
}

TEST(ClimbFinishTests, TheBezierPointIsTheQuadraticCurveAndItsParameterIsNotClamped)
{
    const hh::Vec3 start{0.0f, 0.0f, 0.0f};
    const hh::Vec3 end{2.0f, 0.0f, 0.0f};
    const hh::Vec3 bezier{1.0f, 2.0f, 0.0f};
    struct Case
    {
        float t;
        hh::Vec3 expected;
    };
    // With weights (1-t)², 2(1-t)t and t² for start, bezier and end, t = 2 gives 1, -4 and 4: x =
    // -4 + 8 = 4 and y = -8. A clamped parameter would return the end point instead.
    for (const Case& c : {Case{0.0f, start}, Case{1.0f, end}, Case{0.5f, {1.0f, 1.0f, 0.0f}},
                          Case{2.0f, {4.0f, -8.0f, 0.0f}}})
    {
        SCOPED_TRACE(c.t);
        const hh::Vec3 point = ClimbTween::BezierLerp(start, end, bezier, c.t);
        EXPECT_NEAR(point.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(point.y, c.expected.y, 1e-5f);
    }
}

TEST(ClimbFinishTests, ATweenWithALargeTurnBowsAwayFromTheFacingAndASmallOneGoesStraight)
{
    struct Case
    {
        float turnDegrees;
        bool curved;
    };
    // A turn of 60 degrees has a quaternion dot product of 0.866; 70 degrees one of 0.819.
    for (const Case& c : {Case{0.0f, false}, Case{60.0f, false}, Case{70.0f, true}})
    {
        SCOPED_TRACE(c.turnDegrees);
        FinishScene world;
        // As a climbing state does when it places the character itself.
        world.climb->DisableTransformUpdate();
        const hh::Vec3 start = world.Position();
        const hh::Vec3 target = start + hh::Vec3(1.0f, 0.0f, 0.0f);
        // An absolute yaw, equal to the turn only because the hanging character faces the wall
        // along +Z.
        const hh::Quat targetRotation = hh::Quat::Euler(0.0f, c.turnDegrees, 0.0f);
        world.climb->DoTween(target, targetRotation, 0.5f, nullptr);
        // Half of the tween's 0.5 seconds, where the bow is easy to measure.
        world.Run(0.25f);
        ASSERT_TRUE(world.climb->IsDoingTween());
        const hh::Vec3 middle = world.Position();
        // The target lies purely along X, so any change in Z is distance from the straight path.
        const float offPath = std::fabs(middle.z - start.z);
        if (c.curved)
        {
            // Away from the facing halfway through the turn, which points mostly along +Z.
            EXPECT_LT(middle.z, start.z - 0.2f);
        }
        else
        {
            EXPECT_LT(offPath, 1e-3f);
        }
        world.RunUntil([&] { return !world.climb->IsDoingTween(); }, 1.0f);
        EXPECT_NEAR(hh::Quat::Angle(world.character->Node().Rotation(), targetRotation), 0.0f, 0.1f);
    }
}

TEST(ClimbFinishTests, ATweenToTheWorldOriginTurnsTheCharacterButNeverMovesIt)
{
    FinishScene world;
    world.climb->DisableTransformUpdate();
    const hh::Vec3 start = world.Position();
    const hh::Quat targetRotation = hh::Quat::Euler(0.0f, 40.0f, 0.0f);
    // A zero target position means "rotate only", so a goal exactly at the origin cannot be
    // expressed.
    world.climb->DoTween(hh::Vec3::Zero(), targetRotation, 0.2f, nullptr);
    bool moved = false;
    world.RunUntil(
        [&]
        {
            // Accumulated over every frame, so that a detour which came back to the start would
            // still be caught.
            moved = moved || hh::Vec3::Distance(world.Position(), start) > 1e-4f;
            return !world.climb->IsDoingTween();
        },
        1.0f);
    EXPECT_FALSE(moved);
    EXPECT_NEAR(hh::Quat::Angle(world.character->Node().Rotation(), targetRotation), 0.0f, 0.1f);
}

TEST(ClimbFinishTests, ATweenOnAMovingLedgeFollowsItsGoal)
{
    FinishScene world;
    world.climb->DisableTransformUpdate();
    const hh::Vec3 start = world.Position();
    world.climb->DoTween(start + hh::Vec3(0.5f, 0.0f, 0.0f), world.character->Node().Rotation(), 0.3f,
                         world.wall->GetComponent<hh::Collider>());
    // The ledge moves after the tween has begun, so the goal must be carried along with the
    // collider: X comes from the requested offset, Z from the ledge's shift.
    world.wall->Node().Translate({0.0f, 0.0f, 0.2f});
    world.RunUntil([&] { return !world.climb->IsDoingTween(); }, 1.0f);
    EXPECT_NEAR(world.Position().x, start.x + 0.5f, 1e-3f);
    EXPECT_NEAR(world.Position().z, start.z + 0.2f, 1e-3f);
}

TEST(ClimbFinishTests, AZeroLengthTweenJumpsToItsGoalAndEndsOnTheNextFrame)
{
    FinishScene world;
    const hh::Vec3 goal = world.Position() + hh::Vec3(0.3f, 0.0f, 0.0f);
    world.climb->DoTween(goal, world.character->Node().Rotation(), 0.0f, nullptr);
    world.Step();
    EXPECT_TRUE(world.climb->IsDoingTween());
    // A zero duration must give full weight at once rather than a division by zero; the tween
    // still counts as running in this frame and is cleared in the following one.
    EXPECT_FLOAT_EQ(world.climb->CurrentTweenWeight(), 1.0f);
    EXPECT_NEAR(hh::Vec3::Distance(world.Position(), goal), 0.0f, 1e-4f);
    world.Step();
    EXPECT_FALSE(world.climb->IsDoingTween());
}

} // namespace
