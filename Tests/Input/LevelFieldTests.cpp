/*
 * Loads a level from JSON text and checks that two PlayerInput fields, matched by name, reach the
 * component's getters.
 */
#include "Engine/Input/InputComponents.h"
#include "Engine/Input/PlayerInput.h"
#include "Tests/Support/LevelText.h"

#include <gtest/gtest.h>

namespace hh
{
namespace
{

/// Level text loaded with the input components registered.
using EngineComponentTest = test::LevelTextTest<RegisterInputComponents>;

TEST_F(EngineComponentTest, PlayerInputTakesItsFieldsByName)
{
    const LoadResult result = Load(R"({"objects": [{"name": "Player", "components": [
            {"type": "PlayerInput", "autoSwitchControls": false, "controlScheme": "Touch"}]}]})");

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    // Find would have no player to return after a failed load, so the assertion above stops the
    // test before this chain of calls.
    const auto* input = scene.Find("Player")->GetComponent<PlayerInput>();
    EXPECT_FALSE(input->IsAutoSwitchingControls());
    EXPECT_EQ(input->ControlScheme(), InputDevice::Touch);
}

} // namespace
} // namespace hh
