#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/CharacterScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// Yaw of the horizontal direction of a velocity, in degrees (0 along +Z, 90 along +X).
float HeadingOf(const hh::Vec3& velocity)
{
    return std::atan2(velocity.x, velocity.z) * hh::MathUtil::RadToDeg;
}

/// A character standing on flat ground, settled; it notes the vertical velocity the motor has at every
/// take-off (the moment the air ability has started with a jump).
struct JumpScene : CharacterScene
{
    std::vector<float> takeOffSpeeds;

    explicit JumpScene(float frameLength = Frame, CharacterOptions options = {})
    {
        frame = frameLength;
        AddGround();
        options.position.y = 0.05f;
        AddCharacter(options);
        Run(0.5f);
        scheduler->OnAbilityStarted.Add(this, 1,
                                        [this](AbstractAbility& started)
                                        {
                                            if (&started == air && mover->GetVelocity().y > 0.0f)
                                            {
                                                takeOffSpeeds.push_back(mover->GetVelocity().y);
                                            }
                                        });
    }

    /// Holds Jump until the character has left the ground, then lets go.
    void JumpOnce()
    {
        Hold({0.0f, 0.0f}, true);
        RunUntil([this] { return !mover->IsGrounded(); }, 1.0f);
        Hold({0.0f, 0.0f});
    }

    bool BackOnItsFeet() const { return IsCurrent(locomotion); }
};

class JumpApex : public testing::TestWithParam<float>
{
};

TEST_P(JumpApex, AJumpLaunchesAtSixMetresPerSecondAndPeaksAtTheJumpHeightAtEveryFrameRate)
{
    const float frame = GetParam();
    JumpScene world(frame);
    const float takeOffHeight = world.Position().y;
    float apex = takeOffHeight;

    world.JumpOnce();
    world.RunUntil(
        [&]
        {
            apex = std::max(apex, world.Position().y);
            return world.BackOnItsFeet();
        },
        3.0f);

    ASSERT_EQ(world.takeOffSpeeds.size(), 1u);
    EXPECT_FLOAT_EQ(world.takeOffSpeeds[0], 6.0f);
    const float rise = apex - takeOffHeight;
    EXPECT_NEAR(rise, world.air->jumpHeight, 0.02f * world.air->jumpHeight);
}

INSTANTIATE_TEST_SUITE_P(AirControlTests, JumpApex,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 90.0f, 1.0f / 120.0f),
                         hh::test::FrameTimeName);

TEST(AirControlTests, ASoftLandingIsAnnouncedOnceAndWalkingTakesOver)
{
    JumpScene world;

    world.JumpOnce();
    ASSERT_TRUE(world.RunUntil([&] { return world.BackOnItsFeet(); }, 3.0f));
    world.Run(1.0f);

    EXPECT_EQ(world.landings->count, 1);
    EXPECT_FALSE(world.mover->IsUsingRootMotion());
}

TEST(AirControlTests, HoldingJumpJumpsAgainOnEveryLanding)
{
    JumpScene world;
    world.Hold({0.0f, 0.0f}, true);

    ASSERT_TRUE(world.RunUntil([&] { return world.takeOffSpeeds.size() == 3; }, 5.0f));
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.BackOnItsFeet(); }, 3.0f));

    EXPECT_EQ(world.landings->count, 3);
    for (const float speed : world.takeOffSpeeds)
    {
        EXPECT_FLOAT_EQ(speed, 6.0f);
    }
}

