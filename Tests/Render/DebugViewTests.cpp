/*
 * Checks the text and order of a debug view's overlay lines, before and after a character tagged
 * Player exists. Both calls use one scene, so the second also shows that supplied lines remain
 * listed after being read once.
 */
#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Render/DebugView.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/DebugOverlay.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hh
{
namespace
{

std::vector<std::string> Texts(const std::vector<UiLabel>& labels)
{
    std::vector<std::string> texts;
    for (const UiLabel& label : labels)
    {
        texts.push_back(label.text);
    }
    return texts;
}

TEST(DebugView, OverlayListsFrameTimeThenSuppliedLinesThenTheWatchedCharactersParameters)
{
    Scene scene;
    const DebugView view;
    DebugOverlay::Of(scene).AddLine("Ability: ClimbAbility");
    DebugOverlay::Of(scene).AddLine("Climbing: ClimbIdleState");
    EXPECT_EQ(Texts(view.OverlayLines(scene, 0.02f)),
              (std::vector<std::string>{"Frame 20.0 ms (50 fps)", "Ability: ClimbAbility",
                                        "Climbing: ClimbIdleState"}))
        << "no character tagged Player yet";

    const AnimationAssetLoadResult loaded = AnimationAssetLoader::LoadShared(
        std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Animation/Character.json");
    ASSERT_TRUE(loaded.IsOk());
    GameObject& player = scene.CreateObject("Player");
    player.SetTag("Player");
    // The controller sits on a child of the tagged object, so the view must look below that object
    // to find it.
    auto& animator = scene.CreateObject("Model", &player).AddComponent<AnimationController>();
    animator.SetAsset(loaded.asset);
    animator.SetFloat("HangWeight", 0.75f);
    animator.SetFloat("Horizontal", -1.0f);
    // A step of 1/60 s is 16.67 ms, shown as 16.7. Vertical is not set here yet is expected as
    // 0.00, so parameters are listed even when nothing has written them.
    EXPECT_EQ(Texts(view.OverlayLines(scene, 1.0f / 60.0f)),
              (std::vector<std::string>{"Frame 16.7 ms (60 fps)", "Ability: ClimbAbility",
                                        "Climbing: ClimbIdleState", "HangWeight 0.75", "Horizontal -1.00",
                                        "Vertical 0.00"}));
}

} // namespace
} // namespace hh
