#include "Tests/Gameplay/ClimbMoveScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// A stepped wall: the middle ledge (top 3.0) with a ledge 0.6 m above it and a wall 0.7 m below it that
/// reaches only a little to the right of the hands, and optionally a wall beside it to the right or the left
/// across a 0.4 m gap. The blocks are shallow, so that climbing up finds no landing and hands Jump on.
struct HopWorld : ClimbMoveScene
{
    static constexpr float MiddleTop = 3.0f;
    static constexpr float UpperTop = 3.6f;
    static constexpr float LowerTop = 2.3f;
    static constexpr float Depth = 0.3f;

    hh::GameObject* middle = nullptr;
    hh::GameObject* upper = nullptr;
    hh::GameObject* lower = nullptr;
    hh::GameObject* right = nullptr;
    hh::GameObject* left = nullptr;

    HopWorld(bool withRight, bool withLeft, const ClimberOptions& options = {}, float frameLength = Frame)
    {
        frame = frameLength;
        middle = &AddSlab("Middle", -1.5f, 0.5f, 2.7f, MiddleTop, Depth);
        // The neighbours come once the character hangs, so that its grab from the air cannot take one of the
        // faces that lie in the same plane instead.
        hanging = HangAt(0.0f, MiddleTop, options);
        upper = &AddSlab("Upper", -1.5f, 0.5f, 3.35f, UpperTop, Depth);
        lower = &AddSlab("Lower", -1.5f, 0.15f, 0.0f, LowerTop, Depth);
        if (withRight)
        {
            right = &AddSlab("Right", 0.9f, 3.0f, 0.0f, MiddleTop, Depth);
        }
        if (withLeft)
        {
            left = &AddSlab("Left", -3.5f, -1.9f, 0.0f, MiddleTop, Depth);
        }
        // The wall below now braces the feet.
        Run(0.5f);
        hanging = hanging && IsHanging();
    }

    bool hanging = false;

    /// Runs until the given time has passed since the running jump started.
    void RunToJumpTime(float seconds)
    {
        const float start = Context().ClimbJump.StartTime();
        RunUntil([&] { return Clock() - start >= seconds; }, seconds + 1.0f);
    }
};

enum class Target
{
    Right,
    Left,
    Upper,
    Lower
};

enum class Hand
{
    None,
    Left,
    Right
};

struct HopCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const HopCase& row, std::ostream* out) { *out << row.name; }
    hh::Vec2 stick;
    Target target;
    const char* animation;
    Hand leadingHand;
    float duration;
};

class ClimbJumpHopTest : public testing::TestWithParam<HopCase>
{
protected:
    static hh::GameObject* TargetBlock(HopWorld& world, Target target)
    {
        switch (target)
        {
        case Target::Right:
            return world.right;
        case Target::Left:
            return world.left;
        case Target::Upper:
            return world.upper;
        case Target::Lower:
            return world.lower;
        }
        return nullptr;
    }

    static float TargetTop(Target target)
    {
        switch (target)
        {
        case Target::Upper:
            return HopWorld::UpperTop;
        case Target::Lower:
            return HopWorld::LowerTop;
        default:
            return HopWorld::MiddleTop;
        }
    }
};

