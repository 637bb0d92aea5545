/*
 * Plays states of a small in-memory asset on an AnimationController and checks timing,
 * transitions, root motion, target matching, events, curves, IK and bones. A test usually starts a
 * state, advances the scene with Run or Tick, and then compares the controller's state or the
 * character's node with numbers worked out from the clips in TestAsset. Tests that depend on
 * timing are repeated at several frame rates, because the results must not depend on the step
 * size. Small receiver components on the character record what the controller hands out during a
 * frame.
 */
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/AnimationSystem.h"
#include "Engine/Animation/IAnimatorIKReceiver.h"
#include "Engine/Animation/IAnimatorMoveReceiver.h"
#include "Tests/Animation/AnimationFixture.h"
#include "Tests/Core/Near.h"
#include "Tests/Support/CaseNames.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;
using namespace hh::test;

namespace
{

/// A small controller whose clips make the expected numbers easy to state.
constexpr std::string_view TestAsset = R"({
  "version": 1,
  "parameters": [
    {"name": "Blend", "type": "float", "default": 0},
    {"name": "Rate", "type": "float", "default": 1},
    {"name": "Flip", "type": "bool"},
    {"name": "Grip", "type": "float"}
  ],
  "clips": {
    "Still": {"length": 1.0},
    "Loop": {"length": 0.5, "events": [{"time": 0.25, "function": "OnStep", "intValue": 7}]},
    "Slide": {"length": 2.0, "rootMotion": {"keys": [[0, 0, 0, 0, 0], [0.5, 1, 0, 2, 90], [1, 1, 1, 3, 90]]}},
    "Walk": {"length": 1.0, "rootMotion": {"velocity": [0, 0, 1.5]}, "events": [{"time": 0.5, "function": "OnStep"}]},
    "Run": {"length": 0.5, "rootMotion": {"velocity": [0, 0, 4]}, "events": [{"time": 0.0, "function": "OnStep"}]},
    "Reach": {"length": 1.0, "pose": {"rightHand": [[0, 0.3, 1.0, 0.2], [1, 0.5, 1.5, 0.6]]},
              "curves": {"Grip": [[0, 0], [1, 1]]}},
    "Lift": {"length": 1.0, "rootMotion": {"keys": [[0, 0, 0, 0, 0], [0.8, 0, 2, 1, 0], [1, 0, 2, 1, 0]]},
             "pose": {"rightFoot": [[0, 0.1, 0.05, 0.3]]}}
  },
  "layers": [{"name": "Base", "ikPass": true, "defaultState": "Idle", "states": [
    {"name": "Idle", "motion": "Still"},
    {"name": "Group.Loop", "motion": "Loop"},
    {"name": "Once", "motion": "Still", "loop": false, "exit": {"to": "Idle", "exitTime": 1.0, "duration": 0.2}},
    {"name": "Slide", "motion": "Slide", "loop": false, "mirrorParameter": "Flip"},
    {"name": "Move", "speedParameter": "Rate",
     "motion": {"blend": "Blend", "children": [{"threshold": 0, "motion": "Walk"}, {"threshold": 1, "motion": "Run"}]}},
    {"name": "Reach", "motion": "Reach", "loop": false},
    {"name": "Reach Mirrored", "motion": "Reach", "loop": false, "mirror": true},
    {"name": "Lift", "motion": "Lift", "loop": false},
    {"name": "Lift Then Idle", "motion": "Lift", "loop": false, "exit": {"to": "Idle", "exitTime": 1.0, "duration": 0.2}}
  ]}]
})";

class ControllerTest : public testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no state or parameter carries over. The
    // reference below is bound to this member and has to be declared after it.
    AnimatedCharacter character{AssetFromText(TestAsset)};
    AnimationController& controller = character.controller;
};

/// Takes the root motion itself and counts the calls.
class MoveReceiver : public Component, public IAnimatorMoveReceiver
{
public:
    // Adds up the deltas without moving the node, so a test can tell motion that was delivered
    // from motion that was applied.
    void OnAnimatorMove(AnimationController& controller) override
    {
        ++calls;
        received += controller.DeltaPosition();
    }

    int calls = 0;
    Vec3 received;
};

