#include "Tests/Gameplay/ClimbScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

/// A character standing 0.5 m in front of a wall whose ledge is at jumping height (3 m), facing it.
struct WallScene : ClimbScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Face = 1.0f;

    explicit WallScene(float frameLength = Frame)
    {
        frame = frameLength;
        AddGround();
        AddWall("Wall", 0.0f, Face, Top, 6.0f);
        AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        Run(0.5f);
    }

    /// Holds Jump until the climb ability has taken over (or a second has passed), then lets go.
    bool JumpAndGrab()
    {
        Hold({0.0f, 0.0f}, true);
        const bool grabbed = RunUntil([this] { return IsClimbing(); }, 1.0f);
        Hold({0.0f, 0.0f});
        return grabbed;
    }
};

TEST(ClimbHangTests, JumpingAtAWallGrabsItsLedgeAndHangsBracedBelowTheEdge)
{
    WallScene world;
    ASSERT_TRUE(world.JumpAndGrab());
    world.Run(1.0f);

    ASSERT_TRUE(world.IsHanging());
    const hh::Vec3 position = world.Position();
    EXPECT_NEAR(position.y, WallScene::Top - ClimbScene::HangHeightBelowTop, 0.02f);
    EXPECT_NEAR(position.z, WallScene::Face - ClimbScene::HangDistanceFromFace, 0.02f);
    EXPECT_NEAR(world.Parameter("HangWeight"), 0.0f, 0.02f);
}

} // namespace
