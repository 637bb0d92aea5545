/*
 * Brings the character to a ledge or platform edge in a loaded park, feeds it input and runs
 * frames until it hangs again, then checks which block it holds and where. Each test loads its own
 * park and stops with the loader's error text if that fails.
 */
#include "Tests/Gameplay/ClimbMovePark.h"

#include <gtest/gtest.h>

using namespace hh;

// The park's drop blocks with the player template.
namespace
{

TEST(DropParkTests, DropFromTheDropLedgeHopsDownOntoTheWallBelow)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(5.0f, 3.0f, 48.0f));
    ASSERT_EQ(park.Held(), park.Block("Drop Ledge"));

    // The button is down for a single frame, so the hop must finish without it being held.
    park.inputs->DropInput(true);
    park.Run(ClimbMovePark::Frame);
    park.inputs->DropInput(false);
    park.Run(1.0f);

    ASSERT_TRUE(park.IsHanging());
    EXPECT_EQ(park.Held(), park.Block("Drop Ledge Below"));
    EXPECT_NEAR(park.Position().y, 2.3f - 1.9f, 0.03f);
}

TEST(DropParkTests, WalkingToTheEdgeOfTheDropPlatformLowersTheCharacterIntoTheHangBelowIt)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    // On the platform (top 3 m, south face at z = 54), facing its south edge.
    park.Place({0.0f, 3.05f, 55.5f}, 180.0f);
    park.Run(0.5f);
    ASSERT_TRUE(park.mover->IsGrounded());

    park.inputs->MoveInput({0.0f, -1.0f});
    ASSERT_TRUE(park.RunUntil([&] { return park.scheduler->CurrentAbility.Get() == park.drop; }, 2.0f));
    // Centring the stick once the drop has begun leaves the rest of the move to run without input.
    park.inputs->MoveInput({0.0f, 0.0f});
    ASSERT_TRUE(park.RunUntil([&] { return park.IsHanging(); }, 4.0f));
    park.Run(0.5f);

    ASSERT_TRUE(park.IsHanging());
    EXPECT_EQ(park.Held(), park.Block("Drop Platform"));
    // It walked out facing south at 180 degrees and must end turned round towards the face, at
    // height 3.0 - 1.9 = 1.1 and 0.4 m outside it, at z 53.6.
    EXPECT_NEAR(park.Yaw(), 0.0f, 1.0f);
    EXPECT_NEAR(park.Position().y, 3.0f - 1.9f, 0.03f);
    EXPECT_NEAR(park.Position().z, 54.0f - 0.4f, 0.03f);
}

} // namespace
