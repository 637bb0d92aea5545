/*
 * Checks the climbing IK against a pose that never moves, so the expected goals and weights can be
 * worked out by hand from a few block positions. The scene struct builds a ledge, a character and
 * a hand-made wall hit. A test typically hands that hit to the IK, starts the fade with RunIK,
 * ticks fixed frames and reads the result back from the animator or the component. The hit and the
 * weights persist between frames, so later steps in a test build on earlier ones, and the frame
 * counts matter.
 */
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// A hanging pose that holds still, with the IK weights as plain parameters (no clip curve drives them), so
/// that a test can set each weight itself: hands at (+-0.25, 1.9, 0.4), feet at (+-0.15, 0.4, 0.3).
constexpr const char* HangingAsset = R"({
  "version": 1,
  "parameters": [
    {"name": "HandHorOffset", "type": "float", "default": 1},
    {"name": "LeftHand", "type": "float", "default": 1},
    {"name": "RightHand", "type": "float", "default": 1},
    {"name": "FootIK", "type": "float", "default": 1},
    {"name": "HangWeight", "type": "float", "default": 0}
  ],
  "clips": {
    "Hang": {"length": 1.0, "pose": {
      "leftHand": [[0, -0.25, 1.9, 0.4]], "rightHand": [[0, 0.25, 1.9, 0.4]],
      "leftFoot": [[0, -0.15, 0.4, 0.3]], "rightFoot": [[0, 0.15, 0.4, 0.3]]}}
  },
  "layers": [{"name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "Hang",
              "states": [{"name": "Hang", "motion": "Hang"}]}]
})";

constexpr int ClimbableLayer = 7;
constexpr int WallLayer = 14;
// The frame counts in the tests depend on this length: the 0.12 s master fade takes 6 frames and
// the 0.1 s hand blend takes 5. Changing it means recounting them.
constexpr float Step = 0.02f;

/// A character at the origin facing +Z with `ClimbIK` and a still hanging pose, and a ledge in front of it:
/// a climbable block whose face is at z = 0.5 and whose top is at 2.0, 0.1 m above the animated hands.
struct IKScene
{
    // Must stay declared before physics, whose initialiser uses the scene; members are initialised
    // in declaration order.
    hh::Scene scene;
    hh::PhysicsWorld& physics = hh::PhysicsWorld::Of(scene);
    hh::GameObject* character = nullptr;
    hh::AnimationController* animator = nullptr;
    ClimbIK* ik = nullptr;
    hh::GameObject* ledge = nullptr;
    // Filled in by hand rather than by a cast, so a test can copy it and alter one value, such as
    // the depth.
    hh::CastHit wallHit;

    IKScene()
    {
        hh::AnimationSystem::Of(scene);
        // Spans z 0.5 to 2.5 and y 0 to 2, so its face and top agree with the hit point set below.
        ledge = &AddBlock("Ledge", ClimbableLayer, {0.0f, 2.0f, 1.5f}, {4.0f, 2.0f, 2.0f});
        wallHit.point = {0.0f, 1.8f, 0.5f};
        wallHit.normal = {0.0f, 0.0f, -1.0f};
        wallHit.distance = 0.3f;
        wallHit.collider = ledge->GetComponent<hh::Collider>();

        hh::Scene::ConstructionScope scope(scene);
        character = &scene.CreateObject("Player");
        character->SetLayer(3);
        animator = &character->AddComponent<hh::AnimationController>();
        const auto loaded = hh::AnimationAssetLoader::LoadText(HangingAsset, "hanging.json");
        animator->SetAsset(loaded.asset);
        ik = &character->AddComponent<ClimbIK>();
    }

    /// A box with its top face centred at topCentre.
    hh::GameObject& AddBlock(const std::string& name, int layer, const hh::Vec3& topCentre,
                             const hh::Vec3& size)
    {
        hh::GameObject& box = scene.CreateObject(name);
        box.SetLayer(layer);
        // The node sits on the top face and the collider hangs half its height below, so the y
        // passed in is the height the hands should find.
        box.Node().SetPosition(topCentre);
        auto& collider = box.AddComponent<hh::BoxCollider>();
        collider.SetSize(size);
        collider.SetCenter({0.0f, -size.y / 2.0f, 0.0f});
        return box;
    }

    // The ledge and wall layers go in as separate masks, and the character's own layer 3 is in
    // neither. A second call replaces the earlier hit without another RunIK.
    void Hold(const hh::CastHit& hit)
    {
        ik->UpdateIKReferences(hh::PhysicsLayerMask::Of({ClimbableLayer}),
                               hh::PhysicsLayerMask::Of({WallLayer}), hit);
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            scene.Tick(Step);
        }
    }

    hh::Vec3 Goal(hh::IKGoal goal) const { return animator->GetIKPosition(goal); }
};