TEST(AirControlTests, InTheAirTheStickBendsTheFlightOverAboutTheAirControlTime)
{
    // A 20 m high platform whose edge the character walks off along +Z: over a second of flight.
    CharacterScene world;
    world.AddGround();
    world.AddBox("Platform", {0.0f, 20.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
    world.AddCharacter({.position = {0.0f, 20.05f, 0.0f}});
    world.Hold({0.0f, 1.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.air); }, 3.0f));

    world.Hold({1.0f, 0.0f});
    world.Run(0.1f);
    const float earlyHeading = HeadingOf(world.controller->Velocity());
    world.Run(world.air->airControl - 0.1f);
    const float headingAtAirControl = HeadingOf(world.controller->Velocity());
    world.Run(0.5f);
    const float lateHeading = HeadingOf(world.controller->Velocity());

    ASSERT_TRUE(world.IsCurrent(world.air));
    // Critically damped over 0.5 s: about 4 degrees after 0.1 s, 56 after 0.5 s, 84 after 1 s.
    EXPECT_LT(earlyHeading, 10.0f);
    EXPECT_GT(headingAtAirControl, 45.0f);
    EXPECT_LT(headingAtAirControl, 65.0f);
    EXPECT_GT(lateHeading, 78.0f);
    // The character turns with its flight.
    EXPECT_GT(world.Yaw(), 60.0f);
    EXPECT_LT(world.Yaw(), 90.5f);
}

/// Where a character comes to rest on flat ground whose top is at height 0.
float RestHeightOnFlatGround()
{
    JumpScene world;
    return world.Position().y;
}

/// A character released from rest in the air (as a climb lets go), so that the air ability starts at the
/// height it falls from; it falls onto flat ground.
struct ReleaseScene : CharacterScene
{
    explicit ReleaseScene(float fallHeight, CharacterOptions options = {})
    {
        AddGround();
        options.position.y = RestHeightOnFlatGround() + fallHeight;
        AddCharacter(options);
        mover->DisableGravity();
        Run(0.25f);
    }

    void Release() { mover->EnableGravity(); }
};

struct FallCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const FallCase& row, std::ostream* out) { *out << row.name; }
    float fallHeight;
    int damageCalls;
    int hitPointsLeft;
    float heightForKillOnLand = 7.0f;
};

class FallDamage : public testing::TestWithParam<FallCase>
{
};

TEST_P(FallDamage, GrowsFromZeroAtThreeMetresToTwoHundredAtSeven)
{
    const FallCase& test = GetParam();
    CharacterOptions options;
    options.withHealth = true;
    // A millimetre more than the table's height: the capsule comes to rest only as exactly as its sweeps.
    ReleaseScene world(test.fallHeight + 0.001f, options);
    world.health->MaxHealthPoints = 1000;
    world.health->RestoreFullHealth();
    world.air->heightForKillOnLand = test.heightForKillOnLand;
    int damageCalls = 0;
    world.health->OnHealthChanged.Add(&world, 1, [&] { ++damageCalls; });
    ASSERT_TRUE(world.IsCurrent(world.air));

    world.Release();
    world.RunUntil([&] { return world.mover->IsGrounded(); }, 3.0f);
    world.Run(0.25f);

    EXPECT_EQ(damageCalls, test.damageCalls);
    EXPECT_EQ(world.health->CurrentHP(), test.hitPointsLeft);
    EXPECT_EQ(world.landings->count, 1);
}

INSTANTIATE_TEST_SUITE_P(AirControlTests, FallDamage,
                         testing::Values(FallCase{"JustBelowThreeMetresLandsSoftly", 2.99f, 0, 1000},
                                         FallCase{"ThreeMetresLandHardWithoutDamage", 3.0f, 1, 1000},
                                         FallCase{"FiveMetresCostAHundredPoints", 5.0f, 1, 900},
                                         FallCase{"SevenMetresCostTwoHundredPoints", 7.0f, 1, 800},
                                         FallCase{"AKillHeightNotAboveTheHardLandingCostsTwoHundredPoints",
                                                  3.5f, 1, 800, 3.0f}),
                         [](const testing::TestParamInfo<FallCase>& param)
                         { return std::string(param.param.name); });

class WalkingOffATower : public testing::TestWithParam<float>
{
};