TEST_P(ClimbJumpHopTest, JumpWithTheStickHopsToTheNeighbourLedgeWithThatDirectionsHopAndHand)
{
    const HopCase& row = GetParam();
    HopWorld world(row.target == Target::Right, row.target == Target::Left);
    ASSERT_TRUE(world.hanging);
    ASSERT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.middle));
    hh::GameObject* target = TargetBlock(world, row.target);
    const float targetTop = TargetTop(row.target);

    world.PressJump(row.stick);

    ClimbJumpState& jump = world.Context().ClimbJump;
    ASSERT_EQ(world.State(), &jump);
    EXPECT_TRUE(jump.HasJump());
    EXPECT_FALSE(jump.IsJumpBack());
    EXPECT_FLOAT_EQ(jump.TargetDuration(), row.duration);
    EXPECT_TRUE(world.PlaysOrEnters(row.animation));
    EXPECT_TRUE(world.climb->IsDoingTween());

    // The leading hand is sent ahead to the new ledge's top, handZOffset out from its face.
    if (row.leadingHand != Hand::None)
    {
        const char* name = row.leadingHand == Hand::Right ? "RH Jump IK Target" : "LH Jump IK Target";
        const hh::GameObject* handTarget = world.scene.Find(name);
        ASSERT_NE(handTarget, nullptr);
        const hh::Vec3 point = handTarget->Node().Position();
        EXPECT_NEAR(point.y, targetTop, 0.1f);
        EXPECT_NEAR(point.z, ClimbMoveScene::Face - jump.handZOffset, 0.05f);
        EXPECT_EQ(jump.Chosen().verticalHit.collider.Get(), ClimbMoveScene::ColliderOf(*target));
    }

    const auto weights = [&world] {
        return std::pair{world.ik->LeftHandIKWeight(), world.ik->RightHandIKWeight()};
    };
    const float heldUntil = row.duration * 0.6f;
    world.RunToJumpTime(std::min(0.12f, heldUntil - 0.02f));
    const auto [leftHeld, rightHeld] = weights();
    EXPECT_NEAR(leftHeld, row.leadingHand == Hand::Left ? 1.0f : 0.0f, 1e-4f);
    EXPECT_NEAR(rightHeld, row.leadingHand == Hand::Right ? 1.0f : 0.0f, 1e-4f);

    // 60 % into the hop the hand blends back to the ledge, which takes 0.1 s.
    world.RunToJumpTime(heldUntil + 0.1f + 0.04f);
    const auto [leftBack, rightBack] = weights();
    EXPECT_NEAR(leftBack, 0.0f, 1e-4f);
    EXPECT_NEAR(rightBack, 0.0f, 1e-4f);

    world.Run(1.0f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.Context().Idle);
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*target));
    const hh::Vec3 position = world.Position();
    EXPECT_NEAR(position.y, targetTop - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(position.z, ClimbMoveScene::Face - ClimbScene::HangDistanceFromFace, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ClimbJumpHopTest,
    testing::Values(HopCase{"Right", {1.0f, 0.0f}, Target::Right, "Climb.Hop Right", Hand::Right, 0.5f},
                    HopCase{"Left", {-1.0f, 0.0f}, Target::Left, "Climb.Hop Left", Hand::Left, 0.5f},
                    // Straight up, Jump first asks to climb up; the shallow top has no landing, so it hops.
                    HopCase{"Up", {0.0f, 1.0f}, Target::Upper, "Climb.Hop Up", Hand::None, 0.25f},
                    // Straight down would be a jump backwards while braced: the stick points down and
                    // right, and the lower wall reaches only under the hands.
                    HopCase{"Down", {0.6f, -0.8f}, Target::Lower, "Climb.Hop Drop", Hand::Left, 0.25f}),
    [](const testing::TestParamInfo<HopCase>& row) { return std::string(row.param.name); });

class ClimbJumpFrameRateTest : public testing::TestWithParam<float>
{
};

TEST_P(ClimbJumpFrameRateTest, AHopRightEndsOnTheNeighbourLedgeWhateverTheFrameRate)
{
    HopWorld world(true, false, {}, 1.0f / GetParam());
    ASSERT_TRUE(world.hanging);

    world.PressJump({1.0f, 0.0f});
    world.Run(1.0f);

    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.right));
    EXPECT_NEAR(world.Position().y, HopWorld::MiddleTop - ClimbScene::HangHeightBelowTop, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ClimbJumpFrameRateTest, testing::Values(30.0f, 60.0f, 120.0f),
                         [](const testing::TestParamInfo<float>& row)
                         { return std::to_string(static_cast<int>(row.param)) + "Fps"; });

TEST(ClimbJumpHopTests, TheFarthestReachableLedgeInTheAskedDirectionWins)
{
    HopWorld world(true, false);
    ASSERT_TRUE(world.hanging);
    world.Hold({1.0f, 0.0f});
    world.Step();
    const float handsX = world.grabReference->Node().Position().x;
    world.Hold({1.0f, 0.0f}, true);
    world.Step();

    // The right wall starts 0.9 m from the hands; of its candidates the one from the sweep 1.8 m out scores
    // highest (direction 1 x (1 + distance)), over the nearer ones and the middle ledge's own.
    ClimbJumpState& jump = world.Context().ClimbJump;
    ASSERT_TRUE(jump.HasJump());
    EXPECT_NEAR(jump.TargetPos().x - handsX, 1.8f, 0.01f);
    EXPECT_NEAR(jump.TargetPos().y, HopWorld::MiddleTop - ClimbScene::HangHeightBelowTop, 0.01f);
    EXPECT_GE(jump.AvailablePoints().size(), 3u);
}

