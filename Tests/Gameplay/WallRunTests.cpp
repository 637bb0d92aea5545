/*
 * Checks when a wall run may start, which marker it takes, and how the run goes from the jump to
 * its end. The start conditions are tested by placing the player in the air beside a marker and
 * asking the ability directly. The course of a run is tested by playing it: JumpAlongWall builds a
 * wall, runs and jumps with held input, and returns a RunRecord for the test to judge. Courses may
 * be turned, so points and distances go through a CourseFrame instead of the world axes.
 */
#include "Tests/Gameplay/WallsScene.h"

#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// A wall along +z whose face is at x = -0.5 (the wall to the west), a marker beside it from z = 0 to 8
/// starting at the ground, and the player standing well away from it.
struct MarkedWall : WallsScene
{
    WallRunTrigger* marker = nullptr;

    MarkedWall()
    {
        AddGround();
        AddRunWall({}, -0.5f, -1, -2.0f, 10.0f, 4.0f);
        marker = &AddWallRunMarker({}, -0.5f, -1, 0.0f, 8.0f, 0.0f, false);
        // Starts the player well outside the marker, so a wall is found only once a test moves the
        // player there.
        AddPlayer({5.0f, 0.05f, -5.0f}, 0.0f);
    }
};

TEST(WallRunTests, StartsOnlyRisingFasterThanOneMetreASecondWithTheWallBesideAndTheRunAhead)
{
    // The rows lie on both sides of each limit. A rise of 1.1 is enough and exactly 1 is not, so
    // the comparison is strict. Turned away from the wall, 25 degrees passes and 50 does not;
    // turned towards it, 80 still passes and 90 does not.
    struct Case
    {
        const char* what;
        float x;
        // Degrees from the run direction; positive turns away from the wall, negative towards it.
        float yaw;
        float verticalSpeed;
        bool grounded;
        bool ready;
    };
    // The wall's outward normal is +x (yaw 90), the run goes along +z (yaw 0).
    const Case cases[] = {
        {"rising at 1.1 along the run", 0.0f, 0.0f, 1.1f, false, true},
        {"rising at exactly 1", 0.0f, 0.0f, 1.0f, false, false},
        {"falling past the marker", 0.0f, 0.0f, -3.0f, false, false},
        {"grounded, however fast it rises", 0.0f, 0.0f, 5.0f, true, false},
        {"facing straight away from the wall", 0.0f, 90.0f, 5.0f, false, false},
        {"turned 50 degrees away from the wall", 0.0f, 50.0f, 5.0f, false, false},
        {"turned 25 degrees away from the wall", 0.0f, 25.0f, 5.0f, false, true},
        {"turned 80 degrees towards the wall", 0.0f, -80.0f, 5.0f, false, true},
        {"facing straight into the wall", 0.0f, -90.0f, 5.0f, false, false},
        {"running against the run direction", 0.0f, 180.0f, 5.0f, false, false},
        {"beside the wall but out of the marker", 1.5f, 0.0f, 5.0f, false, false},
    };
    for (const Case& c : cases)
    {
        MarkedWall world;
        world.PlaceInAir({c.x, 1.0f, 4.0f}, c.yaw, {0.0f, c.verticalSpeed, 0.0f});
        // Set after placing the player, with no frame run before the question below, so the
        // ability sees exactly this value.
        world.mover->Grounded = c.grounded;
        EXPECT_EQ(world.wallRun->ReadyToRun(), c.ready) << c.what;
        if (c.ready)
        {
            EXPECT_EQ(world.wallRun->CurrentWall(), world.marker) << c.what;
        }
    }
}

TEST(WallRunTests, OfOverlappingMarkersTheFirstAcceptableOneIsTaken)
{
    WallsScene world;
    world.AddGround();
    // In creation order: one whose run goes the other way, then two that fit.
    world.AddWallRunMarker({}, -0.5f, -1, 0.0f, 8.0f, 0.0f, false, 180.0f);
    WallRunTrigger& first = world.AddWallRunMarker({}, -0.5f, -1, 0.0f, 8.0f, 0.0f, true);
    // This marker's face is at -0.4, nearer to the player at x 0 than the one at -0.5. It fits as
    // well but was created later, so being nearer must not win.
    world.AddWallRunMarker({}, -0.4f, -1, 0.0f, 8.0f, 0.0f, false);
    world.AddPlayer({5.0f, 0.05f, -5.0f}, 0.0f);
    world.PlaceInAir({0.0f, 1.0f, 4.0f}, 0.0f, {0.0f, 3.0f, 0.0f});

    ASSERT_TRUE(world.wallRun->FoundWall());
    EXPECT_EQ(world.wallRun->CurrentWall(), &first);
}

