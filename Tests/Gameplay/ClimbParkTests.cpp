/*
 * Runs the player through the ledge-climbing blocks of the loaded park and checks where it ends
 * up. Constructing a ParkWorld places the player at a start point and lets it settle; the tests
 * that need a hang then call JumpAndHang before reading position or sending further input. Input
 * set through inputs stays held across Run until it is changed.
 */
#include "Engine/Animation/AnimationController.h"
#include "Tests/Gameplay/ClimbMovePark.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// The park's ledge-climbing section with the player template: each block does what it is there for.
namespace
{

/// The park with its player moved to the given place, facing north (+Z).
struct ParkWorld : ClimbMovePark
{
    explicit ParkWorld(const hh::Vec3& start)
    {
        // Returning here leaves the failure to be reported by the test's own assertions, since a
        // constructor has no result to give.
        if (player == nullptr)
        {
            return;
        }
        mover->SetPosition(start);
        Run(0.5f);
    }

    float HangWeight() const
    {
        return player->GetComponent<hh::AnimationController>()->GetFloat("HangWeight");
    }
};

TEST(ClimbParkTests, TheParkLoadsWithItsClimbingBlocks)
{
    ParkWorld park({0.0f, 0.0f, -15.0f});
    ASSERT_TRUE(park.result.Ok()) << park.result.ErrorText();
    for (const char* name : {"Jump Wall", "Long Ledge", "Grab Point Ledge", "Low Ceiling Wall",
                             "Free Hang Shelf", "Moving Ledge", "Ignored Ledge"})
    {
        EXPECT_NE(park.scene.Find(std::string("Ledge Climbing/") + name), nullptr) << name;
    }
}

TEST(ClimbParkTests, TheJumpWallIsHungBracedAndClimbedOnto)
{
    ParkWorld park({-9.5f, 0.0f, 15.5f});
    ASSERT_TRUE(park.result.Ok()) << park.result.ErrorText();
    ASSERT_TRUE(park.JumpAndHang());
    // The top is at 3.0 and the hang lies 1.9 below it, hence 1.1.
    EXPECT_NEAR(park.Position().y, 1.1f, 0.01f);
    EXPECT_NEAR(park.Position().z, 15.6f, 0.01f);
    EXPECT_NEAR(park.HangWeight(), 0.0f, 0.02f);

    park.inputs->JumpInput(true);
    park.Run(0.2f);
    park.inputs->JumpInput(false);
    EXPECT_TRUE(park.RunUntil([&] { return !park.IsClimbing(); }, 3.0f));
    park.Run(0.5f);
    EXPECT_NEAR(park.Position().y, 3.0f, 0.05f);
    EXPECT_GT(park.Position().z, 16.3f);
}

TEST(ClimbParkTests, UnderTheLowCeilingTheCharacterStaysHanging)
{
    ParkWorld park({-9.5f, 0.0f, 25.5f});
    ASSERT_TRUE(park.JumpAndHang());
    park.inputs->JumpInput(true);
    park.Run(1.0f);
    EXPECT_TRUE(park.IsClimbing());
    EXPECT_NEAR(park.Position().y, 1.1f, 0.01f);
}

TEST(ClimbParkTests, TheShelfIsAFreeHang)
{
    ParkWorld park({-2.0f, 0.0f, 25.5f});
    ASSERT_TRUE(park.JumpAndHang());
    EXPECT_NEAR(park.HangWeight(), 1.0f, 0.02f);
}

TEST(ClimbParkTests, TheGrabPointLedgeHoldsTheHandsAtItsGrabPoints)
{
    ParkWorld park({5.6f, 0.0f, 15.5f});
    ASSERT_TRUE(park.JumpAndHang());
    // The nearest authored point to where the hands met the edge.
    const float x = park.Position().x;
    // Measures the distance to the nearest half metre: x = 5.505 rounds 5.005 to 5 and leaves
    // 0.005, which passes, while 5.52 leaves 0.02 and fails.
    EXPECT_NEAR(x - std::round(x - 0.5f) - 0.5f, 0.0f, 0.01f) << x;
}

TEST(ClimbParkTests, TheLongLedgeEndsInFreeAirWhereTheShimmyStops)
{
    ParkWorld park({0.0f, 0.0f, 15.5f});
    ASSERT_TRUE(park.JumpAndHang());
    park.inputs->MoveInput({1.0f, 0.0f});
    park.Run(6.0f);
    EXPECT_TRUE(park.IsClimbing());
    // At roughly 0.6 m/s six seconds would cover about 3.6 m, so staying under 2.0 shows a stop,
    // not a lack of time.
    EXPECT_GT(park.Position().x, 1.6f);
    EXPECT_LT(park.Position().x, 2.0f);
}

TEST(ClimbParkTests, TheMovingLedgeCarriesTheHangingCharacterEast)
{
    ParkWorld park({5.5f, 0.0f, 25.5f});
    ASSERT_TRUE(park.JumpAndHang());
    const float start = park.Position().x;
    park.Run(2.0f);
    EXPECT_TRUE(park.IsClimbing());
    // No stick is pushed, so the displacement comes from the ledge.
    EXPECT_GT(park.Position().x, start + 0.5f);
}

TEST(ClimbParkTests, TheIgnoredLedgeIsOnlyJumpedAt)
{
    ParkWorld park({-9.5f, 0.0f, 33.5f});
    // Jump is held directly because JumpAndHang fails the test when nothing is grabbed, which is
    // the expected outcome here.
    park.inputs->JumpInput(true);
    EXPECT_FALSE(park.RunUntil([&] { return park.IsClimbing(); }, 1.5f));
}

} // namespace
