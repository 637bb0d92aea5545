#include "Tests/Gameplay/ClimbScene.h"
#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// A character standing 0.5 m in front of a climbable block whose ledge is at jumping height, facing it.
struct LedgeScene : ClimbScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Face = 1.0f;

    hh::GameObject* wall = nullptr;

    /// depth and height shape the block: 2 m deep from the ground up is a wall to stand on after climbing
    /// up; a shallow block with nothing below is a free-hang ledge.
    explicit LedgeScene(float frameLength = Frame, float depth = 2.0f, float height = Top, float width = 6.0f,
                        const std::string& tag = "Untagged")
    {
        frame = frameLength;
        AddGround();
        wall = &AddLedgeBlock("Wall", 0.0f, Face, Top, width, depth, height);
        wall->SetTag(tag);
    }

    void Start(float x = 0.0f)
    {
        AddClimber({{x, 0.05f, Face - 0.5f}});
        Run(0.5f);
    }

    /// Holds Jump until the climb ability has taken over (or a second has passed), then lets go.
    bool JumpAndGrab()
    {
        Hold({0.0f, 0.0f}, true);
        const bool grabbed = RunUntil([this] { return IsClimbing(); }, 1.0f);
        Hold({0.0f, 0.0f});
        return grabbed;
    }

    hh::Vec3 HandsMidpoint() const
    {
        return (animator->GetIKPosition(hh::IKGoal::LeftHand) +
                animator->GetIKPosition(hh::IKGoal::RightHand)) *
               0.5f;
    }
};

class GrabAtFrameRate : public testing::TestWithParam<float>
{
};

TEST_P(GrabAtFrameRate, AJumpAtAWallGrabsItsLedgeTweensIntoTheBracedHangAndPutsTheHandsOnTheEdge)
{
    LedgeScene world(GetParam());
    world.Start();
    ASSERT_TRUE(world.JumpAndGrab());
    const float grabbedAt = world.scene.Clock().Time();
    ASSERT_TRUE(world.climb->IsDoingTween());
    world.RunUntil([&] { return !world.climb->IsDoingTween(); }, 1.0f);
    const float tweenTime = world.scene.Clock().Time() - grabbedAt;
    // The weight reaches 1 after 0.15 s of frames; the next frame finishes the tween.
    EXPECT_GE(tweenTime, 0.15f - 1e-4f);
    EXPECT_LE(tweenTime, 0.15f + 2.0f * GetParam() + 1e-4f);
    world.Run(1.0f);

    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.State(), &world.climb->_context.Idle);
    const hh::Vec3 position = world.Position();
    EXPECT_NEAR(position.y, LedgeScene::Top - ClimbScene::HangHeightBelowTop, 0.01f);
    EXPECT_NEAR(position.z, LedgeScene::Face - ClimbScene::HangDistanceFromFace, 0.01f);
    EXPECT_NEAR(world.Yaw(), 0.0f, 0.1f);
    EXPECT_NEAR(world.Parameter("HangWeight"), 0.0f, 0.02f);
    EXPECT_FALSE(world.mover->UseGravity);

    EXPECT_NEAR(world.ik->WeightIK(), 1.0f, 1e-4f);
    for (const hh::IKGoal hand : {hh::IKGoal::LeftHand, hh::IKGoal::RightHand})
    {
        // The hands rest on the top, just out from the face, by the climbing IK's hand offset.
        const hh::Vec3 goal = world.animator->GetIKPosition(hand);
        EXPECT_NEAR(goal.y, LedgeScene::Top + world.ik->handIKOffset.y, 0.01f);
        EXPECT_NEAR(goal.z, LedgeScene::Face + world.ik->handIKOffset.z, 0.01f);
        EXPECT_NEAR(world.animator->GetIKPositionWeight(hand), 1.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(ClimbHangTests, GrabAtFrameRate,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f), hh::test::FrameTimeName);

TEST(ClimbHangTests, ALedgeWithNoWallBelowIsAFreeHang)
{
    LedgeScene world(ClimbScene::Frame, 0.5f, 0.4f);
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());
    EXPECT_NEAR(world.Parameter("HangWeight"), 1.0f, 0.02f);
    EXPECT_FALSE(world.climb->HasWall());
    // The feet dangle: no foot correction in a free hang.
    EXPECT_NEAR(world.animator->GetIKPositionWeight(hh::IKGoal::LeftFoot), 0.0f, 0.02f);
}

TEST(ClimbHangTests, AnIgnoredLedgeIsNeverGrabbed)
{
    LedgeScene world(ClimbScene::Frame, 2.0f, LedgeScene::Top, 6.0f, "NoClimb");
    world.Start();
    world.Hold({0.0f, 0.0f}, true);
    const bool grabbed = world.RunUntil([&] { return world.IsClimbing(); }, 0.5f);
    world.Hold({0.0f, 0.0f});
    EXPECT_FALSE(grabbed);
    EXPECT_FALSE(world.RunUntil([&] { return world.IsClimbing(); }, 1.5f));
    EXPECT_TRUE(world.IsCurrent(world.locomotion));
}