/// Walking or running off a tower's edge: the fall counts from the top the character stood on, so the
/// damage table holds as for a drop from rest, whatever the frame rate.
TEST_P(WalkingOffATower, CostsWhatADropOfItsHeightCosts)
{
    struct TowerCase
    {
        float height;
        int hitPointsLeft;
    };
    // Heights off whole metres too: their damage must not lose a point to rounding.
    for (const TowerCase& test : {TowerCase{3.0f, 1000}, TowerCase{3.2f, 990}, TowerCase{3.4f, 980},
                                  TowerCase{4.6f, 920}, TowerCase{5.0f, 900}, TowerCase{7.0f, 800}})
    {
        for (const float stick : {0.5f, 1.0f})
        {
            CharacterScene world;
            world.frame = GetParam();
            world.AddGround();
            world.AddBox("Tower", {0.0f, test.height, 0.0f}, {3.0f, test.height, 3.0f});
            world.AddCharacter({.position = {0.0f, test.height + 0.05f, 0.0f},
                                .withHealth = true,
                                .movementByKey = MovementStyle::HoldToSprint});
            world.health->MaxHealthPoints = 1000;
            world.Run(0.5f);
            world.health->RestoreFullHealth();
            int damageCalls = 0;
            world.health->OnHealthChanged.Add(&world, 1, [&] { ++damageCalls; });

            world.Hold({0.0f, stick});
            world.Run(6.0f);

            const std::string what = std::to_string(test.height) + " m at stick " + std::to_string(stick);
            EXPECT_EQ(damageCalls, 1) << what << ": one hard landing";
            EXPECT_EQ(world.health->CurrentHP(), test.hitPointsLeft) << what;
            EXPECT_LT(world.Position().y, 0.1f) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AirControlTests, WalkingOffATower,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

class HardLanding : public testing::TestWithParam<float>
{
};

TEST_P(HardLanding, StopsTheCharacterWhereItLands)
{
    CharacterScene world;
    world.frame = GetParam();
    world.AddGround();
    world.AddBox("Tower", {0.0f, 5.0f, 0.0f}, {3.0f, 5.0f, 3.0f});
    world.AddCharacter({.position = {0.0f, 5.05f, 0.0f},
                        .withHealth = true,
                        .withAnimator = true,
                        .movementByKey = MovementStyle::HoldToSprint});
    world.health->MaxHealthPoints = 1000;
    world.Run(0.5f);
    world.health->RestoreFullHealth();

    // Run off the edge and let go of the stick as the hard landing starts; its animation rolls the
    // character on by 0.6 m, and then it stands.
    world.Hold({0.0f, 1.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.mover->IsUsingRootMotion(); }, 4.0f));
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 5.0f));
    const hh::Vec3 landed = world.Position();
    world.Run(1.0f);

    const hh::Vec3 moved = world.Position() - landed;
    EXPECT_LT(hh::Vec3(moved.x, 0.0f, moved.z).Length(), 0.05f);
}

// A stalling phone's 0.25 s frames carry the animation past the landing's end in one frame.
INSTANTIATE_TEST_SUITE_P(AirControlTests, HardLanding,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.25f),
                         hh::test::FrameTimeName);

TEST(AirControlTests, AHardLandingPlaysUnderRootMotionAnnouncesItselfOnceAndHandsBackToWalking)
{
    CharacterOptions options;
    options.withHealth = true;
    options.withAnimator = true;
    ReleaseScene world(4.001f, options);
    ASSERT_TRUE(world.IsCurrent(world.air));

    world.Release();
    ASSERT_TRUE(world.RunUntil([&] { return world.mover->IsUsingRootMotion(); }, 3.0f));
    EXPECT_TRUE(world.animator->GetCurrentStateInfo(0).IsName("Air.Hard Land") ||
                world.animator->GetNextStateInfo(0).IsName("Air.Hard Land"));
    EXPECT_EQ(world.health->CurrentHP(), 50);
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 5.0f));
    world.Run(0.5f);

    EXPECT_EQ(world.landings->count, 1);
    EXPECT_FALSE(world.mover->IsUsingRootMotion());
    EXPECT_TRUE(world.mover->IsGrounded());
}

} // namespace