TEST(ClimbIKTests, TheMasterWeightFadesInAndOutOverTwelveHundredthsFromWhereverItIs)
{
    IKScene world;
    world.ik->RunIK();
    world.Frames(3);
    EXPECT_NEAR(world.ik->WeightIK(), 0.5f, 1e-5f);
    world.Frames(3);
    EXPECT_NEAR(world.ik->WeightIK(), 1.0f, 1e-5f);
    EXPECT_NEAR(world.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 1.0f, 1e-5f);

    world.ik->StopIK();
    world.Frames(6);
    EXPECT_NEAR(world.ik->WeightIK(), 0.0f, 1e-5f);

    // The fade's rate is set from where it starts, so from half weight it still takes the whole 0.12 s.
    world.ik->RunIK();
    world.Frames(3);
    // Starts from 0.5. At a fixed rate of 1 per 0.12 s, the next three frames would already reach
    // 0; a rate of 0.5 per 0.12 s leaves 0.25.
    world.ik->StopIK();
    world.Frames(3);
    EXPECT_NEAR(world.ik->WeightIK(), 0.25f, 1e-5f);
    world.Frames(3);
    EXPECT_NEAR(world.ik->WeightIK(), 0.0f, 1e-5f);
}

TEST(ClimbIKTests, WithoutAHeldLedgeTheHandsFollowTheAnimationApartFromTheSidewaysDraw)
{
    struct Case
    {
        float handHorOffset;
        float expectedLeftX;
    };
    // The sideways distance runs linearly from 0.05 to the animated 0.25, so a parameter of 0.5
    // gives 0.05 + 0.5 * 0.2 = 0.15.
    for (const Case& c : {Case{1.0f, -0.25f}, Case{0.0f, -0.05f}, Case{0.5f, -0.15f}})
    {
        IKScene world;
        world.animator->SetFloat("HandHorOffset", c.handHorOffset);
        world.ik->RunIK();
        // One frame is enough: the master weight is then only 0.02 / 0.12, about a sixth, but it
        // does not scale the goal positions.
        world.Frames(1);
        SCOPED_TRACE(c.handHorOffset);
        EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).x, c.expectedLeftX, 1e-5f);
        EXPECT_NEAR(world.Goal(hh::IKGoal::RightHand).x, -c.expectedLeftX, 1e-5f);
        EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).y, 1.9f, 1e-5f);
        EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).z, 0.4f, 1e-5f);
    }
}

TEST(ClimbIKTests, AFullyWeightedHandIsLiftedOntoTheLedgeTopAndPushedToTheWallDepth)
{
    IKScene world;
    world.Hold(world.wallHit);
    world.animator->SetFloat("LeftHand", 1.0f);
    world.animator->SetFloat("RightHand", 0.0f);
    world.ik->RunIK();
    world.Frames(1);

    const hh::Vec3 left = world.Goal(hh::IKGoal::LeftHand);
    EXPECT_NEAR(left.y, 2.0f, 1e-4f);
    EXPECT_NEAR(left.z, 0.5f, 1e-4f);
    // The unweighted hand keeps the animation's height and depth.
    const hh::Vec3 right = world.Goal(hh::IKGoal::RightHand);
    EXPECT_NEAR(right.y, 1.9f, 1e-4f);
    EXPECT_NEAR(right.z, 0.4f, 1e-4f);
}

TEST(ClimbIKTests, TheOffsetsAddToTheFoundHeightAndDepthButADepthNearTheBodyIsRefused)
{
    IKScene world;
    world.ik->handIKOffset = {0.0f, 0.05f, -0.02f};
    world.Hold(world.wallHit);
    world.ik->RunIK();
    world.Frames(1);
    EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).y, 2.05f, 1e-4f);
    EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).z, 0.48f, 1e-4f);

    // At 0.15 the hit depth is dropped together with its offset: the goal returns to the animated
    // 0.4, not 0.38 or 0.13.
    hh::CastHit nearHit = world.wallHit;
    nearHit.point.z = 0.15f;
    world.Hold(nearHit);
    world.Frames(1);
    EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).z, 0.4f, 1e-4f);
}

// The extra block spans z 0 to 0.4 and tops out at 2.3. It shares the ledge's layer, so the mask
// cannot exclude it; the collider in the hit has to, or the hand would rise to 2.3.
TEST(ClimbIKTests, OnlyTheHeldCollidersTopCountsForTheHandHeight)
{
    IKScene world;
    // Another climbable block whose top is nearer the character than the held ledge's.
    world.AddBlock("Step", ClimbableLayer, {0.0f, 2.3f, 0.2f}, {4.0f, 0.2f, 0.4f});
    world.Hold(world.wallHit);
    world.ik->RunIK();
    world.Frames(1);
    EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).y, 2.0f, 1e-4f);
}