TEST(ClimbHangTests, AGrabPointSnapsTheHandsToIt)
{
    LedgeScene world;
    hh::GameObject& point = world.scene.CreateObject("Grab Point", world.wall);
    point.Node().SetPosition({0.6f, LedgeScene::Top, LedgeScene::Face});
    point.Node().SetForward(hh::Vec3::Back());
    world.wall->AddComponent<Ledge>().grabPoints.emplace_back(&point);
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());

    EXPECT_NEAR(world.Position().x, 0.6f, 0.01f);
    const hh::Vec3 hands = world.HandsMidpoint();
    EXPECT_NEAR(hands.x, 0.6f, 0.01f);
    EXPECT_NEAR(hands.y, LedgeScene::Top + world.ik->handIKOffset.y, 0.01f);
    EXPECT_NEAR(hands.z, LedgeScene::Face + world.ik->handIKOffset.z, 0.01f);
}

TEST(ClimbHangTests, AMovingLedgeCarriesTheHangingCharacter)
{
    LedgeScene world;
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());
    const hh::Vec3 before = world.Position();

    // 0.1 m in a frame is followed; the platform then drifts on sideways and away.
    world.wall->Node().Translate({0.1f, 0.0f, 0.0f});
    world.Step();
    EXPECT_NEAR(world.Position().x - before.x, 0.1f, 1e-3f);
    for (int i = 0; i < 60; ++i)
    {
        world.wall->Node().Translate({0.01f, 0.005f, 0.01f});
        world.Step();
    }
    ASSERT_TRUE(world.IsHanging());
    const hh::Vec3 after = world.Position();
    EXPECT_NEAR(after.x - before.x, 0.7f, 0.01f);
    EXPECT_NEAR(after.y - before.y, 0.3f, 0.01f);
    EXPECT_NEAR(after.z - before.z, 0.6f, 0.01f);
}

TEST(ClimbHangTests, AMovingLedgeThatIsLostForAFrameStillCarriesTheCharacterThroughThatFrame)
{
    LedgeScene world;
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());
    hh::Collider* collider = world.wall->GetComponent<hh::Collider>();
    const float offset = world.Position().x - world.wall->Node().Position().x;

    // The ledge slides 1.5 cm a frame; on the third frame the hands' sweeps cannot find it.
    for (int frame = 0; frame < 6; ++frame)
    {
        world.wall->Node().Translate({0.015f, 0.0f, 0.0f});
        collider->SetEnabled(frame != 2);
        world.Step();
        EXPECT_NEAR(world.Position().x - world.wall->Node().Position().x, offset, 1e-3f) << "frame " << frame;
    }
    EXPECT_TRUE(world.IsHanging());
}

TEST(ClimbHangTests, ALedgeThatIsGoneForMoreThanATenthOfASecondIsLetGo)
{
    // Frames of 0.05 s make the missing time exactly 0.1 s after two of them.
    LedgeScene world(0.05f);
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());

    world.wall->SetActive(false);
    world.Step();
    world.Step();
    EXPECT_TRUE(world.IsClimbing());
    EXPECT_FLOAT_EQ(world.climb->TimeWithoutLedge(), 0.1f);
    world.Step();
    EXPECT_FALSE(world.IsClimbing());
    EXPECT_TRUE(world.mover->UseGravity);
    // The grab point was left in the world, not on the vanished ledge.
    EXPECT_EQ(world.climb->ClimbTargetHit()->Parent(), nullptr);

    EXPECT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 3.0f));
    EXPECT_NEAR(world.Position().y, 0.0f, 0.05f);
}

TEST(ClimbHangTests, ADestroyedLedgeIsLetGoAndTheNextLedgeIsGrabbedAsBefore)
{
    LedgeScene world;
    world.AddLedgeBlock("Other", 0.0f, LedgeScene::Face, LedgeScene::Top, 6.0f, 2.0f, 0.5f).SetActive(false);
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());

    // The hanging nodes ride on the ledge's collider and go with it.
    world.scene.Destroy(*world.wall);
    EXPECT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 3.0f));
    ASSERT_NE(world.climb->TargetClimbCharPos(), nullptr);

    world.scene.Find("Other")->SetActive(true);
    world.Run(0.3f);
    ASSERT_TRUE(world.JumpAndHang());
    EXPECT_NEAR(world.Position().y, LedgeScene::Top - ClimbScene::HangHeightBelowTop, 0.01f);
}

TEST(ClimbHangTests, TheMissingTimeDoesNotGrowWhilePinningIsOff)
{
    LedgeScene world(0.05f);
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());
    world.climb->DisableTransformUpdate();
    world.wall->SetActive(false);
    world.Run(1.0f);
    EXPECT_TRUE(world.IsClimbing());
    EXPECT_FLOAT_EQ(world.climb->TimeWithoutLedge(), 0.0f);

    world.climb->EnableTransformUpdate();
    EXPECT_FLOAT_EQ(world.Parameter("HangWeight"), 0.0f);
    world.Run(0.2f);
    EXPECT_FALSE(world.IsClimbing());
}

} // namespace

namespace
{

TEST(ClimbHangTests, ADestroyedCharacterTakesItsHangingNodesAndJumpTargetsAlongEvenWhileHanging)
{
    LedgeScene world;
    const size_t before = world.scene.ObjectCount();
    world.Start();
    ASSERT_TRUE(world.JumpAndHang());
    ASSERT_EQ(world.climb->ClimbTargetHit()->Parent(), &world.wall->Node());

    // The recorder holds the scheduler by a plain pointer: it must stop reading it before it goes.
    world.recorder.Watch(nullptr);
    world.scene.Destroy(*world.character);
    world.Step();
    EXPECT_EQ(world.scene.ObjectCount(), before);
    EXPECT_TRUE(world.wall->Node().Children().empty());
}

} // namespace