TEST(ClimbJumpHopTests, TheForwardSweepsStartAMetreBackAndStopShortOfTheRightEnd)
{
    HopWorld world(false, false);
    ASSERT_TRUE(world.hanging);
    world.Hold({1.0f, 0.0f});
    world.Step();
    world.debug->capsuleGizmosQueue.clear();
    world.Hold({1.0f, 0.0f}, true);
    world.Step();

    const ClimbJumpState& jump = world.Context().ClimbJump;
    std::vector<hh::Vec3> centres;
    for (const CastDebug::Capsule& capsule : world.debug->capsuleGizmosQueue)
    {
        if (capsule.color == jump.debugColor && capsule.radius == jump.capsuleCastRadius)
        {
            // The bottom end centre lies minHeight + radius above the sweep's centre line.
            centres.push_back(capsule.bot - hh::Vec3::Up() * (jump.minHeight + jump.capsuleCastRadius));
        }
    }
    // Ten forward sweeps, then the sideways one, which starts a sweep radius left of the hands.
    ASSERT_EQ(centres.size(), 11u);
    const hh::Vec3 hands = centres[10] + hh::Vec3::Right() * jump.capsuleCastRadius;
    for (int i = 0; i < 10; ++i)
    {
        const hh::Vec3 offset = centres[i] - hands;
        EXPECT_NEAR(offset.x, -2.25f + 0.45f * static_cast<float>(i), 1e-4f) << "sweep " << i;
        EXPECT_NEAR(offset.y, 0.0f, 1e-4f);
        EXPECT_NEAR(offset.z, -1.0f, 1e-4f);
    }
}

enum class Request
{
    Idle,
    Jump,
    ClimbUp
};

struct LockCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const LockCase& row, std::ostream* out) { *out << row.name; }
    Request request;
    float elapsed;
    bool accepted;
};

class ClimbJumpLockTest : public testing::TestWithParam<LockCase>
{
};

TEST_P(ClimbJumpLockTest, AfterAnUpwardHopEachRequestWaitsForItsOwnWindow)
{
    const LockCase& row = GetParam();
    HopWorld world(false, false);
    ASSERT_TRUE(world.hanging);
    world.PressJump({0.0f, 1.0f});
    ClimbStateContext& context = world.Context();
    ClimbJumpState& jump = context.ClimbJump;
    ASSERT_EQ(world.State(), &jump);
    ASSERT_FLOAT_EQ(jump.TargetDuration(), 0.25f);

    // The scheduler is paused so that only this test sends requests; the clock goes on.
    world.scheduler->SetEnabled(false);
    const float start = jump.StartTime();
    world.AdvanceClock(start + row.elapsed - world.Clock());
    ASSERT_NEAR(world.Clock() - start, row.elapsed, 1e-4f);

    switch (row.request)
    {
    case Request::Idle:
        jump.Idle(context);
        break;
    case Request::Jump:
        jump.Jump(context);
        break;
    case Request::ClimbUp:
        jump.ClimbUp(context);
        break;
    }
    // An accepted Jump searches again from where the character is, which starts a new hop.
    const bool accepted = world.State() != &jump || jump.StartTime() != start;
    EXPECT_EQ(accepted, row.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ClimbJumpLockTest,
    testing::Values(LockCase{"IdleDuringTheHop", Request::Idle, 0.24f, false},
                    LockCase{"IdleOnceTheHopIsOver", Request::Idle, 0.26f, true},
                    LockCase{"JumpWithinATenthAfterTheHop", Request::Jump, 0.34f, false},
                    LockCase{"JumpAfterThatTenth", Request::Jump, 0.36f, true},
                    LockCase{"ClimbUpWithinASideHopsTime", Request::ClimbUp, 0.49f, false},
                    LockCase{"ClimbUpAfterASideHopsTime", Request::ClimbUp, 0.51f, true}),
    [](const testing::TestParamInfo<LockCase>& row) { return std::string(row.param.name); });

TEST(ClimbJumpHopTests, ASecondJumpSearchesAfreshWithoutTheFormerCandidates)
{
    HopWorld world(true, false);
    ASSERT_TRUE(world.hanging);
    world.PressJump({1.0f, 0.0f});
    ClimbStateContext& context = world.Context();
    ClimbJumpState& jump = context.ClimbJump;
    ASSERT_TRUE(jump.HasJump());
    const hh::Vec3 formerTarget = jump.TargetPos();

    // Once the window has passed, hanging where the first hop went, Jump to the left searches again.
    world.scheduler->SetEnabled(false);
    world.AdvanceClock(jump.StartTime() + 0.7f - world.Clock());
    context.transform->SetPositionAndRotation(formerTarget, jump.TargetRot());
    context.input = {-1.0f, 0.0f};
    jump.Jump(context);

    ASSERT_EQ(world.State(), &jump);
    ASSERT_TRUE(jump.HasJump());
    // The first search's winner lies where the character now hangs: no new search could find it.
    for (const ClimbablePoint& point : jump.AvailablePoints())
    {
        const hh::Vec3 candidate =
            world.climb->GetCharacterPositionOnLedge(point.horizontalHit, point.verticalHit);
        EXPECT_GE((candidate - formerTarget).Length(), 0.2f);
    }
    EXPECT_LT(jump.TargetPos().x, formerTarget.x - 0.5f);
}

} // namespace
