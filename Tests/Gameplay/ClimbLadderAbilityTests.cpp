#include "Tests/Gameplay/WallsScene.h"
#include "Tests/Support/CaseNames.h"

#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// A wall whose face is at z = 1 (facing -z), a 4 m ladder board on it from the ground, its top limit at
/// 3.5 m, and the player standing 3 m away.
struct LadderWall : WallsScene
{
    Ladder* ladder = nullptr;

    explicit LadderWall(float bottomY = 0.0f)
    {
        AddGround();
        AddBox("Wall", {0.0f, 5.0f, 2.0f}, {6.0f, 5.0f, 2.0f});
        ladder = &AddLadder({}, 0.0f, 0.9f, bottomY, 4.0f, 3.5f, false);
        AddPlayer({3.0f, 0.05f, -3.0f}, 0.0f);
    }
};

TEST(ClimbLadderAbilityTests, GrabsOnlyFromTheAirFacingTheLadderAndWithinItsLimits)
{
    struct Case
    {
        const char* what;
        float bottomY;
        float feetY;
        float yaw;
        bool grounded;
        bool ready;
    };
    // The ladder's climbing frame faces -z (yaw 180), the climber faces it at yaw 0. Limits: bottom as
    // given, top 3.5 m (the head: feet + 1.8 m).
    const Case cases[] = {
        {"jumping at it", 0.0f, 0.5f, 0.0f, false, true},
        {"standing on the ground in front of it", 0.0f, 0.05f, 0.0f, true, false},
        {"with its back to it", 0.0f, 0.5f, 180.0f, false, false},
        {"side on to it", 0.0f, 0.5f, 90.0f, false, true},
        {"turned just past side on, away from it", 0.0f, 0.5f, 96.0f, false, false},
        {"feet 0.14 m below the bottom limit", 1.0f, 0.86f, 0.0f, false, true},
        {"feet 0.16 m below the bottom limit", 1.0f, 0.84f, 0.0f, false, false},
        {"head 0.14 m above the top limit", 0.0f, 1.84f, 0.0f, false, true},
        {"head 0.16 m above the top limit", 0.0f, 1.86f, 0.0f, false, false},
    };
    for (const Case& c : cases)
    {
        LadderWall world(c.bottomY);
        world.PlaceInAir({0.0f, c.feetY, 0.3f}, c.yaw, {0.0f, 2.0f, 0.0f});
        world.mover->Grounded = c.grounded;
        EXPECT_EQ(world.ladderAbility->ReadyToRun(), c.ready) << c.what;
    }
}

TEST(ClimbLadderAbilityTests, DroppingOffBlocksThatLadderForTwoSecondsButNotItsNeighbour)
{
    WallsScene world;
    world.AddGround();
    world.AddBox("Wall", {0.0f, 5.0f, 2.0f}, {6.0f, 5.0f, 2.0f});
    Ladder& west = world.AddLadder({}, -0.5f, 0.9f, 0.0f, 4.0f, 3.5f, false);
    Ladder& east = world.AddLadder({}, 0.5f, 0.9f, 0.0f, 4.0f, 3.5f, false);
    world.AddPlayer({-0.5f, 0.05f, 0.3f}, 0.0f);
    world.Run(0.3f);
    // The first ladder in the search's order is the one grabbed: the west one, created first.
    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f));
    ASSERT_EQ(world.ladderAbility->CurrentLadder(), &west);
    world.Hold({0.0f, 0.0f});
    world.Run(0.3f);
    world.HoldDrop(true);
    world.Step();
    world.HoldDrop(false);
    ASSERT_FALSE(world.IsCurrent(world.ladderAbility));

    // Within the 2 s, in reach of both: only the neighbour can be grabbed.
    world.Run(1.0f);
    world.PlaceInAir({0.0f, 0.5f, 0.3f}, 0.0f, {0.0f, 2.0f, 0.0f});
    ASSERT_TRUE(world.ladderAbility->FoundLadder());
    EXPECT_EQ(world.ladderAbility->CurrentLadder(), &east);
    // Blocking the neighbour too leaves the first blocked: each ladder keeps its own block.
    world.ladderAbility->BlockLadder();
    EXPECT_FALSE(world.ladderAbility->FoundLadder());
    // Two seconds after the drop the first ladder is grabbable again (the neighbour is still blocked).
    world.Run(1.2f);
    world.PlaceInAir({0.0f, 0.5f, 0.3f}, 0.0f, {0.0f, 2.0f, 0.0f});
    ASSERT_TRUE(world.ladderAbility->FoundLadder());
    EXPECT_EQ(world.ladderAbility->CurrentLadder(), &west);
}

