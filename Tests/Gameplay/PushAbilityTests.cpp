#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Input/InputComponents.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "PushScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A block south of which the character stands, 1.4 m wide, deep and 1 m tall, on flat ground.
struct OpenGround : PushScene
{
    hh::GameObject* block = nullptr;
    BlockOptions options;

    explicit OpenGround(float frameTime = Frame, BlockOptions blockOptions = {})
    {
        frame = frameTime;
        options = blockOptions;
        if (options.position == hh::Vec3::Zero())
        {
            options.position = {0.0f, 0.0f, 3.0f};
        }
        AddGround();
        block = &AddBlock(options);
    }

    /// The character a little outside the grab position of the block's first side, facing the block.
    void AddCharacterInZone(bool withIKScheduler = true, bool withAnimator = false, float extra = 0.3f)
    {
        const BlockSide side = options.sides.front();
        CharacterOptions placed;
        placed.position = Grab() + block->Node().Rotation() * Outward(side) * extra;
        placed.withAnimator = withAnimator;
        AddPushingCharacter(placed, withIKScheduler);
        FaceTheBlock(side);
        Run(0.3f);
    }

    hh::Vec3 Grab() const { return GrabPosition(*block, options, options.sides.front()); }

    /// Taps interact and runs the walk-on; answers whether the character ended up holding.
    bool TakeHold()
    {
        Tap();
        return RunUntil([this] { return push->IsAbilityRunning && !push->IsMatchingTarget(); }, 1.0f);
    }

    hh::Vec3 BlockPosition() const { return block->Node().Position(); }

private:
    void FaceTheBlock(BlockSide side)
    {
        const hh::Vec3 in = block->Node().Rotation() * Outward(side) * -1.0f;
        character->Node().SetRotation(hh::Quat::Euler(0.0f, std::atan2(in.x, in.z) * 57.29578f, 0.0f));
    }
};

class PushAtFrameRate : public ::testing::TestWithParam<float>
{
};

