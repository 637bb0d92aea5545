#include "Tests/Gameplay/ClimbMoveScene.h"
#include "Tests/Gameplay/OneGrabWatch.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// Inside corners whose crossing wall is turned by other angles than a right one, from a wide corner to one
// sharper than a right angle (at a sharper one still, the body finds no room between the two walls and the
// turn is refused): the turn keeps the one grab from its start to its end (the climb never ends
// and grabs again, its start animation does not play again, the body does not drop). At 30, 60 and 120
// frames a second and at 0.1 s frames.

namespace
{

constexpr float Top = 3.0f;

const float FrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f};

std::string FrameName(const testing::TestParamInfo<float>& row)
{
    return std::to_string(static_cast<int>(std::lround(row.param * 1000.0f))) + "ms";
}

class ClimbInsideCornerTest : public testing::TestWithParam<float>
{
};

TEST_P(ClimbInsideCornerTest, TurningIntoACornerOfAnyAcceptedAngleKeepsOneGrab)
{
    // The angle the character turns through: the crossing wall's face is turned that far from the held one.
    for (const float turn : {60.0f, 75.0f, 90.0f, 105.0f, 120.0f})
    {
        ClimbMoveScene world;
        world.frame = GetParam();
        world.AddSlab("Wall", -3.0f, 1.0f, 0.0f, Top, 2.0f);
        // The crossing block's face (its local -Z side) starts at the held face's end, (1, Face), and runs
        // 3 m along its local +X.
        const hh::Quat yaw = hh::Quat::Euler(0.0f, turn, 0.0f);
        const hh::Vec3 centre = hh::Vec3(1.0f, 0.0f, ClimbMoveScene::Face) + yaw * hh::Vec3(1.5f, 0.0f, 1.0f);
        hh::GameObject& crossing =
            world.AddBox("Crossing", {centre.x, Top, centre.z}, {3.0f, Top, 2.0f}, yaw);
        crossing.SetLayer(ClimbScene::ClimbableLayer);
        ASSERT_TRUE(world.HangAt(0.0f, Top)) << turn << " degrees";

        OneGrabWatch watch(world);
        world.Hold({1.0f, 0.0f});
        const bool turned = world.RunUntil(
            [&]
            {
                watch.Sample();
                return world.State() == &world.Context().CornerIn;
            },
            3.0f);
        ASSERT_TRUE(turned) << turn << " degrees:" << world.recorder;
        world.Hold({0.0f, 0.0f});
        watch.Run(world, 1.0f);

        ASSERT_TRUE(world.IsHanging()) << turn << " degrees:" << world.recorder;
        EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(crossing)) << turn << " degrees";
        EXPECT_NEAR(world.Yaw(), turn, 1.0f) << turn << " degrees";
        EXPECT_NEAR(world.Position().y, Top - ClimbScene::HangHeightBelowTop, 0.02f) << turn << " degrees";
        EXPECT_TRUE(watch.KeptOneGrab()) << turn << " degrees:" << watch << world.recorder;
        EXPECT_LT(watch.Drop(), 0.005f) << turn << " degrees:" << watch;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ClimbInsideCornerTest, testing::ValuesIn(FrameTimes), FrameName);

} // namespace
