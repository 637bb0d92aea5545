#include "Assets/Scripts/Schedulers/IKScheduler.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

using namespace hh;

namespace
{

/// A standing pose that holds still, on a base layer with its IK pass.
constexpr const char* StandingAsset = R"({
  "version": 1,
  "clips": {"Stand": {"length": 1.0, "pose": {"leftHand": [[0, -0.22, 0.9, 0]], "rightHand": [[0, 0.22, 0.9, 0]]}}},
  "layers": [{"name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "Stand",
              "states": [{"name": "Stand", "motion": "Stand"}]}]
})";

constexpr float Frame = 1.0f / 60.0f;

struct SchedulerScene
{
    hh::Scene scene;
    hh::AnimationController* animator = nullptr;
    IKScheduler* scheduler = nullptr;

    SchedulerScene()
    {
        hh::AnimationSystem::Of(scene);
        hh::Scene::ConstructionScope scope(scene);
        hh::GameObject& character = scene.CreateObject("Player");
        animator = &character.AddComponent<hh::AnimationController>();
        animator->SetAsset(hh::AnimationAssetLoader::LoadText(StandingAsset, "standing.json").asset);
        scheduler = &character.AddComponent<IKScheduler>();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            scene.Tick(Frame);
        }
    }

    /// Keeps asking for the left hand at target for the given number of frames.
    void HoldLeftHand(const hh::Vec3& target, int frames, float positionWeight = 1.0f)
    {
        for (int i = 0; i < frames; ++i)
        {
            scheduler->ApplyIK(
                IKPass(target, hh::Quat::Identity(), hh::IKGoal::LeftHand, positionWeight, 1.0f));
            scene.Tick(Frame);
        }
    }

    float LeftWeight() const { return scheduler->Passes().front().weight; }
};

const hh::Vec3 Target{0.1f, 1.0f, 0.5f};

} // namespace

TEST(IKSchedulerTests, AFirstRequestStartsAtWeightZeroAndReachesTheControllerOnlyFromATenth)
{
    SchedulerScene s;
    s.scheduler->ApplyIK(IKPass(Target, hh::Quat::Identity(), hh::IKGoal::LeftHand, 1.0f, 1.0f));
    ASSERT_EQ(s.scheduler->Passes().size(), 1u);
    EXPECT_EQ(s.LeftWeight(), 0.0f);
    EXPECT_EQ(s.scheduler->Passes().front().targetWeight, 1.0f);

    // The first frame lifts the weight to about 0.06: below the threshold, the hand stays animated.
    s.Frames(1);
    EXPECT_GT(s.LeftWeight(), 0.0f);
    EXPECT_LT(s.LeftWeight(), IKScheduler::MinimumAppliedWeight);
    EXPECT_EQ(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.0f);

    // About 0.03 s in, the weight passes 0.1 and the hand is pulled towards the target by that much.
    s.HoldLeftHand(Target, 1);
    EXPECT_GE(s.LeftWeight(), IKScheduler::MinimumAppliedWeight);
    EXPECT_NEAR(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), s.LeftWeight(), 1e-6f);
    EXPECT_EQ(s.animator->GetIKPosition(hh::IKGoal::LeftHand), Target);
}

TEST(IKSchedulerTests, TheWeightFadesInFullyAndOutAgainReleasingTheLimbBelowATenth)
{
    SchedulerScene s;
    s.HoldLeftHand(Target, 60, 0.5f);
    EXPECT_NEAR(s.LeftWeight(), 1.0f, 1e-3f);
    // At full weight the limb gets the pass's own shares.
    EXPECT_NEAR(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.5f, 1e-3f);
    EXPECT_NEAR(s.animator->GetIKRotationWeight(hh::IKGoal::LeftHand), 1.0f, 1e-3f);

    s.scheduler->StopIK(hh::IKGoal::LeftHand);
    float last = s.LeftWeight();
    bool released = false;
    for (int frame = 0; frame < 60 && !released; ++frame)
    {
        s.Frames(1);
        EXPECT_LT(s.LeftWeight(), last);
        last = s.LeftWeight();
        const float applied = s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand);
        if (last < IKScheduler::MinimumAppliedWeight)
        {
            // Released outright: no lingering small weight.
            EXPECT_EQ(applied, 0.0f);
            released = true;
        }
        else
        {
            EXPECT_NEAR(applied, last * 0.5f, 1e-6f);
        }
    }
    EXPECT_TRUE(released);
    // The pass stays in the list for the next request.
    EXPECT_EQ(s.scheduler->Passes().size(), 1u);
}