/// Pins the right hand to a point during the IK pass and notes what it was shown.
class HandPinner : public Component, public IAnimatorIKReceiver
{
public:
    void OnAnimatorIK(int layerIndex) override
    {
        layers.push_back(layerIndex);
        auto* controller = GetComponent<AnimationController>();
        // The position is read before SetIKPosition is called, so it is the animated goal and not
        // the pinned one.
        animatedHand = controller->GetIKPosition(IKGoal::RightHand);
        controller->SetIKPosition(IKGoal::RightHand, target);
        controller->SetIKPositionWeight(IKGoal::RightHand, weight);
    }

    // A point in world space. With the character unrotated at (5, 0, 0), as in the IK test, it
    // lies (0.3, 1.3, 0.3) from the root.
    Vec3 target{5.3f, 1.3f, 0.3f};
    float weight = 1.0f;
    Vec3 animatedHand;
    std::vector<int> layers;
};

// A state can be asked for as "Group.Loop", as "Loop", or with its layer in front, as
// "Base.Group.Loop". The full path hash is built from the last form.
TEST_F(ControllerTest, StatesAreFoundByNameShortNameOrLayerQualifiedName)
{
    controller.Play("Group.Loop");
    const AnimatorStateInfo info = controller.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Group.Loop"));
    EXPECT_TRUE(info.IsName("Loop"));
    EXPECT_TRUE(info.IsName("Base.Group.Loop"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.fullPathHash, AnimationController::StringToHash("Base.Group.Loop"));
    EXPECT_TRUE(controller.HasState(0, AnimationController::StringToHash("Group.Loop")));
    EXPECT_FALSE(controller.HasState(0, AnimationController::StringToHash("Climb.Brace Idle")));

    // Goes to another state first, so that the next call has to find "Group.Loop" by its hash and
    // cannot pass by leaving things as they were.
    controller.Play(AnimationController::StringToHash("Idle"), 0, 0.0f);
    controller.Play(info.fullPathHash, 0, 0.5f);
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Loop"));
    EXPECT_FLOAT_EQ(controller.GetCurrentStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(ControllerTest, MissingStatesAndParametersAreSilentlySkipped)
{
    // Starts from a state other than the default, so an unwanted fall back to "Idle" would be
    // noticed. The calls below name missing states, a missing parameter and a layer index beyond
    // the asset's single layer; none of them may start a transition or change the state.
    controller.Play("Group.Loop");
    controller.CrossFadeInFixedTime("Climb.Brace Idle", 0.1f);
    controller.Play("No Such State", 0, 0.3f);
    controller.SetFloat("No Such Parameter", 3.0f);
    controller.CrossFadeInFixedTime("Idle", 0.1f, 5);
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Group.Loop"));
    EXPECT_FALSE(controller.IsInTransition(0));
    EXPECT_EQ(controller.GetFloat("No Such Parameter"), 0.0f);
    EXPECT_FALSE(controller.GetCurrentStateInfo(7).valid);
}

/// Frames a second.
class CrossFadeTiming : public testing::TestWithParam<float>
{
};

TEST_P(CrossFadeTiming, TransitionLastsItsFixedTimeWhateverTheFrameRate)
{
    const float dt = 1.0f / GetParam();
    AnimatedCharacter character(AssetFromText(TestAsset));
    AnimationController& controller = character.controller;
    // The last argument is a start offset in seconds, not in normalised time. After 0.2 s the loop
    // is therefore at (0.05 + 0.2) / 0.5 = 0.5 of its length.
    controller.CrossFadeInFixedTime("Group.Loop", 0.25f, -1, 0.05f);

    character.Run(0.2f, dt);
    ASSERT_TRUE(controller.IsInTransition(0));
    // During the transition the state being left is current; the one faded to is next.
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Idle"));
    const AnimatorStateInfo next = controller.GetNextStateInfo(0);
    ASSERT_TRUE(next.valid);
    EXPECT_TRUE(next.IsName("Group.Loop"));
    EXPECT_NEAR(next.normalizedTime, (0.05f + 0.2f) / 0.5f, 1e-4f);

    // The total of 0.3 s is past the 0.25 s fade. The new state keeps the time it gathered while
    // fading in: (0.05 + 0.3) / 0.5 = 0.7, with no restart when it becomes current.
    character.Run(0.1f, dt);
    EXPECT_FALSE(controller.IsInTransition(0));
    EXPECT_FALSE(controller.GetNextStateInfo(0).valid);
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Group.Loop"));
    EXPECT_NEAR(controller.GetCurrentStateInfo(0).normalizedTime, (0.05f + 0.3f) / 0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CrossFadeTiming, testing::Values(30.0f, 60.0f, 120.0f), FrameRateName);

TEST_F(ControllerTest, CrossFadeToTheStateAlreadyFadedToIsIgnoredAndZeroDurationSwitchesAtOnce)
{
    controller.CrossFadeInFixedTime("Group.Loop", 0.25f);
    character.Run(0.1f);
    // Asked for 0.1 s into the fade. If this restarted the transition, it would last until 0.35 s
    // and still be running at the 0.3 s where the next check is made.
    controller.CrossFadeInFixedTime("Group.Loop", 0.25f);
    character.Run(0.2f);
    EXPECT_FALSE(controller.IsInTransition(0)) << "the second request must not restart the transition";

    controller.CrossFadeInFixedTime("Idle", 0.0f);
    EXPECT_FALSE(controller.IsInTransition(0));
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(ControllerTest, InterruptedTransitionMakesTheInterruptedTargetCurrent)
{
    controller.CrossFadeInFixedTime("Group.Loop", 0.5f);
    character.Run(0.2f);
    // Interrupts the first fade 0.2 s into its 0.5 s. The state that was fading in becomes the one
    // to leave, and "Idle" drops out of the state information.
    controller.CrossFadeInFixedTime("Reach", 0.2f);
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Group.Loop"));
    EXPECT_TRUE(controller.GetNextStateInfo(0).IsName("Reach"));
    character.Run(0.25f);
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Reach"));
}

TEST_F(ControllerTest, CrossFadesInterruptedEveryFrameStillBlendToTheLastRequest)
{
    for (int frame = 0; frame < 200; ++frame)
    {
        // Alternating the target makes each request a real interruption, since a repeated target
        // would be ignored. The fade lasts 0.3 s, about 18 frames, so none of the 200 transitions
        // can finish before the next one starts.
        controller.CrossFadeInFixedTime(frame % 2 == 0 ? "Reach" : "Lift", 0.3f);
        character.scene.Tick(1.0f / 60.0f);
    }
    controller.CrossFadeInFixedTime("Group.Loop", 0.3f);
    character.Run(0.35f);
    EXPECT_FALSE(controller.IsInTransition(0));
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Group.Loop"));
    // "Loop" has no pose keys and so shows the skeleton's rest pose. If any part of the
    // interrupted poses were left over, the hand would be away from its rest position.
    const AnimationPose rest = controller.Asset()->skeleton.rest;
    EXPECT_TRUE(Near(controller.CurrentPose()[PosePoint::RightHand], rest[PosePoint::RightHand]));
}

// A state, how long it plays, and the normalised time it must then show, which is the seconds
// divided by the length of one pass.
struct TimeCase
{
    const char* name;
    friend void PrintTo(const TimeCase& row, std::ostream* out) { *out << row.name; }
    const char* state;
    float seconds;
    float expectedNormalizedTime;
};

class NormalizedTime : public testing::TestWithParam<TimeCase>
{
};

TEST_P(NormalizedTime, CountsPassesOfTheStatesLength)
{
    AnimatedCharacter character(AssetFromText(TestAsset));
    character.controller.Play(GetParam().state);
    character.Run(GetParam().seconds);
    const AnimatorStateInfo info = character.controller.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName(GetParam().state));
    EXPECT_NEAR(info.normalizedTime, GetParam().expectedNormalizedTime, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, NormalizedTime,
                         testing::Values(TimeCase{"HalfWayThroughTheFirstLoop", "Group.Loop", 0.25f, 0.5f},
                                         // The integer part counts completed loops.
                                         TimeCase{"TwoLoopsAndAHalf", "Group.Loop", 1.25f, 2.5f},
                                         // A state that does not loop keeps counting past its end.
                                         TimeCase{"PastTheEndOfAOneShot", "Slide", 3.0f, 1.5f},
                                         // Blend of a 1 s and a 0.5 s clip at 0: the 1 s clip sets the pace.
                                         TimeCase{"BlendPacedByItsLongerClip", "Move", 0.5f, 0.5f}),
                         CaseName());

TEST_F(ControllerTest, SpeedParameterScalesTheStatesPace)
{
    // "Move" reads its speed from "Rate", and at blend 0 one pass lasts 1 s. At rate 2, a run of
    // 0.25 s therefore gives a normalised time of 0.5.
    controller.SetFloat("Rate", 2.0f);
    controller.Play("Move");
    character.Run(0.25f);
    EXPECT_NEAR(controller.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    controller.SetFloat("Rate", -3.0f);
    // A negative rate must not play backwards, so the time is still 0.5 after another 0.25 s.
    character.Run(0.25f);
    EXPECT_NEAR(controller.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-3f)
        << "a negative rate holds still";
}

TEST_F(ControllerTest, ExitTransitionStartsAtItsExitTimeAndLastsItsDuration)
{
    // "Once" lasts 1 s, exits at normalised time 1 and fades for 0.2 s. The checks fall at 0.95 s,
    // before the exit, at 1.05 s, during the fade, and at 1.25 s, after its end at 1.2 s.
    controller.Play("Once");
    character.Run(0.95f);
    EXPECT_FALSE(controller.IsInTransition(0));
    character.Run(0.1f);
    ASSERT_TRUE(controller.IsInTransition(0));
    EXPECT_TRUE(controller.GetNextStateInfo(0).IsName("Idle"));
    character.Run(0.2f);
    EXPECT_FALSE(controller.IsInTransition(0));
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Idle"));
}

TEST_F(ControllerTest, DampedParameterApproachesItsTargetWithoutOvershootAtAnyFrameRate)
{
    for (const float fps : {30.0f, 60.0f, 120.0f})
    {
        // The call without a damping time sets the value directly, so each frame rate starts again
        // from 0.
        controller.SetFloat("Blend", 0.0f);
        const float dt = 1.0f / fps;
        float previous = 0.0f;
        float atTenthOfASecond = 0.0f;
        for (int frame = 1; frame <= static_cast<int>(fps); ++frame)
        {
            // The third argument is the damping time and the fourth the time step. The call has to
            // be repeated each frame, because the value moves only part of the way each time.
            controller.SetFloat("Blend", 1.0f, 0.1f, dt);
            const float value = controller.GetFloat("Blend");
            EXPECT_GE(value, previous);
            EXPECT_LE(value, 1.0f);
            previous = value;
            // Picks the frame that ends at 0.1 s: frame 3 at 30 fps, 6 at 60 fps and 12 at 120
            // fps. That lets one expected value serve all three rates.
            if (frame == static_cast<int>(fps / 10.0f))
            {
                atTenthOfASecond = value;
            }
        }
        EXPECT_GT(previous, 0.999f) << fps << " fps";
        // Critically damped with a 0.1 s damping time: a bit over half way after 0.1 s, at every rate.
        EXPECT_NEAR(atTenthOfASecond, 0.59f, 0.03f) << fps << " fps";
    }
    controller.SetFloat("Blend", 0.25f);
    EXPECT_EQ(controller.GetFloat("Blend"), 0.25f);
}

class RootMotionSums : public testing::TestWithParam<float>
{
};

TEST_P(RootMotionSums, DeltasAddUpToTheClipsDisplacementAndTurn)
{
    const float dt = 1.0f / GetParam();
    AnimatedCharacter character(AssetFromText(TestAsset));
    character.controller.Play("Slide");
    // The clip lasts 2 s and does not loop. The extra 0.5 s checks that nothing more is added once
    // it has ended.
    character.Run(2.5f, dt);
    // The keys are in the frame the clip starts in: (1, 1, 3) and a quarter turn.
    EXPECT_TRUE(Near(character.object.Node().Position(), {1.0f, 1.0f, 3.0f}, 1e-3f));
    EXPECT_TRUE(SameRotation(character.object.Node().Rotation(), Quat::Euler(0.0f, 90.0f, 0.0f), 0.05f));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, RootMotionSums, testing::Values(30.0f, 60.0f, 120.0f), FrameRateName);

TEST_F(ControllerTest, RootMotionFollowsTheCharactersHeadingAndGoesToAMoveReceiverWhenThereIsOne)
{
    // A yaw of 90 degrees turns the clip's forward axis, +Z, to +X, so the walk's 1.5 m must
    // appear in x.
    character.object.Node().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    controller.Play("Move");
    character.Run(1.0f);
    // Walk moves 1.5 m/s forward; the character faces +X.
    EXPECT_TRUE(Near(character.object.Node().Position(), {1.5f, 0.0f, 0.0f}, 2e-3f));

    // The receiver is added only after the first second. The node must then stay where that second
    // left it, while the receiver collects the same 1.5 m over 60 frames, one call a frame.
    auto& receiver = character.object.AddComponent<MoveReceiver>();
    character.Run(1.0f);
    EXPECT_EQ(receiver.calls, 60);
    EXPECT_TRUE(Near(receiver.received, {1.5f, 0.0f, 0.0f}, 2e-3f));
    EXPECT_TRUE(Near(character.object.Node().Position(), {1.5f, 0.0f, 0.0f}, 2e-3f))
        << "the receiver moves it";
}

TEST_F(ControllerTest, RootMotionIsNotAppliedWhenSwitchedOffOrWhileTheControllerIsDisabled)
{
    controller.Play("Move");
    controller.SetApplyRootMotion(false);
    character.Run(0.5f);
    EXPECT_TRUE(Near(character.object.Node().Position(), Vec3::Zero()));
    // Switching root motion off stops only its application to the node; the controller still works
    // out the delta of the frame.
    EXPECT_GT(controller.DeltaPosition().Length(), 0.0f) << "the deltas are still there for whoever asks";

    controller.SetApplyRootMotion(true);
    controller.SetEnabled(false);
    // Taken after disabling, so the comparison below shows that the state's time stands still
    // while the controller is disabled.
    const float before = controller.GetCurrentStateInfo(0).normalizedTime;
    character.Run(0.5f);
    EXPECT_TRUE(Near(character.object.Node().Position(), Vec3::Zero()));
    EXPECT_EQ(controller.GetCurrentStateInfo(0).normalizedTime, before);
    // The delta must be cleared as well. If the last enabled frame's value were left in place, a
    // caller that reads it would go on moving the character.
    EXPECT_EQ(controller.DeltaPosition(), Vec3::Zero());
}

// One target for MatchTarget, with the root position and yaw that must hold at the end of the
// window.
struct MatchCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const MatchCase& row, std::ostream* out) { *out << row.name; }
    AvatarTarget target;
    // A weight for each position axis, followed by one weight for the rotation. An axis with
    // weight 0 keeps the motion of the animation.
    MatchTargetWeightMask mask;
    Vec3 targetPosition;
    float targetYaw;
    Vec3 expectedRoot;
    float expectedYaw;
};

class TargetMatching : public testing::TestWithParam<MatchCase>
{
};

TEST_P(TargetMatching, BringsThePartToTheTargetExactlyAtTheEndOfTheWindow)
{
    const MatchCase& c = GetParam();
    AnimatedCharacter character(AssetFromText(TestAsset));
    AnimationController& controller = character.controller;
    controller.Play("Lift");
    character.Run(0.1f);
    // The window runs from 0.2 to 0.6 of the state. The call is made at about 0.1, before the
    // window opens, and has to be accepted as pending.
    controller.MatchTarget(c.targetPosition, Quat::Euler(0.0f, c.targetYaw, 0.0f), c.target, c.mask, 0.2f,
                           0.6f);
    ASSERT_TRUE(controller.IsMatchingTarget());

    while (controller.GetCurrentStateInfo(0).normalizedTime < 0.6f)
    {
        character.scene.Tick(1.0f / 60.0f);
    }
    // The frame that crossed 0.6 also played the natural motion past it: take the root back along it.
    const float overshoot = controller.GetCurrentStateInfo(0).normalizedTime - 0.6f;
    // "Lift" moves its root by (0, 2, 1) over the first 0.8 of the clip, at an even pace. An
    // overshoot of 0.016 therefore adds (0, 0.04, 0.02), turned by the character's heading, and
    // this is subtracted before the comparison.
    const Vec3 beyond = character.object.Node().Rotation() * Vec3(0.0f, 2.0f, 1.0f) * (overshoot / 0.8f);
    EXPECT_FALSE(controller.IsMatchingTarget());
    EXPECT_TRUE(Near(character.object.Node().Position() - beyond, c.expectedRoot, 1e-3f)) << c.name;
    EXPECT_TRUE(
        SameRotation(character.object.Node().Rotation(), Quat::Euler(0.0f, c.expectedYaw, 0.0f), 0.05f))
        << c.name;
}

// The expected root is the target minus the foot's offset. Without rotation that is (1, 2, 1) -
// (0.1, 0.05, 0.3) = (0.9, 1.95, 0.7). With a yaw of 90 degrees the offset becomes (0.3, 0.05,
// -0.1), which gives (0.7, 1.95, 1.1).
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetMatching,
    testing::Values(
        // Natural motion at 0.6 of Lift is (0, 1.5, 0.75); the matching moves the root to the target instead.
        MatchCase{"root, full weight",
                  AvatarTarget::Root,
                  {Vec3::One(), 0.0f},
                  {2.0f, 1.0f, 3.0f},
                  0.0f,
                  {2.0f, 1.0f, 3.0f},
                  0.0f},
        // Only x and z are matched: the height stays the animation's.
        MatchCase{"root, horizontal only",
                  AvatarTarget::Root,
                  {{1.0f, 0.0f, 1.0f}, 0.0f},
                  {2.0f, 9.0f, 3.0f},
                  0.0f,
                  {2.0f, 1.5f, 3.0f},
                  0.0f},
        // The right foot sits at (0.1, 0.05, 0.3) from the root: the root ends that far from the target.
        MatchCase{"right foot",
                  AvatarTarget::RightFoot,
                  {Vec3::One(), 0.0f},
                  {1.0f, 2.0f, 1.0f},
                  0.0f,
                  {0.9f, 1.95f, 0.7f},
                  0.0f},
        // Turned to face +X at the end, with the foot's offset turned along.
        MatchCase{"right foot with rotation",
                  AvatarTarget::RightFoot,
                  {Vec3::One(), 1.0f},
                  {1.0f, 2.0f, 1.0f},
                  90.0f,
                  {0.7f, 1.95f, 1.1f},
                  90.0f}),
    CaseNameFromWords());

TEST_F(ControllerTest, MatchTargetIsRefusedDuringATransitionOrPastItsWindowAndEndsWithTheState)
{
    controller.CrossFadeInFixedTime("Lift", 0.2f);
    character.Run(0.05f);
    // Only 0.05 s of the 0.2 s fade has passed, so the request is refused although its window is
    // open.
    controller.MatchTarget(Vec3::One(), Quat::Identity(), AvatarTarget::Root, {}, 0.0f, 0.9f);
    EXPECT_FALSE(controller.IsMatchingTarget());

    character.Run(0.7f);
    // The fade is over and "Lift" stands at about 0.75, beyond this window's end at 0.5. The same
    // request with its end at 0.95 is accepted below.
    controller.MatchTarget(Vec3::One(), Quat::Identity(), AvatarTarget::Root, {}, 0.0f, 0.5f);
    EXPECT_FALSE(controller.IsMatchingTarget()) << "the state is already past the end of the window";

    controller.MatchTarget(Vec3::One(), Quat::Identity(), AvatarTarget::Root, {}, 0.0f, 0.95f);
    EXPECT_TRUE(controller.IsMatchingTarget());
    controller.CrossFadeInFixedTime("Idle", 0.1f);
    // The state would be at about 0.8 here, still inside the window, so it is the transition that
    // ends the matching and not the window's end.
    character.Run(0.05f);
    EXPECT_FALSE(controller.IsMatchingTarget());
}

TEST_F(ControllerTest, MatchingThatEndsWhereTheExitTransitionBeginsIsCompleted)
{
    controller.Play("Lift Then Idle");
    // The window ends at 1.0, exactly where the state's exit transition starts. The matching has
    // to make its last correction before that transition cancels it.
    controller.MatchTarget({2.0f, 1.0f, 3.0f}, Quat::Identity(), AvatarTarget::Root, {}, 0.5f, 1.0f);
    character.Run(1.5f);
    EXPECT_TRUE(controller.GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(controller.IsMatchingTarget());
    // "Idle" plays a clip without root motion, so the root stays where the matching left it and
    // can be compared closely after the 1.5 s.
    EXPECT_TRUE(Near(character.object.Node().Position(), {2.0f, 1.0f, 3.0f}, 1e-4f));
}

TEST_F(ControllerTest, MirroringFlipsThePoseAndTheSidewaysRootMotion)
{
    controller.Play("Reach");
    character.Run(0.5f);
    const Vec3 rightHand = controller.CurrentPose()[PosePoint::RightHand];
    // Starts at 0 and runs for the same 0.5 s as the first state, so both poses are taken at the
    // same clip time. Mirroring gives the right hand's position to the left hand with x negated.
    controller.Play("Reach Mirrored", 0, 0.0f);
    character.Run(0.5f);
    EXPECT_TRUE(
        Near(controller.CurrentPose()[PosePoint::LeftHand], {-rightHand.x, rightHand.y, rightHand.z}));
    EXPECT_TRUE(Near(controller.GetIKPosition(IKGoal::LeftHand),
                     character.object.Node().TransformPoint({-rightHand.x, rightHand.y, rightHand.z})));

    // "Slide" takes its mirroring from "Flip" instead of a fixed setting. Its displacement (1, 1,
    // 3) becomes (-1, 1, 3) and its turn of 90 degrees becomes -90. The character is still at the
    // origin, because "Reach" has no root motion.
    controller.SetBool("Flip", true);
    controller.Play("Slide");
    character.Run(2.5f);
    EXPECT_TRUE(Near(character.object.Node().Position(), {-1.0f, 1.0f, 3.0f}, 1e-3f));
    EXPECT_TRUE(SameRotation(character.object.Node().Rotation(), Quat::Euler(0.0f, -90.0f, 0.0f), 0.05f));
}

/// Frames a second.
class EventCrossings : public testing::TestWithParam<float>
{
};

// At 7 fps a frame lasts about 0.143 s, more than a quarter of the 0.5 s loop. An event has to be
// found by the interval that a frame covers, since a frame rarely lands on its exact time.
TEST_P(EventCrossings, FireOncePerCrossingWithThePayload)
{
    const float dt = 1.0f / GetParam();
    AnimatedCharacter character(AssetFromText(TestAsset));
    // The slowest case's frames are longer than the clock's usual clamp.
    character.scene.Clock().SetMaximumDeltaTime(dt);
    auto& recorder = character.object.AddComponent<MessageRecorder>();
    character.controller.Play("Group.Loop");
    // 2 s of a 0.5 s loop with its event at a quarter: 0.125, 0.625, 1.125 and 1.625 s.
    character.Run(2.0f, dt);
    ASSERT_EQ(recorder.Count("OnStep"), 4);
    EXPECT_EQ(recorder.calls.front().intValue, 7);
    // A single clip plays without a blend or a transition, so the event carries the full weight.
    EXPECT_FLOAT_EQ(recorder.calls.front().weight, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, EventCrossings, testing::Values(30.0f, 60.0f, 120.0f, 7.0f),
                         FrameRateName);

TEST_F(ControllerTest, EventsCarryTheWeightOfTheClipThatRaisedThem)
{
    auto& recorder = character.object.AddComponent<MessageRecorder>();
    controller.SetFloat("Blend", 0.25f);
    controller.Play("Move");
    // Walk (weight 0.75, event at 0.5) and Run (weight 0.25, event at 0) share the state's time; one pass
    // lasts 0.75 * 1 + 0.25 * 0.5 = 0.875 s.
    character.Run(0.8f);
    // 0.8 s is about 0.91 of a pass, so each clip's event is crossed once. Run's event at time 0
    // comes first with weight 0.25, and Walk's at 0.5 follows with 0.75. The event at the very
    // start of the state must not be missed.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_NEAR(recorder.calls[0].weight, 0.25f, 1e-5f);
    EXPECT_NEAR(recorder.calls[1].weight, 0.75f, 1e-5f);
}

TEST_F(ControllerTest, CurveDrivenParametersFollowTheirClipsAndIgnoreSets)
{
    // The "Grip" curve rises from 0 to 1 over the 1 s clip, so it stands near 0.5 after half a
    // second. The tolerance leaves room for about one frame.
    controller.Play("Reach");
    character.Run(0.5f);
    EXPECT_NEAR(controller.GetFloat("Grip"), 0.5f, 0.02f);
    controller.SetFloat("Grip", 0.0f);
    EXPECT_NEAR(controller.GetFloat("Grip"), 0.5f, 0.02f);
    controller.Play("Idle");
    character.Run(0.1f);
    EXPECT_EQ(controller.GetFloat("Grip"), 0.0f) << "a clip without the curve gives the default";
}

TEST_F(ControllerTest, IKPassShowsTheAnimatedGoalAndItsTargetMovesTheBone)
{
    auto& pinner = character.object.AddComponent<HandPinner>();
    character.object.Node().SetPosition({5.0f, 0.0f, 0.0f});
    // Keeps the character at x = 5, so the hand positions can be worked out from a fixed root.
    controller.SetApplyRootMotion(false);
    controller.Play("Reach");
    character.Run(0.5f);

    ASSERT_FALSE(pinner.layers.empty());
    EXPECT_EQ(pinner.layers.front(), 0);
    const Vec3 animated =
        character.object.Node().TransformPoint(controller.CurrentPose()[PosePoint::RightHand]);
    // The pose still holds the animated hand after the IK pass, while the bone's node has gone to
    // the target. IK thus changes the bones and not the pose that CurrentPose returns.
    EXPECT_TRUE(Near(pinner.animatedHand, animated));
    SceneNode* hand = controller.GetBoneTransform(HumanBodyBones::RightHand);
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(Near(hand->Position(), pinner.target, 0.01f));

    // At weight 0 the target is still set but must have no effect. A single frame is enough for
    // the bone to return to the animated position.
    pinner.weight = 0.0f;
    character.Run(1.0f / 60.0f);
    EXPECT_TRUE(Near(hand->Position(), pinner.animatedHand, 0.01f));
}

TEST_F(ControllerTest, BonesAreChildObjectsPosedFromThePose)
{
    character.object.Node().SetPosition({0.0f, 0.0f, 2.0f});
    controller.SetApplyRootMotion(false);
    controller.Play("Lift");
    character.Run(0.1f);
    for (const HumanBodyBones bone :
         {HumanBodyBones::Hips, HumanBodyBones::Head, HumanBodyBones::LeftLowerArm, HumanBodyBones::RightFoot,
          HumanBodyBones::Chest})
    {
        SceneNode* node = controller.GetBoneTransform(bone);
        ASSERT_NE(node, nullptr) << ToString(bone);
        EXPECT_TRUE(node->IsDescendantOf(character.object.Node()));
        EXPECT_EQ(node->Owner().Name(), ToString(bone));
    }
    // The rig has no object for this bone, so a caller of GetBoneTransform has to be ready for
    // null.
    EXPECT_EQ(controller.GetBoneTransform(HumanBodyBones::LeftShoulder), nullptr);
    // The foot's key is (0.1, 0.05, 0.3) and the character stands at z = 2, which gives z = 2.3 in
    // the world.
    EXPECT_TRUE(
        Near(controller.GetBoneTransform(HumanBodyBones::RightFoot)->Position(), {0.1f, 0.05f, 2.3f}, 1e-4f));
    EXPECT_TRUE(Near(controller.GetBoneTransform(HumanBodyBones::Hips)->Position(),
                     character.object.Node().TransformPoint(controller.CurrentPose()[PosePoint::Hips])));
}

TEST(AnimationRig, AdoptsBoneObjectsThatTheTemplateAlreadyHas)
{
    Scene scene;
    GameObject& character = scene.CreateObject("Character");
    GameObject& armature = scene.CreateObject("Armature", &character);
    // "Hips" sits below an "Armature" object and not directly under the character, so the search
    // for existing bones has to go deeper than the direct children.
    GameObject& hips = scene.CreateObject("Hips", &armature);
    auto& controller = character.AddComponent<AnimationController>();
    controller.SetAsset(AssetFromText(TestAsset));
    EXPECT_EQ(controller.GetBoneTransform(HumanBodyBones::Hips), &hips.Node());
    // Bones that the template lacks are created below the adopted one, so the new spine hangs from
    // the existing hips and no second set of bones appears.
    EXPECT_TRUE(controller.GetBoneTransform(HumanBodyBones::Spine)->IsDescendantOf(hips.Node()));
}

TEST(AnimationSystemTest, ControllersRegisterWhileEnabled)
{
    Scene scene;
    GameObject& object = scene.CreateObject("Character");
    auto& controller = object.AddComponent<AnimationController>();
    // The test adds no system itself; the one found here came into the scene with the controller.
    AnimationSystem* system = scene.FindSystem<AnimationSystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->ControllerCount(), 1u);
    controller.SetEnabled(false);
    EXPECT_EQ(system->ControllerCount(), 0u);
    controller.SetEnabled(true);
    // The controller is enabled again before its object is destroyed, so the final count of 0 is
    // due to the destruction. It is read after a tick, which leaves Destroy free to finish its
    // work during the frame.
    scene.Destroy(object);
    scene.Tick(1.0f / 60.0f);
    EXPECT_EQ(system->ControllerCount(), 0u);
}

} // namespace
