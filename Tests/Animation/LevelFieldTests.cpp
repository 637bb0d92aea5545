/*
 * Loads levels given as JSON text, with the animation components registered, and checks how the
 * controller's fields are read. The first test needs a clean load that yields an asset and the
 * root motion flag. The table runs broken fields through a parameterised suite, where a row names
 * the component, the error's path and its message.
 */
#include "Engine/Animation/AnimationComponents.h"
#include "Engine/Animation/AnimationController.h"
#include "Tests/Support/CaseNames.h"
#include "Tests/Support/LevelText.h"

#include <gtest/gtest.h>
#include <string>

namespace hh
{
namespace
{

/// Level text loaded with the animation components registered.
using EngineComponentTest = test::LevelTextTest<RegisterAnimationComponents>;

TEST_F(EngineComponentTest, TheAnimationControllerLoadsItsAssetFromBesideTheFile)
{
    // Gives the text a place in Assets/Levels, so "../Animation/Character.json" leads to
    // Assets/Animation.
    const std::string level = std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Test.json";
    const LoadResult result = Load(R"({"objects": [{"name": "Player", "components": [
            {"type": "AnimationController", "asset": "../Animation/Character.json", "applyRootMotion": true}]}]})",
                                   level);

    // Stops the test on a failed load, since the found object is dereferenced unchecked below.
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const auto* animator = scene.Find("Player")->GetComponent<AnimationController>();
    ASSERT_NE(animator->Asset(), nullptr);
    EXPECT_TRUE(animator->IsApplyingRootMotion());
}

// The physics components' rows of this table are with the physics tests.
const test::FieldErrorCase EngineFieldCases[] = {
    {"MissingAnimationAsset", R"({"type": "AnimationController", "asset": "Nope.json"})",
     "/objects/0/components/0/asset", "cannot use the animation asset"},
};

using EngineFieldError = test::FieldErrorTest<RegisterAnimationComponents>;

TEST_P(EngineFieldError, GivesOneClearError)
{
    ExpectOneClearError(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, EngineFieldError, testing::ValuesIn(EngineFieldCases), test::CaseName());

} // namespace
} // namespace hh
