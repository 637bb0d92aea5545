/*
 * Puts the player into the loaded park scene and checks that each hop or jump block gives the
 * result it was laid out for. A test builds its own park, hangs the character from one block,
 * sends a single jump with a stick direction and lets time run. It then asks which named block is
 * held, or whether the climb has ended. The asserts on loading and hanging come first, since the
 * later checks mean nothing without them.
 */
#include "Tests/Gameplay/ClimbMovePark.h"

#include <gtest/gtest.h>

using namespace hh;

// The park's hop and jump blocks with the player template: each does what it is there for.
namespace
{

// Depth (z) of the wall faces the tests hang from; the ledge behind faces back from 39.6, which
// leaves a gap of 2.4 m.
constexpr float RowD = 42.0f;
constexpr float BackLedgeFace = 39.6f;

TEST(ClimbJumpParkTests, FromTheUpperStepAJumpDownAndAcrossLandsOnTheMiddleLedge)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    // West of the step's middle, so that the east wall is out of hop range.
    ASSERT_TRUE(park.HangBelow(-8.8f, 3.6f, RowD));
    // Confirms the starting block, because a grab on a neighbour could make the final check pass
    // without any hop.
    ASSERT_EQ(park.Held(), park.Block("Hop Upper"));

    // Straight down would be a jump backwards while braced; down and to the side hops.
    park.PressJump({0.6f, -0.8f});
    park.Run(1.0f);

    ASSERT_TRUE(park.IsHanging());
    EXPECT_EQ(park.Held(), park.Block("Hop Middle"));
    EXPECT_NEAR(park.Position().y, 3.0f - 1.9f, 0.03f);
}

TEST(ClimbJumpParkTests, FromTheEastWallAJumpWestCrossesTheGapToTheSteppedWall)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(-5.5f, 3.0f, RowD));
    ASSERT_EQ(park.Held(), park.Block("Hop East"));

    park.PressJump({-1.0f, 0.0f});
    park.Run(1.0f);

    ASSERT_TRUE(park.IsHanging());
    // From x = -5.5 this asks for at least 1.1 m of travel west. Which of the three stepped blocks
    // is caught is left open.
    EXPECT_LT(park.Position().x, -6.6f);
    const hh::Collider* held = park.Held();
    EXPECT_TRUE(held == park.Block("Hop Middle") || held == park.Block("Hop Upper") ||
                held == park.Block("Hop Lower"));
}

TEST(ClimbJumpParkTests, FromTheMiddleOfTheJumpBackWallAJumpBackReachesTheLedgeBehind)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(0.0f, 3.0f, RowD));
    ASSERT_EQ(park.Held(), park.Block("Jump Back Wall"));

    park.PressJump({0.1f, -1.0f});
    park.Run(1.5f);

    ASSERT_TRUE(park.IsHanging());
    EXPECT_EQ(park.Held(), park.Block("Back Ledge"));
    EXPECT_NEAR(park.Position().z, BackLedgeFace + 0.4f, 0.03f);
    EXPECT_NEAR(park.Yaw(), 180.0f, 1.0f);
}

TEST(ClimbJumpParkTests, NearTheEndOfTheJumpBackWallAJumpBackThrowsTheCharacterOffIt)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(-3.5f, 3.0f, RowD));

    park.PressJump({0.1f, -1.0f});
    ASSERT_TRUE(park.RunUntil([&] { return !park.IsClimbing(); }, 2.0f));
    park.Run(1.0f);

    EXPECT_FALSE(park.IsClimbing());
    // The limit is z = 39.0, past the plane of the back ledge's face at 39.6, so a character that
    // stopped at that depth would fail here.
    EXPECT_LT(park.Position().z, RowD - 3.0f);
    EXPECT_NEAR(park.Position().y, 0.0f, 0.1f);
}

TEST(ClimbJumpParkTests, AtTheEastEndOfTheFreeJumpLedgeAJumpEastHopsOffIntoTheAir)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    ASSERT_TRUE(park.HangBelow(7.9f, 3.0f, RowD));
    ASSERT_EQ(park.Held(), park.Block("Free Jump Ledge"));
    const float startX = park.Position().x;

    park.PressJump({1.0f, 0.0f});
    ASSERT_TRUE(park.RunUntil([&] { return !park.IsClimbing(); }, 1.0f));

    EXPECT_EQ(park.climb->LedgeBlocked(), park.Block("Free Jump Ledge"));
    EXPECT_GT(park.Position().x, startX + 1.0f);
}

} // namespace
