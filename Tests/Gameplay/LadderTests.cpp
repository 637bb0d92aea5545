/*
 * Checks what a ladder draws for debugging and that an incomplete one is left out of use. Each
 * test adds a ladder to a WallsScene and steps it once before looking, either at the lines
 * gathered by a MarkerDebugView made with the ladder colour or at the scene's own debug store.
 */
#include "Engine/Render/Palette.h"
#include "Tests/Gameplay/MarkerDebugView.h"
#include "Tests/Gameplay/WallsScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

TEST(LadderTests, TheDebugViewShowsTheClimbingFrameAndBothLimitsInTheLadderColour)
{
    WallsScene world;
    auto& view =
        world.scene.AddSystem<MarkerDebugView>(world.scene, hh::Palette().ColorOf(hh::Surface::Ladder));
    const CourseFrame turned{{1.0f, 0.0f, 2.0f}, 40.0f};
    Ladder& ladder = world.AddLadder(turned, 0.0f, 0.9f, 0.5f, 4.0f, 3.5f, false);
    world.Step();

    ASSERT_EQ(view.lines.size(), 3u);
    EXPECT_EQ(view.lines[0].from, ladder.ClimbPosition());
    const hh::Vec3 forward = (view.lines[0].to - view.lines[0].from).Normalized();
    EXPECT_GT(hh::Vec3::Dot(forward, ladder.ClimbForward()), 0.9999f);
    // The lines come in a fixed order: the climbing frame, the limit at 3.5, then the one at 0.5.
    EXPECT_NEAR(view.lines[1].from.y, 3.5f, 1e-5f);
    EXPECT_NEAR(view.lines[2].from.y, 0.5f, 1e-5f);
    // The bars lie across the ladder, level.
    const hh::Vec3 bar = view.lines[1].to - view.lines[1].from;
    EXPECT_NEAR(hh::Vec3::Dot(bar, ladder.ClimbForward()), 0.0f, 1e-5f);
    EXPECT_NEAR(bar.y, 0.0f, 1e-6f);
}

TEST(LadderTests, NothingIsDrawnWhileNoDebugViewShows)
{
    WallsScene world;
    world.AddLadder({}, 0.0f, 0.9f, 0.5f, 4.0f, 3.5f, false);
    world.Step();
    EXPECT_EQ(world.scene.Debug().Size(), 0u);
}

TEST(LadderTests, ALadderMissingANodeIsNeitherDrawnNorGrabbed)
{
    WallsScene world;
    world.AddGround();
    auto& view =
        world.scene.AddSystem<MarkerDebugView>(world.scene, hh::Palette().ColorOf(hh::Surface::Ladder));
    Ladder& ladder = world.AddLadder({}, 0.0f, 0.9f, 0.0f, 4.0f, 3.5f, false);
    world.scene.Destroy(*ladder.topLimit);
    world.AddPlayer({0.0f, 0.05f, 0.3f}, 0.0f);
    world.Step();

    // A view is present here, so the empty list is due to the missing node and not, as in the test
    // above, to the lack of a view.
    EXPECT_TRUE(view.lines.empty());
    EXPECT_FALSE(ladder.IsComplete());
    world.PlaceInAir({0.0f, 0.5f, 0.3f}, 0.0f, {0.0f, 2.0f, 0.0f});
    EXPECT_FALSE(world.ladderAbility->ReadyToRun());
}

} // namespace