TEST(IKSchedulerTests, RequestsForOneLimbShareOnePassThatTakesTheLatestTargets)
{
    SchedulerScene s;
    s.HoldLeftHand(Target, 10);
    const float weight = s.LeftWeight();
    const hh::Vec3 second{-0.3f, 1.2f, 0.4f};
    s.scheduler->ApplyIK(IKPass({9.0f, 9.0f, 9.0f}, hh::Quat::Identity(), hh::IKGoal::LeftHand, 1.0f, 1.0f));
    s.scheduler->ApplyIK(IKPass(second, hh::Quat::Identity(), hh::IKGoal::LeftHand, 0.25f, 0.0f));
    s.scheduler->ApplyIK(IKPass(Target, hh::Quat::Identity(), hh::IKGoal::RightHand, 1.0f, 1.0f));

    ASSERT_EQ(s.scheduler->Passes().size(), 2u);
    const IKPass& left = s.scheduler->Passes()[0];
    EXPECT_EQ(left.position, second);
    EXPECT_EQ(left.positionWeight, 0.25f);
    // An update in place keeps the fade where it was; the new limb starts its own from 0, and growing the
    // list does not restart the first.
    EXPECT_EQ(left.weight, weight);
    EXPECT_EQ(s.scheduler->Passes()[1].weight, 0.0f);
    EXPECT_EQ(s.scheduler->Passes()[1].ikGoal, hh::IKGoal::RightHand);
}

TEST(IKSchedulerTests, AStopThenARequestMidFadeReversesTheWeightFromWhereItIs)
{
    SchedulerScene s;
    s.scheduler->StopIK(hh::IKGoal::RightFoot);
    EXPECT_TRUE(s.scheduler->Passes().empty());

    s.HoldLeftHand(Target, 60);
    s.scheduler->StopIK(hh::IKGoal::LeftHand);
    s.Frames(4);
    const float midFade = s.LeftWeight();
    ASSERT_GT(midFade, 0.1f);
    ASSERT_LT(midFade, 0.9f);
    // The fade turns back from where it is (its momentum carries it a little further down first).
    s.HoldLeftHand(Target, 1);
    EXPECT_NEAR(s.LeftWeight(), midFade, 0.1f);
    s.HoldLeftHand(Target, 30);
    EXPECT_GT(s.LeftWeight(), 0.95f);
    EXPECT_EQ(s.scheduler->Passes().size(), 1u);
}

TEST(IKSchedulerTests, SwitchedOffItKeepsFadingButWritesNothingAndOnlyLayerZeroIsEverWritten)
{
    SchedulerScene s;
    s.scheduler->_applyIK = false;
    s.HoldLeftHand(Target, 30);
    EXPECT_GT(s.LeftWeight(), 0.9f);
    EXPECT_EQ(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.0f);

    s.scheduler->_applyIK = true;
    s.animator->SetIKPosition(hh::IKGoal::LeftHand, hh::Vec3::Zero());
    s.scheduler->OnAnimatorIK(1);
    EXPECT_EQ(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.0f);
    EXPECT_EQ(s.animator->GetIKPosition(hh::IKGoal::LeftHand), hh::Vec3::Zero());
    s.scheduler->OnAnimatorIK(0);
    EXPECT_GT(s.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.9f);
    EXPECT_EQ(s.animator->GetIKPosition(hh::IKGoal::LeftHand), Target);
}
