#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/ClimbScene.h"
#include "Tests/Gameplay/OneGrabWatch.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

// The outside corners of a block turned about the vertical by odd angles, so that none of its faces lies
// along a world axis (the hanging sweeps and the corner's probes graze faces at odd angles): shimmied around
// both ways and hopped along on the one grab (the climb never ends and starts again, its start animation does
// not play again, the body does not drop), at 30, 60 and 120 frames a second and at 0.1 s frames.

namespace
{

constexpr float Top = 3.0f;
/// Degrees the block is turned by.
const float BlockYaws[] = {120.0f, 135.0f, 200.0f};
/// Metres: half the block's width and depth.
constexpr float Half = 1.5f;

const float FrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f};

/// A climbable block 3 m square and 3 m tall at the origin, turned `blockYaw`. Its own frame: x along its
/// front face (local -Z side, at z = -Half), z into it.
struct TurnedBlockWorld : ClimbScene
{
    float blockYaw;
    hh::Quat turn;
    hh::GameObject* block = nullptr;

    TurnedBlockWorld(float frameTime, float yaw) : blockYaw(yaw), turn(hh::Quat::Euler(0.0f, yaw, 0.0f))
    {
        frame = frameTime;
        AddGround();
        block = &AddBox("Turned Block", {0.0f, Top, 0.0f}, {2.0f * Half, Top, 2.0f * Half}, turn);
        block->SetLayer(ClimbableLayer);
    }

    /// Puts the climber in the air at the hanging pose below the front edge at x (block frame), facing the
    /// block, and lets the climb ability grab it.
    [[nodiscard]] bool HangAtFront(float x)
    {
        const hh::Vec3 at = turn * hh::Vec3(x, 0.0f, -Half - HangDistanceFromFace);
        AddClimber({{at.x, Top - HangHeightBelowTop, at.z}, blockYaw});
        const bool grabbed = RunUntil([this] { return IsHanging(); }, 1.0f);
        Run(0.3f);
        return grabbed && IsHanging();
    }

    /// The character's position in the block's frame.
    hh::Vec3 Local() const
    {
        const hh::Vec3 at = turn.Inverse() * hh::Vec3(Position().x, 0.0f, Position().z);
        return {at.x, Position().y, at.z};
    }

    /// The stick that points along the character's own right (side +1) or left (side -1): the camera looks
    /// along world +Z, so the stick is the character's right axis in world x and z.
    hh::Vec2 SideStick(float side) const
    {
        const hh::Vec3 right = character->Node().Right() * side;
        return {right.x, right.z};
    }

    /// Runs frames, each sampled by the watch, until the condition holds after one (true) or the time is up.
    bool RunWatched(OneGrabWatch& watch, const std::function<bool()>& condition, float maxSeconds)
    {
        return RunUntil(
            [&]
            {
                watch.Sample();
                return condition();
            },
            maxSeconds);
    }

    /// Shimmies to one side until the outside-corner turn has run and the character hangs again.
    bool ShimmyAroundTheCorner(float side, OneGrabWatch& watch)
    {
        Hold(SideStick(side));
        const bool turned = RunWatched(
            watch, [this] { return State() == &climb->_context.CornerOut; }, 4.0f);
        Hold({0.0f, 0.0f});
        return turned && RunWatched(
                             watch, [this] { return IsHanging() && State() == &climb->_context.Idle; }, 1.0f);
    }
};

struct Row
{
    float frame;
    float yaw;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const float yaw : BlockYaws)
    {
        for (const float frame : FrameTimes)
        {
            rows.push_back({frame, yaw});
        }
    }
    return rows;
}

std::string RowName(const testing::TestParamInfo<Row>& row)
{
    return std::to_string(static_cast<int>(row.param.yaw)) + "deg_" +
           std::to_string(static_cast<int>(std::lround(row.param.frame * 1000.0f))) + "ms";
}

class ClimbTurnedBlockTest : public testing::TestWithParam<Row>
{
};

TEST_P(ClimbTurnedBlockTest, ShimmyingAroundBothWaysTurnsOntoTheSideFaceAndBackOnOneGrab)
{
    TurnedBlockWorld world(GetParam().frame, GetParam().yaw);
    ASSERT_TRUE(world.HangAtFront(0.6f));
    OneGrabWatch watch(world);

    ASSERT_TRUE(world.ShimmyAroundTheCorner(1.0f, watch)) << world.recorder;
    // On the right-hand side face (x = +Half), 0.4 m out, facing it: turned a quarter turn to the left.
    hh::Vec3 at = world.Local();
    EXPECT_NEAR(at.x, Half + ClimbScene::HangDistanceFromFace, 0.03f);
    EXPECT_GT(at.z, -Half);
    EXPECT_NEAR(at.y, Top - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(world.blockYaw - 90.0f, world.Yaw()), 0.0f, 1.0f);

    watch.Run(world, 0.3f);
    ASSERT_TRUE(world.ShimmyAroundTheCorner(-1.0f, watch)) << world.recorder;
    at = world.Local();
    EXPECT_NEAR(at.z, -Half - ClimbScene::HangDistanceFromFace, 0.03f);
    EXPECT_LT(at.x, Half);
    EXPECT_NEAR(at.y, Top - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(world.blockYaw, world.Yaw()), 0.0f, 1.0f);
    EXPECT_TRUE(watch.KeptOneGrab()) << watch << world.recorder;
    EXPECT_LT(watch.Drop(), 0.005f) << watch;
}

TEST_P(ClimbTurnedBlockTest, AroundTheCornerAHopAlongTheSideFaceLandsOnItOnOneGrab)
{
    TurnedBlockWorld world(GetParam().frame, GetParam().yaw);
    ASSERT_TRUE(world.HangAtFront(0.6f));
    OneGrabWatch watch(world);
    ASSERT_TRUE(world.ShimmyAroundTheCorner(1.0f, watch)) << world.recorder;
    watch.Run(world, 0.3f);
    const float before = world.Local().z;

    // Back towards the corner just turned: a hop along the side face, which ends on that face.
    world.Hold(world.SideStick(-1.0f), true);
    watch.Run(world, 0.1f);
    world.Hold({0.0f, 0.0f});
    ASSERT_TRUE(world.RunWatched(
        watch, [&] { return world.State() == &world.climb->_context.ClimbJump; }, 0.5f))
        << world.recorder;
    ASSERT_TRUE(world.RunWatched(
        watch, [&] { return world.IsHanging() && world.State() == &world.climb->_context.Idle; }, 2.0f))
        << world.recorder;

    const hh::Vec3 at = world.Local();
    EXPECT_LT(at.z, before - 0.3f);
    EXPECT_NEAR(at.x, Half + ClimbScene::HangDistanceFromFace, 0.03f);
    EXPECT_NEAR(at.y, Top - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(world.blockYaw - 90.0f, world.Yaw()), 0.0f, 1.0f);
    EXPECT_TRUE(watch.KeptOneGrab()) << watch << world.recorder;
    EXPECT_LT(watch.Drop(), 0.005f) << watch;
}

INSTANTIATE_TEST_SUITE_P(YawsAndFrameTimes, ClimbTurnedBlockTest, testing::ValuesIn(Rows()), RowName);

} // namespace
