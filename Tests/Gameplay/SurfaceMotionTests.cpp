#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/CharacterScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

const auto FrameRates = testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 90.0f, 1.0f / 120.0f);

/// Walks the character with the stick held for seconds (after it has settled) and answers the horizontal
/// distance covered.
float WalkedDistance(CharacterScene& world, hh::Vec2 stick, float seconds)
{
    const hh::Vec3 from = world.Position();
    world.Hold(stick);
    world.Run(seconds);
    const hh::Vec3 to = world.Position();
    return hh::Vec3(to.x - from.x, 0.0f, to.z - from.z).Length();
}

class SurfaceWalking : public testing::TestWithParam<float>
{
};

/// The camera looks along +X, up the ramps below.
struct SurfaceScene : CharacterScene
{
    explicit SurfaceScene(float frameLength) : CharacterScene(90.0f) { frame = frameLength; }
};

TEST_P(SurfaceWalking, HalfStickUpAWalkableRampFromAStandstillCoversWhatItDoesOnTheFlat)
{
    SurfaceScene flat(GetParam());
    flat.AddGround();
    flat.AddCharacter({.position = {0.0f, 0.05f, 0.0f}});
    flat.Run(0.5f);
    const float onTheFlat = WalkedDistance(flat, {0.0f, 0.5f}, 2.0f);

    for (const float degrees : {10.0f, 20.0f, 30.0f, 40.0f})
    {
        SurfaceScene world(GetParam());
        world.AddGround();
        world.AddBox("Ramp", {0.0f, 0.0f, 0.0f}, {30.0f, 0.5f, 4.0f}, hh::Quat::Euler(0.0f, 0.0f, degrees))
            .SetLayer(6);
        const float radians = degrees * hh::MathUtil::DegToRad;
        world.AddCharacter({.position = {4.0f * std::cos(radians), 4.0f * std::sin(radians) + 0.05f, 0.0f}});
        // Walk up a little, stop halfway up, then push on uphill.
        WalkedDistance(world, {0.0f, 1.0f}, 0.5f);
        WalkedDistance(world, {0.0f, 0.0f}, 1.0f);
        const float upTheRamp = WalkedDistance(world, {0.0f, 0.5f}, 2.0f);

        EXPECT_NEAR(upTheRamp, onTheFlat, 0.1f) << degrees << " degrees";
        EXPECT_TRUE(world.mover->IsGrounded()) << degrees << " degrees";
    }
}

TEST_P(SurfaceWalking, FullStickRunsAtTheSameSpeedOnGroundAtAnyHeight)
{
    for (const float top : {0.0f, 4.0f, 20.0f, 100.0f})
    {
        SurfaceScene world(GetParam());
        world.AddGround(top);
        world.AddCharacter(
            {.position = {0.0f, top + 0.05f, 0.0f}, .movementByKey = MovementStyle::HoldToSprint});
        world.Run(0.5f);
        world.Hold({0.0f, 1.0f});
        world.Run(1.0f);

        const float walked = WalkedDistance(world, {0.0f, 1.0f}, 1.0f);
        EXPECT_NEAR(walked, world.locomotion->sprintSpeed, 0.05f) << "ground at " << top << " m";
        EXPECT_NEAR(world.Position().y, top + 0.02f, 0.01f) << "ground at " << top << " m";
    }
}

TEST_P(SurfaceWalking, RunningAtAWallSlidesAlongItAtTheSameSpeedAtEveryFrameRate)
{
    SurfaceScene world(GetParam());
    world.AddGround();
    // The camera looks along +X, so the stick's right is -Z: a long wall there, its face at z = -0.5.
    world.AddBox("Wall", {0.0f, 3.0f, -1.0f}, {200.0f, 3.0f, 1.0f});
    world.AddCharacter({.position = {0.0f, 0.05f, 0.0f}, .movementByKey = MovementStyle::HoldToSprint});
    world.Run(0.5f);
    world.Hold(hh::Vec2(1.0f, 1.0f).Normalized());
    world.Run(1.0f);

    const float along = WalkedDistance(world, hh::Vec2(1.0f, 1.0f).Normalized(), 1.0f);
    // Collide-and-slide keeps the part of the run that lies along the wall.
    EXPECT_NEAR(along, world.locomotion->sprintSpeed * std::sqrt(0.5f), 0.1f);
    EXPECT_NEAR(world.Position().z, -0.5f + 0.3f, 0.01f);
}