/// What a climb on a ladder did: the settled place (offset along the frame's forward axis, facing), where
/// the feet stopped at the top, and whether the climber then stayed still there or climbed off.
struct ClimbRecord
{
    bool grabbed = false;
    float settledOffset = 0.0f;
    float settledFacing = 0.0f;
    float topFeet = 0.0f;
    bool stillAtTop = false;
    bool climbedOff = false;
    /// From the stop at the top to the end of the climb-off (0 when it did not end within 2 s).
    float climbOffSeconds = 0.0f;
};

/// Jumps at the ladder from where the player stands, settles, climbs to the top with the stick up and
/// holds it up for two seconds more, then lets go of the stick for half a second.
ClimbRecord ClimbToTheTop(WallsScene& world, const Ladder& ladder)
{
    ClimbRecord record;
    world.Run(0.3f);
    world.Hold({0.0f, 0.0f}, true);
    record.grabbed = world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f);
    world.Hold({0.0f, 0.0f});
    if (!record.grabbed)
    {
        return record;
    }
    world.RunUntil([&] { return world.ladderAbility->IsSettled(); }, 0.5f);
    const hh::Vec3 fromFrame = world.Position() - ladder.ClimbPosition();
    record.settledOffset = hh::Vec3::Dot(fromFrame, ladder.ClimbForward());
    record.settledFacing = hh::Vec3::Dot(world.character->Node().Forward(), -ladder.ClimbForward());
    world.Hold({0.0f, 1.0f});
    // Where the feet were when the stop at the top was found (a climb-off moves them in that same frame).
    record.topFeet = world.Position().y;
    world.RunUntil(
        [&]
        {
            if (world.ladderAbility->IsStoppedUp() || !world.IsCurrent(world.ladderAbility))
            {
                return true;
            }
            record.topFeet = world.Position().y;
            return false;
        },
        6.0f);
    const float stoppedAt = world.scene.Clock().Time();
    world.RunUntil(
        [&]
        {
            record.climbedOff = record.climbedOff || world.ladderAbility->IsClimbingUp();
            if (record.climbedOff && record.climbOffSeconds == 0.0f && !world.IsCurrent(world.ladderAbility))
            {
                record.climbOffSeconds = world.scene.Clock().Time() - stoppedAt;
            }
            return false;
        },
        2.0f);
    record.stillAtTop =
        world.IsCurrent(world.ladderAbility) && std::fabs(world.Position().y - record.topFeet) < 1e-4f;
    world.Hold({0.0f, 0.0f});
    world.Run(0.5f);
    return record;
}

struct TopCase
{
    const char* what;
    friend void PrintTo(const TopCase& row, std::ostream* out) { *out << row.what; }
    float framesPerSecond;
    float courseYaw;
    bool canClimbOnTop;
};

class LadderTop : public testing::TestWithParam<TopCase>
{
};

