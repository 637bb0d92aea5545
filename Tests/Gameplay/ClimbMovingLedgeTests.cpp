#include "Assets/Scripts/Components/MovingPlatform.h"
#include "Tests/Gameplay/ClimbMoveScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// A climbable block tagged "Platform" that travels along its face at about 1 m/s: the climb-up follows it to
// its last frame and the character standing on it is carried. At 30, 60 and 120 frames a second and at
// 0.1 s frames.

namespace
{

constexpr float Top = 3.0f;
/// Metres a second: the block's fastest.
constexpr float MaxSpeed = 1.5f;

const float FrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f};

std::string FrameName(const testing::TestParamInfo<float>& row)
{
    return std::to_string(static_cast<int>(std::lround(row.param * 1000.0f))) + "ms";
}

class ClimbMovingLedgeTest : public testing::TestWithParam<float>
{
};

TEST_P(ClimbMovingLedgeTest, ClimbingUpOntoAMovingPlatformFollowsItAndTheCharacterRidesItOnTop)
{
    ClimbMoveScene world;
    world.frame = GetParam();
    hh::GameObject& block = world.AddSlab("Block", -1.0f, 1.0f, 0.0f, Top, 2.0f);
    block.SetTag("Platform");
    ASSERT_TRUE(world.HangAt(0.0f, Top));
    // 12 m there and back in 25 s: close to 1 m/s (up to 1.5) over the seconds that follow.
    auto& platform = block.AddComponent<MovingPlatform>();
    platform.travel = {12.0f, 0.0f, 0.0f};
    platform.period = 25.0f;
    world.Run(2.0f);
    ASSERT_TRUE(world.IsHanging()) << world.recorder;
    const auto besideBlock = [&] { return world.Position().x - block.Node().Position().x; };
    const float hangingOffset = besideBlock();

    world.Hold({0.0f, 0.0f}, true);
    world.Step();
    world.Hold({0.0f, 0.0f});
    ASSERT_EQ(world.State(), &world.Context().ClimbUp) << world.recorder;
    float worstDrift = 0.0f;
    ASSERT_TRUE(world.RunUntil(
        [&]
        {
            worstDrift = std::max(worstDrift, std::fabs(besideBlock() - hangingOffset));
            return !world.IsClimbing();
        },
        4.0f))
        << world.recorder;
    // Only the foot's matching onto the landing spot, which trails the block by up to two frames of its
    // travel, moves the character along the face.
    EXPECT_LT(worstDrift, 0.1f + 2.0f * MaxSpeed * world.frame);

    const float standingOffset = besideBlock();
    const float blockStart = block.Node().Position().x;
    world.Run(1.5f);
    EXPECT_GT(block.Node().Position().x - blockStart, 1.2f);
    EXPECT_NEAR(besideBlock(), standingOffset, 0.05f) << world.recorder;
    EXPECT_NEAR(world.Position().y, Top, 0.05f);
    EXPECT_TRUE(world.mover->IsGrounded());
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ClimbMovingLedgeTest, testing::ValuesIn(FrameTimes), FrameName);

} // namespace
