/*
 * Hangs the player in the loaded park below a ledge near a corner, holds the stick east until the
 * corner state begins, then checks which block is held and which way the character faces once the
 * turn has settled.
 */
#include "Tests/Gameplay/ClimbMovePark.h"

#include <gtest/gtest.h>

using namespace hh;

// The park's corner blocks with the player template.
namespace
{

constexpr float RowE = 48.0f;

TEST(CornerParkTests, ShimmyingOffTheEastEndOfTheCornerBlockTurnsOntoItsEastFace)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(-7.6f, 3.0f, RowE));
    ASSERT_EQ(park.Held(), park.Block("Corner Block"));

    park.inputs->MoveInput({1.0f, 0.0f});
    ASSERT_TRUE(park.RunUntil(
        [&] { return park.climb->_context.CurrentClimbState == &park.climb->_context.CornerOut; }, 3.0f));
    // The stick is let go as soon as the turn has begun, so that the character does not shimmy on
    // along the new face during the second that follows.
    park.inputs->MoveInput({0.0f, 0.0f});
    park.Run(1.0f);

    ASSERT_TRUE(park.IsHanging());
    EXPECT_EQ(park.Held(), park.Block("Corner Block"));
    EXPECT_NEAR(park.Yaw(), 270.0f, 1.0f);
    // The block ends at x -7 and the hanging pose keeps 0.4 m off the face, which gives x -6.6.
    EXPECT_NEAR(park.Position().x, -7.0f + 0.4f, 0.03f);
}

TEST(CornerParkTests, PushingEastIntoTheInsideCornerTurnsOntoTheCrossingWall)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(-2.0f, 3.0f, RowE));
    ASSERT_EQ(park.Held(), park.Block("Inside Corner Wall"));

    park.inputs->MoveInput({1.0f, 0.0f});
    ASSERT_TRUE(park.RunUntil(
        [&] { return park.climb->_context.CurrentClimbState == &park.climb->_context.CornerIn; }, 2.0f));
    park.inputs->MoveInput({0.0f, 0.0f});
    park.Run(1.0f);

    ASSERT_TRUE(park.IsHanging());
    EXPECT_EQ(park.Held(), park.Block("Inside Corner Crossing"));
    EXPECT_NEAR(park.Yaw(), 60.0f, 1.0f);
}

} // namespace