TEST_P(SurfaceWalking, AStepAtTheStepOffsetIsClimbedAndAHigherOneIsNot)
{
    struct StepCase
    {
        float height;
        bool climbed;
    };
    for (const StepCase& test : {StepCase{0.2f, true}, StepCase{0.25f, true}, StepCase{0.27f, false}})
    {
        for (const float stick : {0.3f, 1.0f})
        {
            SurfaceScene world(GetParam());
            world.AddGround();
            // The step's face at x = 1.
            world.AddBox("Step", {21.0f, test.height, 0.0f}, {40.0f, test.height, 4.0f});
            world.AddCharacter(
                {.position = {0.0f, 0.05f, 0.0f}, .movementByKey = MovementStyle::HoldToSprint});
            world.Run(0.5f);
            world.Hold({0.0f, stick});
            world.Run(3.0f);

            const bool onTheStep = world.Position().y > test.height && world.Position().x > 1.2f;
            EXPECT_EQ(onTheStep, test.climbed) << test.height << " m at stick " << stick;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SurfaceMotionTests, SurfaceWalking, FrameRates, hh::test::FrameTimeName);

class JumpBesideAWall : public testing::TestWithParam<float>
{
};

/// A standing jump right beside a wall after walking into it: the character rises and comes down again.
TEST_P(JumpBesideAWall, AFallingCharacterAlwaysComesDown)
{
    for (const float along : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f})
    {
        for (const float heading : {0.0f, 0.3f, 1.0f})
        {
            SurfaceScene world(GetParam());
            world.AddGround();
            world.AddBox("Wall", {0.0f, 3.0f, 0.0f}, {1.0f, 3.0f, 6.0f});
            world.AddCharacter({.position = {1.5f, 0.05f, along}});
            world.Run(0.3f);
            // The camera looks along +X: pull the stick back to walk into the wall's face at x = 0.5.
            world.Hold({heading, -1.0f});
            world.Run(1.0f);
            world.Hold({0.0f, 0.0f});
            world.Run(0.5f);
            const float standing = world.Position().y;

            world.Hold({0.0f, 0.0f}, true);
            world.RunUntil([&] { return !world.mover->IsGrounded(); }, 1.0f);
            world.Hold({0.0f, 0.0f});
            float apex = standing;
            const bool landed = world.RunUntil(
                [&]
                {
                    apex = std::max(apex, world.Position().y);
                    return world.IsCurrent(world.locomotion);
                },
                3.0f);

            const std::string where = "at " + std::to_string(along) + " heading " + std::to_string(heading) +
                                      ", " + std::to_string(world.Position().x - 0.5f) + " m from the face";
            EXPECT_TRUE(landed) << where;
            EXPECT_GT(apex - standing, 1.0f) << where;
            EXPECT_NEAR(world.Position().y, standing, 0.01f) << where;
        }
    }
}

/// Dropped beside the edge of a slab, so that the edge lies under the capsule's skin but outside the capsule
/// itself: the character slides off the edge and falls, and never hangs on it in the air.
TEST_P(JumpBesideAWall, ACharacterBesideAnEdgeFallsPastIt)
{
    for (const float fromEdge : {0.282f, 0.29f, 0.298f})
    {
        SurfaceScene world(GetParam());
        // A slab over a pit: its top at 0, its north edge at z = 0; the pit floor 10 m down.
        world.AddBox("Pit Floor", {0.0f, -10.0f, 0.0f}, {40.0f, 1.0f, 40.0f});
        world.AddBox("Slab", {0.0f, 0.0f, -10.0f}, {40.0f, 8.0f, 20.0f});
        world.AddCharacter({.position = {0.0f, -0.15f, fromEdge}});

        const bool fell = world.RunUntil([&] { return world.Position().y < -5.0f; }, 3.0f);
        EXPECT_TRUE(fell) << "axis " << fromEdge << " m from the edge, stuck at " << world.Position().y;
    }
}

INSTANTIATE_TEST_SUITE_P(SurfaceMotionTests, JumpBesideAWall, FrameRates, hh::test::FrameTimeName);

class PushedOut : public testing::TestWithParam<float>
{
};

/// Started inside geometry with the stick released, the character is pushed out and stays there: the push
/// is not walking.
TEST_P(PushedOut, ARecoveryPushNeverBecomesWalkingSpeed)
{
    struct Case
    {
        const char* name;
        hh::Vec3 boxTop;
        hh::Vec3 boxSize;
        hh::Vec3 start;
    };
    for (const Case& test :
         {Case{"inside a 1 m cube", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.1f, 0.05f, 0.0f}},
          Case{"0.1 m into a wall", {0.0f, 3.0f, 0.0f}, {1.0f, 3.0f, 6.0f}, {0.7f, 0.05f, 0.0f}}})
    {
        SurfaceScene world(GetParam());
        world.AddGround();
        world.AddBox("Block", test.boxTop, test.boxSize);
        world.AddCharacter({.position = test.start});
        world.Run(0.5f);
        const hh::Vec3 freed = world.Position();
        world.Run(2.0f);

        EXPECT_LT(hh::Vec3::Distance(world.Position(), freed), 0.01f) << test.name;
        EXPECT_LT(hh::Vec3::Distance(world.Position(), test.start), 1.0f) << test.name;
        EXPECT_LT(world.HorizontalSpeed(), 0.01f) << test.name;
    }
}

