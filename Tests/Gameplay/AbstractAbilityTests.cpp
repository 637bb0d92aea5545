/*
 * Checks the animation helpers of AbstractAbility directly, with no scheduler: whether a state has
 * finished playing, and cross-fading to a named state. AnimatedAbility sets up a character with a
 * controller and its asset and ticks once; each test then puts the controller into a known state
 * and calls the helper without another tick, so playback times stay exactly as set.
 */
#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// An ability that never wants to run: only its animation helpers are exercised.
class IdleAbility : public AbstractAbility
{
public:
    bool ReadyToRun() override { return false; }
    void OnStartAbility() override {}
    void UpdateAbility() override {}
};

/// An ability beside an animation controller playing the character's asset, after the first frame (when
/// the ability has taken the controller).
struct AnimatedAbility
{
    // Declared first because the character is created from it, and both components from the
    // character.
    hh::Scene scene;
    hh::GameObject& character = scene.CreateObject("Character");
    hh::AnimationController& animator = character.AddComponent<hh::AnimationController>();
    IdleAbility& ability = character.AddComponent<IdleAbility>();

    AnimatedAbility()
    {
        // The path starts at the source directory given by the build, so the test does not depend
        // on the working directory.
        animator.SetAsset(hh::AnimationAssetLoader::LoadShared(std::string(HANDHOLD_SOURCE_DIR) +
                                                               "/Assets/Animation/Character.json")
                              .asset);
        scene.Tick(1.0f / 60.0f);
    }
};

struct FinishCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const FinishCase& row, std::ostream* out) { *out << row.name; }
    const char* playing;
    // The whole part counts completed passes and the fraction is the position in the current one:
    // 1.97 is 0.97 into the second pass.
    float normalizedTime;
    bool crossFading;
    const char* asked;
    bool finished;
};

class HasFinishedAnimation : public testing::TestWithParam<FinishCase>
{
};

// The limit lies at 0.95 of a pass: 0.96 counts as finished and 0.94 does not. At 1.0 the fraction
// is back to 0, so the answer is no.
TEST_P(HasFinishedAnimation, LooksOnlyAtTheLastTwentiethOfTheCurrentPass)
{
    const FinishCase& test = GetParam();
    AnimatedAbility world;
    world.animator.Play(test.playing, 0, test.normalizedTime);
    if (test.crossFading)
    {
        // Must follow Play, so that the fade leads away from the state being asked about. Even at
        // 0.97 a state that is fading out does not count as finished.
        world.animator.CrossFadeInFixedTime("Grounded", 0.25f, 0);
    }

    EXPECT_EQ(world.ability.HasFinishedAnimation(test.asked), test.finished);
}

INSTANTIATE_TEST_SUITE_P(
    AbstractAbilityTests, HasFinishedAnimation,
    testing::Values(FinishCase{"InTheLastTwentieth", "Air.Falling", 0.96f, false, "Air.Falling", true},
                    FinishCase{"BeforeTheLastTwentieth", "Air.Falling", 0.94f, false, "Air.Falling", false},
                    // A whole number of passes has only just begun the next one.
                    FinishCase{"OnAWholePass", "Air.Falling", 1.0f, false, "Air.Falling", false},
                    FinishCase{"NearTheEndOfALaterLoop", "Air.Falling", 1.97f, false, "Air.Falling", true},
                    FinishCase{"DuringATransition", "Air.Falling", 0.97f, true, "Air.Falling", false},
                    FinishCase{"AnotherStatePlays", "Air.Jump", 0.97f, false, "Air.Falling", false}),
    [](const testing::TestParamInfo<FinishCase>& param) { return std::string(param.param.name); });

TEST(AbstractAbilityTests, SetAnimationStateCrossFadesToAStateOfTheBaseLayerAndSkipsAnUnknownOne)
{
    AnimatedAbility world;
    world.animator.Play("Grounded", 0);

    // The unknown name is tried first, while no transition is under way, so the check after it
    // shows that the call started none.
    world.ability.SetAnimationState("No Such State", 0.2f);
    EXPECT_FALSE(world.animator.IsInTransition(0));

    world.ability.SetAnimationState("Air.Falling", 0.2f);
    EXPECT_TRUE(world.animator.IsInTransition(0));
    EXPECT_TRUE(world.animator.GetNextStateInfo(0).IsName("Air.Falling"));
}

TEST(AbstractAbilityTests, WithoutAnAnimationControllerTheHelpersDoNothing)
{
    hh::Scene scene;
    IdleAbility& ability = scene.CreateObject("Character").AddComponent<IdleAbility>();
    // The first frame is when the ability looks for its controller; here it finds none, and both
    // helpers must cope with that.
    scene.Tick(1.0f / 60.0f);

    ability.SetAnimationState("Air.Falling", 0.2f);
    EXPECT_FALSE(ability.HasFinishedAnimation("Air.Falling"));
}

} // namespace