TEST_P(LadderTop, ClimbsFromTheGrabToTheTopLimitThenHoldsThereOrClimbsOffOntoTheTop)
{
    const TopCase& c = GetParam();
    const CourseFrame course{{2.0f, 0.0f, 1.0f}, c.courseYaw};
    WallsScene world(1.0f / c.framesPerSecond, c.courseYaw);
    world.AddGround();
    // A 3 m block whose face is at local z = 1; the ladder's top limit 0.85 m above its top, where the
    // climb-off lands the feet on it.
    world.AddBox("Block", course.Point({0.0f, 3.0f, 3.0f}), {4.0f, 3.0f, 4.0f}, course.Rotation());
    const Ladder& ladder = world.AddLadder(course, 0.0f, 0.9f, 0.0f, 3.0f, 3.85f, c.canClimbOnTop);
    world.AddPlayer(course.Point({0.0f, 0.05f, 0.3f}), c.courseYaw);
    const ClimbRecord climb = ClimbToTheTop(world, ladder);

    ASSERT_TRUE(climb.grabbed);
    EXPECT_NEAR(climb.settledOffset, world.ladderAbility->charOffset, 1e-3f);
    EXPECT_GT(climb.settledFacing, 0.9999f);
    // The head stops at the top limit, at most one frame's climb past it (and a few millimetres, which
    // depend on the height at which the jump met the ladder).
    EXPECT_GE(climb.topFeet + 1.8f, 3.85f);
    EXPECT_LE(climb.topFeet + 1.8f, 3.85f + world.ladderAbility->climbSpeed / c.framesPerSecond + 5e-3f);
    if (c.canClimbOnTop)
    {
        EXPECT_TRUE(climb.climbedOff);
        // 95 % of the 1.4 s climb-off after its 0.1 s cross-fade, to the frame; a long frame that steps past
        // the last 5 % ends it at the state's end.
        EXPECT_GT(climb.climbOffSeconds, 0.0f);
        EXPECT_LE(climb.climbOffSeconds, 0.1f + 1.4f + 2.0f / c.framesPerSecond);
        EXPECT_TRUE(world.IsCurrent(world.locomotion));
        EXPECT_NEAR(world.Position().y, 3.0f, 0.05f) << "standing on the block";
        const float onto =
            hh::Vec3::Dot(world.Position() - course.Point({0.0f, 0.0f, 1.0f}), course.Direction({0, 0, 1}));
        EXPECT_GT(onto, 0.3f) << "the capsule is over the top, past the edge";
        EXPECT_TRUE(world.mover->UseGravity);
        EXPECT_TRUE(world.controller->IsEnabled());
        EXPECT_FALSE(world.mover->IsUsingRootMotion());
    }
    else
    {
        EXPECT_FALSE(climb.climbedOff);
        EXPECT_TRUE(climb.stillAtTop) << "holding up at the top keeps the climber still";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ClimbLadderAbilityTests, LadderTop,
    testing::Values(TopCase{"stops at 30", 30.0f, 0.0f, false}, TopCase{"stops at 60", 60.0f, 0.0f, false},
                    TopCase{"stops at 120", 120.0f, 0.0f, false},
                    TopCase{"climbs off at 30", 30.0f, 0.0f, true},
                    TopCase{"climbs off at 60", 60.0f, 0.0f, true},
                    TopCase{"climbs off at 120", 120.0f, 0.0f, true},
                    TopCase{"stops at a long 0.1 s frame", 10.0f, 0.0f, false},
                    TopCase{"climbs off at a long 0.1 s frame", 10.0f, 0.0f, true},
                    TopCase{"climbs off a ladder turned 30 degrees at 60", 60.0f, 30.0f, true},
                    TopCase{"stops on a ladder turned 30 degrees at 120", 120.0f, -30.0f, false}),
    [](const testing::TestParamInfo<TopCase>& row)
    {
        std::string name = row.param.what;
        for (char& ch : name)
        {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

class LadderBottom : public testing::TestWithParam<float>
{
};

TEST_P(LadderBottom, DescendingStopsAtABottomLimitInTheAirAndStaysStoppedWithinItsHysteresis)
{
    const float framesPerSecond = GetParam();
    LadderWall world(1.0f);
    world.frame = 1.0f / framesPerSecond;
    world.PlaceInAir({0.0f, 1.3f, 0.3f}, 0.0f, {0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f));
    world.RunUntil([&] { return world.ladderAbility->IsSettled(); }, 0.5f);

    // Down to the limit, a frame's climb past it at most, and no further.
    world.Hold({0.0f, -1.0f});
    world.Run(1.5f);
    const float bottom = world.Position().y;
    EXPECT_LT(bottom, 1.0f);
    EXPECT_GT(bottom, 1.0f - world.ladderAbility->climbSpeed / framesPerSecond - 1e-3f);
    EXPECT_TRUE(world.IsCurrent(world.ladderAbility)) << "not grounded: the climb goes on";

    // 0.1 m up, inside the hysteresis: descending stays blocked.
    world.Hold({0.0f, 1.0f});
    world.RunUntil([&] { return world.Position().y > bottom + 0.1f; }, 1.0f);
    const float inside = world.Position().y;
    world.Hold({0.0f, -1.0f});
    world.Run(0.5f);
    EXPECT_NEAR(world.Position().y, inside, 1e-4f);

    // Past the hysteresis it descends again, back to the limit.
    world.Hold({0.0f, 1.0f});
    world.RunUntil([&] { return world.Position().y > 1.2f; }, 1.0f);
    world.Hold({0.0f, -1.0f});
    world.Run(1.0f);
    EXPECT_LT(world.Position().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(ClimbLadderAbilityTests, LadderBottom, testing::Values(10.0f, 30.0f, 60.0f, 120.0f),
                         [](const testing::TestParamInfo<float>& row)
                         { return std::to_string(static_cast<int>(row.param)) + "Fps"; });

TEST(ClimbLadderAbilityTests, DescendingOntoTheGroundEndsTheClimbAndWalkingTakesOver)
{
    LadderWall world;
    world.Run(0.2f);
    world.PlaceInAir({0.0f, 1.0f, 0.3f}, 0.0f, {0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f));
    world.Hold({0.0f, -1.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 2.0f));
    world.Run(0.3f);
    EXPECT_NEAR(world.Position().y, 0.0f, 0.05f);
    EXPECT_TRUE(world.mover->UseGravity);
}

TEST(ClimbLadderAbilityTests, APipePlaysThePipeClimbAndALadderTheLadderClimb)
{
    for (const ClimbUpType type : {ClimbUpType::Ladder, ClimbUpType::Pipe})
    {
        WallsScene world;
        world.AddGround();
        world.AddLadder({}, 0.0f, 0.9f, 0.0f, 4.0f, 3.5f, false, type);
        world.AddPlayer({0.0f, 0.05f, 0.3f}, 0.0f);
        world.Run(0.3f);
        world.Hold({0.0f, 0.0f}, true);
        ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f));
        world.Hold({0.0f, 0.0f});
        world.Run(0.3f);
        const char* expected = type == ClimbUpType::Pipe ? "Pipe" : "Ladder";
        EXPECT_TRUE(world.animator->GetCurrentStateInfo(0).IsName(expected)) << expected;
    }
}

TEST(ClimbLadderAbilityTests, TheClimbingIKHoldsTheHandsOnTheLaddersPlaneWhileClimbingAndLetsGoAfter)
{
    WallsScene world;
    world.AddGround();
    const CourseFrame turned{{1.0f, 0.0f, -1.0f}, 50.0f};
    const Ladder& ladder = world.AddLadder(turned, 0.0f, 0.9f, 0.0f, 4.0f, 3.5f, false);
    world.AddPlayer(turned.Point({0.0f, 0.05f, 0.3f}), turned.yaw);
    // Farther from the ladder than the poses expect, so that only the IK brings the hands to it.
    world.ladderAbility->charOffset = 0.45f;
    world.Run(0.3f);
    world.Hold({0.0f, 0.0f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f));
    world.Hold({0.0f, 0.6f});
    world.Run(0.6f);

    for (const hh::IKGoal hand : {hh::IKGoal::LeftHand, hh::IKGoal::RightHand})
    {
        const hh::Vec3 goal = world.animator->GetIKPosition(hand);
        EXPECT_NEAR(hh::Vec3::Dot(goal - ladder.ClimbPosition(), ladder.ClimbForward()), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(world.animator->GetIKPositionWeight(hand), 1.0f);
    }

    world.Hold({0.0f, 0.0f});
    world.HoldDrop(true);
    world.Step();
    world.HoldDrop(false);
    world.Run(0.2f);
    EXPECT_FLOAT_EQ(world.animator->GetIKPositionWeight(hh::IKGoal::LeftHand), 0.0f);
}

class DropBesideALadder : public testing::TestWithParam<float>
{
};

/// Two ladders 1 m apart: a climber who lets go of one with the drop input, tapped or held, falls past the
/// other to the ground.
TEST_P(DropBesideALadder, FallsPastTheLadderItDidNotJumpFor)
{
    for (const bool held : {false, true})
    {
        WallsScene world;
        world.frame = GetParam();
        world.AddGround();
        world.AddBox("Wall", {0.0f, 5.0f, 2.0f}, {6.0f, 5.0f, 2.0f});
        world.AddLadder({}, -0.5f, 0.9f, 0.0f, 4.0f, 3.5f, false);
        world.AddLadder({}, 0.5f, 0.9f, 0.0f, 4.0f, 3.5f, false);
        world.AddPlayer({-0.5f, 0.05f, 0.3f}, 0.0f);
        world.Run(0.3f);
        world.Hold({0.0f, 0.0f}, true);
        ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.ladderAbility); }, 1.0f));
        world.Hold({0.0f, 1.0f});
        world.Run(1.0f);
        world.Hold({0.0f, 0.0f});
        ASSERT_GT(world.Position().y, 1.0f);

        world.HoldDrop(true);
        bool regrabbed = false;
        const auto watch = [&]
        {
            regrabbed = regrabbed || world.IsCurrent(world.ladderAbility);
            return false;
        };
        world.RunUntil([&] { return !world.IsCurrent(world.ladderAbility); }, 0.5f);
        world.RunUntil(watch, held ? 1.5f : 0.1f);
        world.HoldDrop(false);
        world.RunUntil(watch, 1.5f);

        EXPECT_FALSE(regrabbed) << (held ? "Drop held" : "Drop tapped");
        EXPECT_TRUE(world.mover->IsGrounded()) << (held ? "Drop held" : "Drop tapped");
    }
}

INSTANTIATE_TEST_SUITE_P(ClimbLadderAbilityTests, DropBesideALadder,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

struct ClimbOffCase
{
    const char* name;
    friend void PrintTo(const ClimbOffCase& row, std::ostream* out) { *out << row.name; }
    /// Height of the top limit above the tower's 3 m top.
    float limitAboveTop;
    /// Whether a slab 1.2 m over the top leaves no room to stand there.
    bool slabOverTop;
    bool climbsOff;
};

class LadderClimbOff : public testing::TestWithParam<ClimbOffCase>
{
};

/// A ladder up a 3 m tower that may be climbed off over its top: the climb-off ends standing on the top,
/// wherever the top limit is, or does not start.
TEST_P(LadderClimbOff, EndsStandingOnTheTopOrDoesNotStart)
{
    const ClimbOffCase& c = GetParam();
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f})
    {
        WallsScene world;
        world.frame = frame;
        world.AddGround();
        world.AddBox("Tower", {0.0f, 3.0f, 3.0f}, {4.0f, 3.0f, 4.0f});
        if (c.slabOverTop)
        {
            world.AddBox("Slab", {0.0f, 4.5f, 3.0f}, {4.0f, 0.3f, 4.0f});
        }
        const Ladder& ladder = world.AddLadder({}, 0.0f, 0.9f, 0.0f, 3.0f, 3.0f + c.limitAboveTop, true);
        world.AddPlayer({0.0f, 0.05f, 0.3f}, 0.0f);
        const ClimbRecord climb = ClimbToTheTop(world, ladder);
        const std::string what = std::string(c.name) + " at " + std::to_string(frame) + " s frames";

        ASSERT_TRUE(climb.grabbed) << what;
        EXPECT_EQ(climb.climbedOff, c.climbsOff) << what;
        if (c.climbsOff)
        {
            EXPECT_TRUE(world.IsCurrent(world.locomotion)) << what;
            EXPECT_NEAR(world.Position().y, 3.0f, 0.05f) << what << ": standing on the top";
            EXPECT_GT(world.Position().z, 1.0f + 0.28f) << what << ": the capsule over the top";
        }
        else
        {
            EXPECT_TRUE(climb.stillAtTop) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ClimbLadderAbilityTests, LadderClimbOff,
                         testing::Values(ClimbOffCase{"TopLimitAtTheTop", 0.0f, false, true},
                                         ClimbOffCase{"TopLimitAMetreAboveTheTop", 1.0f, false, true},
                                         ClimbOffCase{"NoRoomToStandOnTheTop", 0.0f, true, false}),
                         hh::test::CaseName{});

} // namespace