INSTANTIATE_TEST_SUITE_P(PushAbilityTests, PushAtFrameRate,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace

TEST_P(PushAtFrameRate, TheWalkOnTakesAboutTheSmoothingTimeAndEndsWithASnapOntoTheGrabPosition)
{
    OpenGround s(GetParam());
    s.AddCharacterInZone();
    const float start = s.scene.Clock().Time();
    const float distance = hh::Vec3::Distance(s.Position(), s.Grab());
    ASSERT_TRUE(s.TakeHold());
    const float walkOn = s.scene.Clock().Time() - start;
    // The whole distance would take the smoothing time; the snap cuts the last 5 cm short.
    const float expected = s.push->positionSmoothnessTime * (distance - PushAbility::SnapDistance) / distance;
    EXPECT_NEAR(walkOn, expected, s.frame + 1e-4f);
    EXPECT_FLOAT_EQ(s.Position().x, s.Grab().x);
    EXPECT_FLOAT_EQ(s.Position().z, s.Grab().z);
    EXPECT_LT(
        hh::Quat::Angle(s.character->Node().Rotation(), s.Zone("Block", BlockSide::South)->Node().Rotation()),
        0.01f);
}

TEST_P(PushAtFrameRate, TheStickPushesAndPullsTheBlockAndTheCharacterFollowsWithoutSinkingIntoIt)
{
    OpenGround s(GetParam());
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    const hh::Vec3 start = s.BlockPosition();
    float deepest = 0.0f;
    const auto hold = [&](hh::Vec2 stick, float seconds)
    {
        s.Hold(stick);
        for (int i = 0; i < static_cast<int>(seconds / s.frame + 0.5f); ++i)
        {
            s.Step();
            deepest = std::max(deepest, s.BlockPenetration());
            // The character stays on the grab position, in front of the face, as far ahead of where the last
            // physics step left it as the block has moved since: up to a step's motion.
            EXPECT_NEAR(s.Position().z, s.BlockPosition().z - 0.7f - PushScene::StandOff,
                        s.push->speed * s.scene.Clock().FixedDeltaTime() + 1e-3f);
        }
    };

    hold({0.0f, 1.0f}, 1.0f);
    const float pushed = s.BlockPosition().z - start.z;
    // Full stick is 2 m/s; friction takes a little between the frames that set the speed.
    EXPECT_GT(pushed, 1.6f);
    EXPECT_LT(pushed, 2.05f);
    EXPECT_NEAR(s.BlockPosition().x, start.x, 0.01f);
    EXPECT_NEAR(s.BlockPosition().y, start.y, 0.01f);

    hold({0.0f, -1.0f}, 1.0f);
    EXPECT_NEAR(s.BlockPosition().z, start.z, 0.25f);

    hold({0.0f, 0.0f}, 0.5f);
    EXPECT_NEAR(s.Body(*s.block)->Velocity().z, 0.0f, 1e-3f);
    EXPECT_LE(deepest, s.controller->SkinWidth());

    // A second tap lets go: the block stands still again.
    s.Tap();
    s.Run(0.2f);
    EXPECT_FALSE(s.push->IsAbilityRunning);
    EXPECT_TRUE(s.Body(*s.block)->IsKinematic());
    EXPECT_TRUE(s.IsCurrent(s.locomotion));
}

TEST_P(PushAtFrameRate, ABlockPushedIntoAWallStaysOutOfIt)
{
    OpenGround s(GetParam());
    // The wall's face touches the block's north face.
    s.AddBox("Wall", {0.0f, 3.0f, 4.2f}, {6.0f, 3.0f, 1.0f});
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    s.Hold({0.0f, 1.0f});
    float deepest = 0.0f;
    for (int i = 0; i < static_cast<int>(1.0f / s.frame); ++i)
    {
        s.Step();
        deepest = std::max(deepest, s.BlockPenetration());
        EXPECT_LT(s.BlockPosition().z, 3.0f + 0.01f);
    }
    EXPECT_LE(deepest, s.controller->SkinWidth());
    EXPECT_NEAR(s.BlockPosition().x, 0.0f, 0.01f);
}

TEST_P(PushAtFrameRate, ATurnedBlockGoesWhereTheStickPointsAndTheCharacterKeepsToItsTurnedSide)
{
    BlockOptions options;
    options.yaw = 35.0f;
    OpenGround s(GetParam(), options);
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    const hh::Vec3 start = s.BlockPosition();
    const hh::Vec3 along = s.block->Node().Forward();
    // The camera looks north, so this stick points along the block's own forward axis.
    s.Hold({along.x, along.z});
    float deepest = 0.0f;
    for (int i = 0; i < static_cast<int>(1.0f / s.frame + 0.5f); ++i)
    {
        s.Step();
        deepest = std::max(deepest, s.BlockPenetration());
    }
    const hh::Vec3 moved = s.BlockPosition() - start;
    EXPECT_GT(hh::Vec3::Dot(moved, along), 1.6f);
    EXPECT_LT(hh::Vec3::Cross(moved, along).Length(), 0.02f);
    EXPECT_LT(hh::Vec3::Distance(s.Position(), s.Grab()), 0.05f);
    EXPECT_LT(hh::Quat::Angle(s.character->Node().Rotation(), s.block->Node().Rotation()), 0.5f);
    EXPECT_LE(deepest, s.controller->SkinWidth());
}

TEST_P(PushAtFrameRate, AThinWallStopsAPushedBlock)
{
    OpenGround s(GetParam());
    // A 5 cm wall 1 m beyond the block's north face.
    s.AddBox("Thin Wall", {0.0f, 2.0f, 4.725f}, {6.0f, 2.0f, 0.05f});
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    s.Hold({0.0f, 1.0f});
    s.Run(1.5f);
    EXPECT_NEAR(s.BlockPosition().z, 4.7f - 0.7f, 0.01f);
}

TEST_P(PushAtFrameRate, ABlockPulledTowardsAWallStopsBeforeTheCharacterIsPutIntoIt)
{
    BlockOptions options;
    options.standIn = true;
    OpenGround s(GetParam(), options);
    // A wall 1.2 m behind where the character holds (face at z = 0.7 - 1.2).
    const float wallFace = s.Grab().z - 1.2f;
    s.AddBox("Wall", {0.0f, 3.0f, wallFace - 0.5f}, {6.0f, 3.0f, 1.0f});
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    s.Hold({0.0f, -1.0f});
    s.Run(1.5f);
    // The stand-in met the wall first; the capsule kept its skin.
    EXPECT_GE(s.Position().z - s.controller->Radius(), wallFace - 1e-3f);
    EXPECT_LT(s.BlockPosition().z, 3.0f - 0.5f);
}

TEST_P(PushAtFrameRate, ABlockPushedOffAnEdgeFallsAndRestsBelowWhileTheCharacterLetsGoAndStaysOnTop)
{
    PushScene s;
    s.frame = GetParam();
    s.AddGround();
    // A 1 m platform whose north edge is at z = 4; the block starts 1 m short of it.
    s.AddBox("Platform", {0.0f, 1.0f, 0.0f}, {8.0f, 1.0f, 8.0f});
    BlockOptions options;
    options.position = {0.0f, 1.0f, 2.3f};
    hh::GameObject& block = s.AddBlock(options);
    CharacterOptions character;
    character.position =
        PushScene::GrabPosition(block, options, BlockSide::South) + hh::Vec3{0.0f, 0.0f, -0.3f};
    s.AddPushingCharacter(character);
    s.Run(0.3f);
    s.Tap();
    ASSERT_TRUE(s.RunUntil([&] { return s.push->IsAbilityRunning && !s.push->IsMatchingTarget(); }, 1.0f));

    s.Hold({0.0f, 1.0f});
    ASSERT_TRUE(s.RunUntil([&] { return !s.push->IsAbilityRunning; }, 3.0f));
    s.Hold({0.0f, 0.0f});
    s.Run(2.0f);
    const hh::Vec3 rest = block.Node().Position();
    EXPECT_NEAR(rest.y, 0.0f, 0.02f);
    EXPECT_GT(rest.z, 4.0f + 0.7f - 0.05f);
    EXPECT_TRUE(s.Body(block)->IsKinematic());
    // The character let go instead of following the block over the edge (a long frame lets go a frame's
    // push later, still standing on the platform).
    EXPECT_NEAR(s.Position().y, 1.0f, 0.05f);
    EXPECT_LT(s.Position().z, 4.0f + 0.05f);
    EXPECT_TRUE(s.mover->IsGrounded());

    // The zone list, not kept during the push, still holds the zone that fell with the block. It is not
    // grabbed from up here, and walking out of it takes it off the list.
    ASSERT_EQ(s.push->TriggeredObjects().size(), 1u);
    for (const hh::Vec2 stick : {hh::Vec2{0.0f, 0.0f}, hh::Vec2{0.0f, -1.0f}})
    {
        s.Hold(stick);
        s.Run(1.0f);
        s.Hold({0.0f, 0.0f});
        s.Run(0.5f);
        const hh::Vec3 standing = s.Position();
        s.Tap();
        s.Run(0.3f);
        EXPECT_FALSE(s.push->IsAbilityRunning);
        EXPECT_LT(hh::Vec3::Distance(s.Position(), standing), 0.01f);
    }
}

TEST(PushAbilityTests, InteractInTheAirInsideAGrabZoneDoesNothing)
{
    OpenGround s;
    CharacterOptions character;
    character.position = s.Grab() + hh::Vec3{0.0f, 0.6f, -0.2f};
    s.AddPushingCharacter(character);
    s.input->held.interact = true;
    int airborneFrames = 0;
    bool grabbedInTheAir = false;
    do
    {
        ASSERT_LT(s.scene.Clock().Time(), 2.0f);
        s.Step();
        airborneFrames += s.mover->IsGrounded() ? 0 : 1;
        grabbedInTheAir = grabbedInTheAir || (s.push->IsAbilityRunning && !s.mover->IsGrounded());
    } while (!s.mover->IsGrounded());
    EXPECT_GT(airborneFrames, 10);
    EXPECT_FALSE(grabbedInTheAir);
    EXPECT_FALSE(s.push->TriggeredObjects().empty());
}

TEST(PushAbilityTests, TheZoneListCountsEveryEntryAndIsNotKeptDuringAPush)
{
    BlockOptions options;
    options.sides = {BlockSide::South, BlockSide::West};
    OpenGround s(PushScene::Frame, options);
    s.AddCharacterInZone();
    hh::Collider* south = s.Zone("Block", BlockSide::South)->GetComponent<hh::Collider>();
    hh::Collider* west = s.Zone("Block", BlockSide::West)->GetComponent<hh::Collider>();
    ASSERT_EQ(s.push->TriggeredObjects().size(), 1u);

    s.push->OnTriggerEnter(*south);
    EXPECT_EQ(s.push->TriggeredObjects().size(), 2u);
    s.push->OnTriggerExit(*south);
    ASSERT_EQ(s.push->TriggeredObjects().size(), 1u);
    s.push->OnTriggerExit(*west);
    EXPECT_EQ(s.push->TriggeredObjects().size(), 1u);

    ASSERT_TRUE(s.TakeHold());
    s.push->OnTriggerEnter(*west);
    s.push->OnTriggerExit(*south);
    s.Hold({0.0f, 1.0f});
    s.Run(0.5f);
    s.Hold({0.0f, 0.0f});
    s.Tap();
    s.Run(0.05f);
    ASSERT_FALSE(s.push->IsAbilityRunning);
    // Within 0.1 s of the stop, changes are not recorded either.
    s.push->OnTriggerEnter(*west);
    ASSERT_EQ(s.push->TriggeredObjects().size(), 1u);
    EXPECT_EQ(s.push->TriggeredObjects().front().Get(), south);
}

TEST(PushAbilityTests, WithTheStickAtRestOnlyTheHorizontalVelocityIsZeroed)
{
    OpenGround s;
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    s.Hold({0.0f, 0.0f});
    s.Body(*s.block)->SetVelocity({1.0f, -2.0f, 1.5f});
    s.push->UpdateAbility();
    EXPECT_EQ(s.Body(*s.block)->Velocity(), (hh::Vec3{0.0f, -2.0f, 0.0f}));
}

TEST(PushAbilityTests, WithoutAnIKSchedulerPushingStillWorks)
{
    OpenGround s;
    s.AddCharacterInZone(false);
    ASSERT_TRUE(s.TakeHold());
    s.Hold({0.0f, 1.0f});
    s.Run(0.5f);
    EXPECT_GT(s.BlockPosition().z, 3.5f);
}

TEST(PushAbilityTests, TheHandsGoOnTheBlocksHandTargetsAndAMissingTargetLeavesItsHandAlone)
{
    BlockOptions options;
    options.leftHand = false;
    OpenGround s(PushScene::Frame, options);
    s.AddCharacterInZone(true, true);
    ASSERT_TRUE(s.TakeHold());
    s.Run(0.3f);
    ASSERT_EQ(s.ik->Passes().size(), 1u);
    EXPECT_EQ(s.ik->Passes().front().ikGoal, hh::IKGoal::RightHand);
    const hh::GameObject* right = s.scene.Find("Block/Grab South/Right Hand");
    EXPECT_EQ(s.animator->GetIKPosition(hh::IKGoal::RightHand), right->Node().Position());
    EXPECT_GT(s.animator->GetIKPositionWeight(hh::IKGoal::RightHand), 0.9f);
    EXPECT_EQ(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.0f);
    // The drawn body follows: its right hand bone is on the block.
    const hh::Vec3 rightBone = s.animator->GetBoneTransform(hh::HumanBodyBones::RightHand)->Position();
    EXPECT_LT(hh::Vec3::Distance(rightBone, right->Node().Position()), 0.05f);

    // Letting go fades the hand out.
    s.Tap();
    s.Run(0.5f);
    EXPECT_EQ(s.animator->GetIKPositionWeight(hh::IKGoal::RightHand), 0.0f);
}

struct HandTargets
{
    const char* name;
    friend void PrintTo(const HandTargets& row, std::ostream* out) { *out << row.name; }
    bool left;
    bool right;
};

class PushHands : public ::testing::TestWithParam<HandTargets>
{
};

INSTANTIATE_TEST_SUITE_P(PushAbilityTests, PushHands,
                         ::testing::Values(HandTargets{"LeftOnly", true, false},
                                           HandTargets{"RightOnly", false, true},
                                           HandTargets{"Both", true, true}),
                         hh::test::CaseName());

TEST_P(PushHands, EachHandGoesOnItsOwnTargetAndNoOther)
{
    BlockOptions options;
    options.leftHand = GetParam().left;
    options.rightHand = GetParam().right;
    OpenGround s(PushScene::Frame, options);
    s.AddCharacterInZone(true, true);
    ASSERT_TRUE(s.TakeHold());
    s.Run(0.3f);

    struct Hand
    {
        bool hasTarget;
        hh::IKGoal goal;
        const char* node;
    };
    for (const Hand& hand : {Hand{GetParam().left, hh::IKGoal::LeftHand, "Block/Grab South/Left Hand"},
                             Hand{GetParam().right, hh::IKGoal::RightHand, "Block/Grab South/Right Hand"}})
    {
        if (!hand.hasTarget)
        {
            EXPECT_EQ(s.animator->GetIKPositionWeight(hand.goal), 0.0f);
            continue;
        }
        const hh::GameObject* target = s.scene.Find(hand.node);
        ASSERT_NE(target, nullptr) << hand.node;
        EXPECT_EQ(s.animator->GetIKPosition(hand.goal), target->Node().Position()) << hand.node;
        EXPECT_GT(s.animator->GetIKPositionWeight(hand.goal), 0.9f) << hand.node;
    }
}

TEST(PushAbilityTests, ItsOwnGroundCheckRefusesAGrabWithinReachInTheAir)
{
    OpenGround s;
    CharacterOptions character;
    character.position = s.Grab() + hh::Vec3{0.0f, 0.6f, -0.2f};
    s.AddPushingCharacter(character);
    // Reach taken wide enough that the zone is within it all the way down: only the ground check is left.
    s.push->grabHeightTolerance = 1.0f;
    s.input->held.interact = true;
    int airborneInReach = 0;
    s.Step();
    while (!s.mover->IsGrounded())
    {
        ASSERT_LT(s.scene.Clock().Time(), 2.0f);
        // Asked directly, not through the priorities: everything else would let it start.
        if (s.push->IsDraggable())
        {
            ++airborneInReach;
            EXPECT_FALSE(s.push->ReadyToRun()) << "at " << s.Position().y << " m";
        }
        s.Step();
    }
    EXPECT_GT(airborneInReach, 0) << "the fall passes the grab height";
    EXPECT_TRUE(s.push->ReadyToRun()) << "and on the ground it is ready";
}

TEST(PushAbilityTests, AZoneThatLeftWithItsBlockWhileTheListWasNotKeptCannotBeGrabbedFromAfar)
{
    OpenGround s;
    s.AddCharacterInZone();
    ASSERT_TRUE(s.TakeHold());
    s.Run(0.3f);
    s.Tap();
    ASSERT_FALSE(s.push->IsAbilityRunning);
    // Within the pause after a stop the zone's leaving is not recorded: the block goes away at its height.
    s.block->Node().SetPosition(s.BlockPosition() + hh::Vec3{6.0f, 0.0f, 0.0f});
    s.Run(0.3f);
    ASSERT_EQ(s.push->TriggeredObjects().size(), 1u) << "the zone is still listed";
    const hh::Vec3 standing = s.Position();

    s.Tap();
    s.Run(0.5f);

    EXPECT_FALSE(s.push->IsAbilityRunning);
    EXPECT_LT(hh::Vec3::Distance(s.Position(), standing), 0.01f) << "it does not walk to the block";
}

TEST(PushAbilityTests, TunablesThatWouldDivideByZeroOrNeverArriveAreRefusedByTheLoader)
{
    hh::ComponentRegistry registry;
    hh::RegisterPhysicsComponents(registry);
    hh::RegisterAnimationComponents(registry);
    hh::RegisterInputComponents(registry);
    RegisterGameComponents(registry);
    hh::Scene scene;
    const hh::LoadResult result = hh::LevelLoader(scene, registry)
                                      .LoadLevelText(R"({"objects": [
        {"name": "Player", "components": [
          {"type": "PushAbility", "speed": 0, "positionSmoothnessTime": 0, "grabHeightTolerance": -0.1},
          {"type": "IKScheduler", "IKSmoothTime": 0}]}]})",
                                                     "push.json");
    std::vector<std::string> paths;
    for (const auto& error : result.errors)
    {
        paths.push_back(error.path);
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/objects/0/components/0/grabHeightTolerance",
                                               "/objects/0/components/0/positionSmoothnessTime",
                                               "/objects/0/components/0/speed",
                                               "/objects/0/components/1/IKSmoothTime"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

namespace
{

/// A wall on a layer of its own 0.8 m behind the holder of the open-ground block, across the way it pulls.
struct WallBehindTheHolder : OpenGround
{
    static constexpr int WallLayer = 14;
    float wallFace = 0.0f;

    explicit WallBehindTheHolder(float frameTime) : OpenGround(frameTime)
    {
        wallFace = Grab().z - 0.8f;
        AddBox("Wall", {0.0f, 2.0f, wallFace - 0.5f}, {4.0f, 2.0f, 1.0f}).SetLayer(WallLayer);
        AddCharacterInZone();
    }

    bool HolderInTheWall()
    {
        const float radius = controller->Radius();
        const hh::Vec3 feet = Position();
        return physics.CheckCapsule(feet + hh::Vec3::Up() * radius,
                                    feet + hh::Vec3::Up() * (controller->Height() - radius), radius,
                                    hh::PhysicsLayerMask::Of({WallLayer}), hh::QueryTriggers::Ignore);
    }
};

} // namespace

TEST_P(PushAtFrameRate, PullingTheBlockTowardsAWallStopsItBeforeTheHolderEntersTheWall)
{
    WallBehindTheHolder s(GetParam());
    ASSERT_TRUE(s.TakeHold());
    const float start = s.BlockPosition().z;
    s.Hold({0.0f, -1.0f});
    bool inWall = false;
    s.RunUntil(
        [&]
        {
            inWall = inWall || s.HolderInTheWall();
            return false;
        },
        2.0f);

    EXPECT_FALSE(inWall);
    EXPECT_GT(s.Position().z, s.wallFace + s.controller->Radius());
    EXPECT_TRUE(s.push->IsAbilityRunning);
    // Pulled most of the way: the holder stops within about a frame's pull of the wall.
    EXPECT_LT(s.BlockPosition().z, start - 0.8f + s.controller->Radius() + 0.3f);
    EXPECT_NEAR(s.Body(*s.block)->Velocity().z, 0.0f, 1e-3f);
}

TEST_P(PushAtFrameRate, TheHolderAndItsGaitMoveSmoothlyAtAnyFrameRate)
{
    OpenGround s(GetParam());
    s.AddCharacterInZone(true, true);
    ASSERT_TRUE(s.TakeHold());
    s.Hold({0.0f, 1.0f});
    s.Run(0.5f);
    float slowest = 1e9f;
    float fastest = 0.0f;
    float motionSpeed = 0.0f;
    int frames = 0;
    for (; frames < hh::test::FramesIn(1.0f, s.frame); ++frames)
    {
        const hh::Vec3 before = s.Position();
        s.Step();
        const float speed = hh::Vec3::Distance(before, s.Position()) / s.frame;
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
        motionSpeed += s.animator->GetFloat("Motion Speed");
    }
    motionSpeed /= static_cast<float>(frames);

    // The block's own speed, give or take what friction takes between the frames that set it.
    EXPECT_GT(slowest, 1.7f);
    EXPECT_LT(fastest, 2.05f);
    EXPECT_NEAR(motionSpeed, 1.0f, 0.1f);
}