// The first two vectors have unit length, so y alone decides. Exactly 0.75 fails, which makes the
// comparison strict.
TEST(ClimbIKTests, ALedgeTopProbeCountsOnlyAboveThreeQuartersOfUp)
{
    EXPECT_FALSE(ClimbIK::IsLedgeTopProbe({0.0f, 0.75f, -0.661438f}));
    EXPECT_TRUE(ClimbIK::IsLedgeTopProbe({0.0f, 0.7501f, -0.661325f}));
    EXPECT_TRUE(ClimbIK::IsLedgeTopProbe(hh::Vec3::Up()));
}

TEST(ClimbIKTests, AHandBlendsToItsJumpTargetAndBackInATenthOfASecond)
{
    IKScene world;
    world.Hold(world.wallHit);
    world.ik->RunIK();
    // Lets the master fade finish first, so the frames counted below belong to the hand's own
    // blend.
    world.Frames(6);
    const hh::Vec3 jumpTarget{0.8f, 2.6f, 0.5f};
    world.ik->SetRightHandJumpEffector(jumpTarget);
    world.Frames(2);
    EXPECT_GT(world.ik->RightHandIKWeight(), 0.0f);
    EXPECT_LT(world.ik->RightHandIKWeight(), 1.0f);
    // Two frames and these three make 0.1 s. At full weight the goal is the jump target itself,
    // with no pull left from the ledge height of 2.0.
    world.Frames(3);
    EXPECT_NEAR(world.ik->RightHandIKWeight(), 1.0f, 1e-5f);
    const hh::Vec3 atJump = world.Goal(hh::IKGoal::RightHand);
    EXPECT_NEAR(hh::Vec3::Distance(atJump, jumpTarget), 0.0f, 1e-4f);
    // The other hand stays on the ledge.
    EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).y, 2.0f, 1e-4f);

    // Switching the target kind is enough to start the way back; the ledge hit given at the start
    // still supplies the height.
    world.ik->SetRightHandIKTarget(ClimbIK::TargetHandIK::OnLedge);
    world.Frames(5);
    EXPECT_NEAR(world.ik->RightHandIKWeight(), 0.0f, 1e-5f);
    EXPECT_NEAR(world.Goal(hh::IKGoal::RightHand).y, 2.0f, 1e-4f);
}

TEST(ClimbIKTests, ABracedFootIsPushedTowardsTheWallInFrontByTenPercentAPass)
{
    IKScene world;
    // The wall's face is at z = 0.7, behind the ledge block's face at 0.5, which also covers the
    // feet's height. The foot result comes from 0.7, so the ledge layer does not count for feet.
    world.AddBlock("Wall", WallLayer, {0.0f, 1.0f, 1.2f}, {4.0f, 1.0f, 1.0f});
    world.Hold(world.wallHit);
    world.ik->RunIK();
    world.Frames(1);
    // 0.7 m to the wall less the 0.4 m kept from it, one tenth of the way per pass.
    EXPECT_NEAR(world.ik->RightFootDelta(), 0.03f, 1e-5f);
    world.Frames(99);
    // After 100 passes the remaining gap is 0.3 * 0.9^100, about 0.00001, well inside the
    // tolerance. The foot goal is then the animated 0.3 plus 0.3.
    EXPECT_NEAR(world.ik->RightFootDelta(), 0.3f, 1e-4f);
    EXPECT_NEAR(world.ik->LeftFootDelta(), 0.3f, 1e-4f);
    EXPECT_NEAR(world.Goal(hh::IKGoal::RightFoot).z, 0.6f, 1e-4f);
    EXPECT_NEAR(world.animator->GetIKPositionWeight(hh::IKGoal::RightFoot), 1.0f, 1e-5f);

    // Hanging free, the feet are not corrected.
    world.animator->SetFloat("HangWeight", 1.0f);
    // The foot weights drop to 0 within this one frame, with no fade.
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.animator->GetIKPositionWeight(hh::IKGoal::RightFoot), 0.0f);
    EXPECT_FLOAT_EQ(world.animator->GetIKPositionWeight(hh::IKGoal::LeftFoot), 0.0f);
}

TEST(ClimbIKTests, WithApplyIKOffNoGoalIsTouchedAndTheWeightsStayPut)
{
    IKScene world;
    world.ik->applyIK = false;
    world.Hold(world.wallHit);
    world.ik->RunIK();
    // Six frames would complete the fade if it ran, so a weight of 0 shows that it is held, not
    // merely slow.
    world.Frames(6);
    EXPECT_FLOAT_EQ(world.ik->WeightIK(), 0.0f);
    EXPECT_FLOAT_EQ(world.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.0f);
    EXPECT_NEAR(world.Goal(hh::IKGoal::LeftHand).y, 1.9f, 1e-5f);
}

} // namespace
