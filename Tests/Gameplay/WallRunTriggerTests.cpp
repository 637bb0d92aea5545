#include "Engine/Render/Palette.h"
#include "Tests/Gameplay/MarkerDebugView.h"
#include "Tests/Gameplay/WallsScene.h"

#include <gtest/gtest.h>

using namespace hh;

namespace
{

TEST(WallRunTriggerTests, TheDebugViewShowsTheWallNormalAndTheRunDirectionInTheWallRunColour)
{
    WallsScene world;
    auto& view =
        world.scene.AddSystem<MarkerDebugView>(world.scene, hh::Palette().ColorOf(hh::Surface::WallRun));
    const CourseFrame turned{{1.0f, 0.0f, 2.0f}, -25.0f};
    const WallRunTrigger& marker = world.AddWallRunMarker(turned, -0.5f, -1, 0.0f, 8.0f, 0.0f, false);
    world.Step();

    ASSERT_EQ(view.lines.size(), 2u);
    const hh::SceneNode& contact = *marker.WallContact();
    for (const hh::DebugRecord& line : view.lines)
    {
        EXPECT_EQ(line.from, contact.Position());
    }
    EXPECT_GT(hh::Vec3::Dot((view.lines[0].to - view.lines[0].from).Normalized(), contact.Forward()),
              0.9999f);
    EXPECT_GT(hh::Vec3::Dot((view.lines[1].to - view.lines[1].from).Normalized(), marker.WallMoveDirection()),
              0.9999f);
    EXPECT_GT(hh::Vec3::Dot(marker.WallMoveDirection(), turned.Direction({0.0f, 0.0f, 1.0f})), 0.9999f);
}

TEST(WallRunTriggerTests, AMarkerWhoseNodesAreGoneIsNotRunAlong)
{
    WallsScene world;
    world.AddGround();
    WallRunTrigger& marker = world.AddWallRunMarker({}, -0.5f, -1, 0.0f, 8.0f, 0.0f, false);
    world.AddPlayer({5.0f, 0.05f, -5.0f}, 0.0f);
    world.scene.Destroy(*marker.wallContact);
    world.Step();

    // With the contact in place this pose and rise would be accepted, so its loss alone decides.
    world.PlaceInAir({0.0f, 1.0f, 4.0f}, 0.0f, {0.0f, 3.0f, 0.0f});
    EXPECT_FALSE(world.wallRun->ReadyToRun());
}

} // namespace