INSTANTIATE_TEST_SUITE_P(SurfaceMotionTests, PushedOut, FrameRates, hh::test::FrameTimeName);

} // namespace

class AlongALongWall : public testing::TestWithParam<float>
{
};

/// Running 45 degrees into a wall 40 m or 200 m long, from one end to the other: the slide keeps the same
/// speed and the same gap to the face all the way, far from the box's centre too.
TEST_P(AlongALongWall, TheSlideKeepsItsSpeedAndItsGapWhateverTheWallsLength)
{
    const float frame = GetParam();
    for (const float length : {40.0f, 200.0f})
    {
        SurfaceScene world(frame);
        world.AddGround();
        world.AddBox("Wall", {0.0f, 3.0f, -1.0f}, {length, 3.0f, 1.0f});
        world.AddCharacter(
            {.position = {2.0f - length / 2.0f, 0.05f, 0.0f}, .movementByKey = MovementStyle::HoldToSprint});
        world.Run(0.5f);
        world.Hold(hh::Vec2(1.0f, 1.0f).Normalized());
        world.Run(1.0f);
        const float expected = world.locomotion->sprintSpeed * std::sqrt(0.5f);
        float slowest = expected;
        float fastest = expected;
        float nearest = 1.0f;
        float farthest = 0.0f;
        while (world.Position().x < length / 2.0f - 3.0f)
        {
            const float before = world.Position().x;
            world.Step();
            const float speed = (world.Position().x - before) / frame;
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
            // From the skin to the face at z = -0.5.
            const float gap =
                world.Position().z + 0.5f - world.controller->Radius() - world.controller->SkinWidth();
            nearest = std::min(nearest, gap);
            farthest = std::max(farthest, gap);
        }
        const std::string what = std::to_string(length) + " m wall";
        EXPECT_NEAR(slowest, expected, 0.01f) << what;
        EXPECT_NEAR(fastest, expected, 0.01f) << what;
        EXPECT_GE(nearest, 0.0f) << what;
        EXPECT_LT(farthest - nearest, 0.0005f) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(SurfaceMotionTests, AlongALongWall,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

class UnderALoweringSlab : public testing::TestWithParam<float>
{
};

/// A slab coming down on a character standing under it, until it rests 1 m above the ground: the
/// character is carried out sideways, never into the ground.
TEST_P(UnderALoweringSlab, CarriesTheCharacterOutSidewaysNeverIntoTheGround)
{
    SurfaceScene world(GetParam());
    world.AddGround();
    hh::GameObject& slab = world.AddBox("Slab", {0.3f, 3.0f, 0.0f}, {3.0f, 0.4f, 3.0f});
    world.AddCharacter({.position = {0.0f, 0.05f, 0.0f}});
    world.Run(0.3f);
    float lowest = world.Position().y;
    float highestUnder = 0.0f;
    while (slab.Node().Position().y > 1.4f)
    {
        slab.Node().SetPosition(slab.Node().Position() + hh::Vec3::Down() * (1.0f * world.frame));
        world.Step();
        lowest = std::min(lowest, world.Position().y);
    }
    world.Run(0.5f);
    EXPECT_GT(lowest, -0.02f);
    const hh::Vec3 at = world.Position();
    // Out from under the slab (x -1.2..1.8, z -1.5..1.5), on the ground.
    EXPECT_TRUE(at.x < -1.2f - 0.25f || std::fabs(at.z) > 1.5f + 0.25f) << at.x << ", " << at.z;
    EXPECT_NEAR(at.y, 0.0f, 0.05f);
    (void)highestUnder;
}

INSTANTIATE_TEST_SUITE_P(SurfaceMotionTests, UnderALoweringSlab,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);