/// What a jump along a marked wall did: where the run settled, at which height it began, and the mirror
/// parameter during the run.
struct RunRecord
{
    // When this stays false the other fields hold only their defaults and say nothing about a run.
    bool ran = false;
    hh::Vec3 startPosition;
    hh::Vec3 settledPosition;
    hh::Vec3 settledForward;
    bool mirror = false;
    // The two gravity defaults are the opposite of what a proper run leaves behind, so a record
    // that was never filled in cannot pass.
    bool gravityDuringRun = true;
    bool gravityAfterRun = false;
    // Scene time from the frame in which the run was first seen as current until it no longer was.
    float runSeconds = 0.0f;
};

/// Runs along the course's +z beside a wall (side as in `AddRunWall`), jumps as the marker begins, and
/// records the run.
RunRecord JumpAlongWall(WallsScene& world, const CourseFrame& course, int side, bool isRightMove)
{
    // The side gives the sign: for -1 the face is at x -0.5 and the player starts at -0.5 + 0.7 =
    // 0.2, for 1 they are at 0.5 and -0.2. Either way the player is 0.7 m in front of the face.
    const float faceX = side * 0.5f;
    world.AddRunWall(course, faceX, side, -2.0f, 14.0f, 4.0f);
    world.AddWallRunMarker(course, faceX, side, 0.0f, 12.0f, 0.0f, isRightMove);
    world.AddPlayer(course.Point({faceX - side * 0.7f, 0.05f, -6.0f}), course.yaw);
    world.Run(0.3f);
    RunRecord record;
    world.scheduler->OnAbilityStarted.Add(&record, 1,
                                          [&](AbstractAbility& started)
                                          {
                                              if (&started == world.wallRun)
                                              {
                                                  record.ran = true;
                                                  record.startPosition = world.Position();
                                              }
                                          });
    world.Hold({0.0f, 0.6f});
    world.RunUntil(
        [&] {
            // The dot product is the distance covered along the course whatever its yaw. The
            // marker begins at 0, so the jump comes 0.3 m before it and carries the player in.
            return hh::Vec3::Dot(world.Position() - course.origin, course.Direction({0, 0, 1})) > -0.3f;
        },
        4.0f);
    world.Hold({0.0f, 0.6f}, true);
    if (!world.RunUntil([&] { return world.IsCurrent(world.wallRun); }, 0.5f))
    {
        // No run began in time; the caller has to check `ran` before using the rest.
        return record;
    }
    // The stick is let go at once, so what follows shows that the run needs no input to go on.
    world.Hold({0.0f, 0.0f});
    const float started = world.scene.Clock().Time();
    world.RunUntil([&] { return world.wallRun->IsSettled(); }, 0.5f);
    // These values are read while the run is still going, because the end of the run changes some
    // of them, gravity among them.
    record.settledPosition = world.Position();
    record.settledForward = world.character->Node().Forward();
    record.mirror = world.animator->GetBool("Mirror");
    record.gravityDuringRun = world.mover->UseGravity;
    world.RunUntil([&] { return !world.IsCurrent(world.wallRun); }, 3.0f);
    record.runSeconds = world.scene.Clock().Time() - started;
    record.gravityAfterRun = world.mover->UseGravity;
    return record;
}

struct SettleCase
{
    const char* what;
    friend void PrintTo(const SettleCase& row, std::ostream* out) { *out << row.what; }
    float framesPerSecond;
    float courseYaw;
    // -1 puts the wall on the left of the run, 1 on the right.
    int side;
    bool isRightMove;
};

class WallRunSettling : public testing::TestWithParam<SettleCase>
{
};

