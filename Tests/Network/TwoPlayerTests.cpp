#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Network/PlayerAnimator.h"
#include "Assets/Scripts/Network/RemotePlayerColours.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Assets/Scripts/Schedulers/IKScheduler.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Input/PlayerInput.h"
#include "Engine/Net/TransformView.h"
#include "Engine/Render/RenderTint.h"
#include "NetworkFixture.h"

#include <array>
#include <vector>

namespace hh::networktest
{
namespace
{

class TwoPlayers : public NetworkGame
{
};

TEST_F(TwoPlayers, TheSecondSeesTheFirstMoveAndAnimateUntilItReturnsToTheMenu)
{
    GameInstance& first = AddGame();
    GameInstance& second = AddGame();
    first.manager->StartGame(Mode::RANDOM);
    ASSERT_TRUE(RunUntil([&] { return first.PlayerOwnedHere() != nullptr; }));
    second.manager->StartGame(Mode::RANDOM);
    ASSERT_TRUE(RunUntil([&] { return second.RemoteCopy() != nullptr && first.RemoteCopy() != nullptr; }));
    GameObject* owner = first.PlayerOwnedHere();
    GameObject* copy = second.RemoteCopy();
    EXPECT_EQ(copy->GetComponent<NetworkView>()->ViewId(), owner->GetComponent<NetworkView>()->ViewId());

    // The owner runs everything; the copy none of its own input, motor or abilities.
    for (const Ref<Component>& part : owner->GetComponent<NetworkPlayerSetup>()->localBehaviours)
    {
        EXPECT_TRUE(part->IsEnabled());
    }
    for (const Ref<Component>& part : copy->GetComponent<NetworkPlayerSetup>()->localBehaviours)
    {
        EXPECT_FALSE(part->IsEnabled());
    }
    // Every ability the template carries is among them, and the IK that would move the copy's limbs on its
    // own: the copy shows its owner's pose.
    for (const auto& component : copy->Components())
    {
        if (dynamic_cast<const AbstractAbility*>(component.get()) != nullptr ||
            dynamic_cast<const IKScheduler*>(component.get()) != nullptr)
        {
            EXPECT_FALSE(component->IsEnabled()) << "the copy runs " << typeid(*component).name();
        }
    }
    // Nor does it listen, or take fingers on its touch controls.
    for (const Ref<GameObject>& object : copy->GetComponent<NetworkPlayerSetup>()->localObjects)
    {
        EXPECT_FALSE(object->IsActiveSelf()) << object->Name();
    }
    EXPECT_FALSE(copy->GetComponent<NetworkPlayerSetup>()->audioListener->IsEnabled());
    // The copy wears its owner's colour; the owner's own character is drawn as the local player.
    ASSERT_NE(copy->GetComponent<RenderTint>(), nullptr);
    EXPECT_EQ(copy->GetComponent<RenderTint>()->color,
              RemotePlayerColours::ForPlayer(copy->GetComponent<NetworkView>()->OwnerActor()));
    EXPECT_EQ(owner->GetComponent<RenderTint>(), nullptr);
    EXPECT_TRUE(copy->GetComponent<PlayerAnimator>()->IsEnabled());
    EXPECT_TRUE(copy->GetComponent<TransformView>()->IsEnabled());

    // The first player runs forward; the second player's own character stands still.
    RunFrames(60);
    std::string error;
    const auto run =
        InputScript::Parse(R"({"steps": [{"time": 0, "move": [0, 1], "hold": ["Sprint"]}]})", "run", error);
    ASSERT_TRUE(run) << error;
    first.runner.SetInput(*run);
    RunFrames(90);
    const Vec3 start = owner->Node().Position();
    float largestGap = 0.0f;
    int frames = 0;
    for (; frames < 90; ++frames)
    {
        Step();
        largestGap = std::max(largestGap, Vec3::Distance(owner->Node().Position(), copy->Node().Position()));
    }
    const float speed =
        Vec3::Distance(owner->Node().Position(), start) / (static_cast<float>(frames) / 60.0f);
    ASSERT_GT(speed, 2.0f) << "the owner should be running";
    EXPECT_FALSE(copy->GetComponent<Locomotion>()->IsEnabled()) << "the copy runs no abilities";
    EXPECT_LE(largestGap, speed * 0.2f) << "the copy is at most 200 ms of running behind";

    // The copy's animation follows the owner's: the same state on layer 0 and the same parameters.
    auto* ownerAnimator = owner->GetComponent<AnimationController>();
    auto* copyAnimator = copy->GetComponent<AnimationController>();
    EXPECT_EQ(copyAnimator->GetCurrentStateInfo(0).fullPathHash,
              ownerAnimator->GetCurrentStateInfo(0).fullPathHash);
    EXPECT_NEAR(copyAnimator->GetFloat("Speed"), ownerAnimator->GetFloat("Speed"), 0.5f);
    EXPECT_NEAR(copyAnimator->GetFloat("Motion Speed"), ownerAnimator->GetFloat("Motion Speed"), 0.05f);

    // Back to the menu: the copy goes on the other client and the room is left.
    owner->GetComponent<NetworkPlayerSetup>()->DestroyPlayer(true);
    ASSERT_TRUE(RunUntil([&] { return second.RemoteCopy() == nullptr; }));
    EXPECT_FALSE(first.Client().IsInRoom());
    EXPECT_EQ(first.manager->currentMode, Mode::NONE);
    EXPECT_TRUE(first.Client().IsConnected());
    EXPECT_NE(second.PlayerOwnedHere(), nullptr) << "the other player plays on";
}

/// Whether the layer is in the state or fading to it.
bool InOrFadingTo(const AnimationController& animator, int stateHash)
{
    return animator.GetCurrentStateInfo(0).fullPathHash == stateHash ||
           (animator.IsInTransition(0) && animator.GetNextStateInfo(0).fullPathHash == stateHash);
}

/// The hands and feet relative to the character, in its own frame.
std::array<Vec3, 4> LimbEnds(AnimationController& animator)
{
    std::array<Vec3, 4> ends;
    const HumanBodyBones bones[] = {HumanBodyBones::LeftHand, HumanBodyBones::RightHand,
                                    HumanBodyBones::LeftFoot, HumanBodyBones::RightFoot};
    for (size_t index = 0; index < ends.size(); ++index)
    {
        ends[index] =
            animator.Node().InverseTransformPoint(animator.GetBoneTransform(bones[index])->Position());
    }
    return ends;
}

TEST_F(TwoPlayers, ACopysJumpPoseStartsAsItsBodyRisesAndBlendsAsOnTheOwner)
{
    GameInstance& first = AddGame();
    GameInstance& second = AddGame();
    first.manager->StartGame(Mode::RANDOM);
    ASSERT_TRUE(RunUntil([&] { return first.PlayerOwnedHere() != nullptr; }));
    second.manager->StartGame(Mode::RANDOM);
    ASSERT_TRUE(RunUntil([&] { return second.RemoteCopy() != nullptr; }));
    GameObject* owner = first.PlayerOwnedHere();
    GameObject* copy = second.RemoteCopy();
    auto& ownerAnimator = *owner->GetComponent<AnimationController>();
    auto& copyAnimator = *copy->GetComponent<AnimationController>();
    RunFrames(90);

    // Standing still, the copy shows the pose its owner sees.
    float idleError = 0.0f;
    const std::array<Vec3, 4> ownerIdle = LimbEnds(ownerAnimator);
    const std::array<Vec3, 4> copyIdle = LimbEnds(copyAnimator);
    for (size_t index = 0; index < ownerIdle.size(); ++index)
    {
        idleError = std::max(idleError, Vec3::Distance(ownerIdle[index], copyIdle[index]));
    }
    EXPECT_LT(idleError, 0.03f);

    // A script's times are the game clock's: the press starts now and lasts a moment.
    InputScript::Step press;
    press.time = first.runner.GetScene().Clock().Time();
    press.actions.jump = true;
    InputScript::Step release;
    release.time = press.time + 0.1;
    const InputScript jump({press, release});
    const int jumpHash = AnimationController::StringToHash("Base Layer.Air.Jump");
    const float ownerGround = owner->Node().Position().y;
    const float copyGround = copy->Node().Position().y;
    first.runner.SetInput(jump);
    int ownerRise = -1, ownerPose = -1, copyRise = -1, copyPose = -1;
    std::vector<std::array<Vec3, 4>> ownerEnds, copyEnds;
    for (int frame = 0; frame < 90; ++frame)
    {
        Step();
        ownerEnds.push_back(LimbEnds(ownerAnimator));
        copyEnds.push_back(LimbEnds(copyAnimator));
        const auto mark = [frame](int& at, bool now) { at = at < 0 && now ? frame : at; };
        mark(ownerRise, owner->Node().Position().y > ownerGround + 0.02f);
        mark(copyRise, copy->Node().Position().y > copyGround + 0.02f);
        mark(ownerPose, InOrFadingTo(ownerAnimator, jumpHash));
        if (copyPose < 0 && InOrFadingTo(copyAnimator, jumpHash))
        {
            copyPose = frame;
            EXPECT_TRUE(copyAnimator.IsInTransition(0)) << "the copy fades into the jump";
        }
    }
    ASSERT_GE(ownerRise, 0);
    ASSERT_GE(copyRise, 0);
    ASSERT_GE(ownerPose, 0);
    ASSERT_GE(copyPose, 0);
    // The pose keeps to the body's timeline: it starts as far from the rise on the copy as on the owner.
    EXPECT_NEAR(copyPose - copyRise, ownerPose - ownerRise, 3) << "frames from the rise to the jump pose";
    // And frame for frame behind its body, the copy's limbs are where the owner's were.
    const int lag = copyRise - ownerRise;
    float largest = 0.0f;
    for (int frame = ownerRise; frame + lag < static_cast<int>(copyEnds.size()); ++frame)
    {
        for (size_t end = 0; end < 4; ++end)
        {
            largest = std::max(largest, Vec3::Distance(ownerEnds[frame][end], copyEnds[frame + lag][end]));
        }
    }
    // Records come 20 times a second, so the copy's fade into the jump starts up to one send late; applied on
    // arrival and cut to, it was 0.49 m off.
    EXPECT_LT(largest, 0.35f) << "the copy's hands and feet against the owner's, " << lag << " frames behind";
}

} // namespace
} // namespace hh::networktest