TEST_P(WallRunSettling, SettlesAtTheOffsetFromTheWallAtItsStartHeightAndRunsOnePassWithGravityOff)
{
    const SettleCase& c = GetParam();
    const CourseFrame course{{3.0f, 0.0f, -2.0f}, c.courseYaw};
    WallsScene world(1.0f / c.framesPerSecond, c.courseYaw);
    world.AddGround();
    const RunRecord run = JumpAlongWall(world, course, c.side, c.isRightMove);

    ASSERT_TRUE(run.ran);
    const float faceX = c.side * 0.5f;
    const hh::Vec3 fromFace = run.settledPosition - course.Point({faceX, 0.0f, 0.0f});
    // Only the part across the wall counts, so how far the player has run along it does not
    // matter. The absolute value makes the check the same for both sides.
    const float distance = std::fabs(hh::Vec3::Dot(fromFace, course.Direction({1.0f, 0.0f, 0.0f})));
    // The character controller keeps its 2 mm contact gap to the wall the capsule then almost touches.
    EXPECT_NEAR(distance, world.wallRun->offsetFromWall, 3e-3f);
    EXPECT_NEAR(run.settledPosition.y, run.startPosition.y, 1e-4f);
    // A dot product above 0.9999 allows the facing to be off by less than one degree.
    EXPECT_GT(hh::Vec3::Dot(run.settledForward, course.Direction({0.0f, 0.0f, 1.0f})), 0.9999f);
    EXPECT_EQ(run.mirror, c.isRightMove);
    EXPECT_FALSE(run.gravityDuringRun);
    EXPECT_TRUE(run.gravityAfterRun);
    // One pass of the 1.2 s wall-run animation, to its last 5 %, after the 0.1 s cross-fade.
    EXPECT_NEAR(run.runSeconds, 0.1f + 0.95f * 1.2f, 2.0f / c.framesPerSecond + 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    WallRunTests, WallRunSettling,
    testing::Values(SettleCase{"wall on the left at 30", 30.0f, 0.0f, -1, false},
                    SettleCase{"wall on the left at 60", 60.0f, 0.0f, -1, false},
                    SettleCase{"wall on the left at 120", 120.0f, 0.0f, -1, false},
                    SettleCase{"wall on the left at a long 0.1 s frame", 10.0f, 0.0f, -1, false},
                    SettleCase{"wall on the right at 60", 60.0f, 0.0f, 1, true},
                    SettleCase{"a wall turned 35 degrees at 30", 30.0f, 35.0f, -1, false},
                    SettleCase{"a wall turned 35 degrees at 120", 120.0f, 35.0f, 1, true}),
    [](const testing::TestParamInfo<SettleCase>& row)
    {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "at 30"
        // becomes "at_30". The cast is needed because isalnum is undefined for negative char
        // values.
        std::string name = row.param.what;
        for (char& ch : name)
        {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(WallRunTests, TheMirrorSetForARightHandWallIsClearedByTheNextRunOnALeftHandOne)
{
    WallsScene world;
    world.AddGround();
    const CourseFrame right{{0.0f, 0.0f, 0.0f}, 0.0f};
    const RunRecord first = JumpAlongWall(world, right, 1, true);
    ASSERT_TRUE(first.ran);
    EXPECT_TRUE(first.mirror);
    world.Run(1.0f);
    EXPECT_TRUE(world.animator->GetBool("Mirror")) << "ending the run leaves the mirror as it was";

    // A second course far to the east, its wall on the left; the same player is moved there.
    const CourseFrame left{{40.0f, 0.0f, 0.0f}, 0.0f};
    world.AddRunWall(left, -0.5f, -1, -2.0f, 14.0f, 4.0f);
    world.AddWallRunMarker(left, -0.5f, -1, 0.0f, 12.0f, 0.0f, false);
    // The approach is written out here because JumpAlongWall would add a second player, and the
    // mirror left over from the first run belongs to this one. The start is again 0.7 m from the
    // face.
    world.mover->SetPosition(left.Point({0.2f, 0.05f, -6.0f}));
    world.Run(0.5f);
    world.Hold({0.0f, 0.6f});
    // This course is not turned and begins at z 0, so the world z can be compared directly.
    world.RunUntil([&] { return world.Position().z > -0.3f; }, 4.0f);
    world.Hold({0.0f, 0.6f}, true);
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.wallRun); }, 0.5f));
    world.Hold({0.0f, 0.0f});
    // Read as soon as the run is current, so the mirror must be cleared by its start and not by
    // its end.
    EXPECT_FALSE(world.animator->GetBool("Mirror"));
}

TEST(WallRunTests, JumpingAlongAWallWithoutAMarkerIsAPlainJump)
{
    WallsScene world;
    world.AddGround();
    world.AddRunWall({}, -0.5f, -1, -2.0f, 14.0f, 4.0f);
    // Only 0.3 m from the wall's face, so it is the absence of a marker that keeps the run from
    // starting.
    world.AddPlayer({-0.2f, 0.05f, -6.0f}, 0.0f);
    world.Run(0.3f);
    world.Hold({0.0f, 0.6f});
    world.RunUntil([&] { return world.Position().z > -0.3f; }, 4.0f);
    world.Hold({0.0f, 0.6f}, true);
    bool ranAlongTheWall = false;
    world.RunUntil(
        [&]
        {
            // Remembers a run seen in any frame. Returning false keeps the loop going for the full
            // 1.5 s, so a late start is noticed too.
            ranAlongTheWall = ranAlongTheWall || world.IsCurrent(world.wallRun);
            return false;
        },
        1.5f);
    EXPECT_FALSE(ranAlongTheWall);
}

} // namespace
