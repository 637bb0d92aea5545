#include "Engine/Physics/BoxCollider.h"
#include "Tests/Gameplay/ClimbScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

// A face that leans out over the hanging character: its edge is the farthest out, and its top rises
// behind the edge. At 30, 60 and 120 frames a second and at 0.1 s frames.

namespace
{

constexpr float Face = 1.0f;
constexpr float Top = 3.0f;

const float FrameTimes[] = {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f};

std::string FrameName(const testing::TestParamInfo<float>& row)
{
    return std::to_string(static_cast<int>(std::lround(row.param * 1000.0f))) + "ms";
}

/// Ground, and a player standing half a metre in front of an overhang's edge.
struct LeaningWorld : ClimbScene
{
    explicit LeaningWorld(float frameTime)
    {
        frame = frameTime;
        AddGround();
    }

    /// A climbable wall 4 m wide whose top edge runs along x at (y = Top, z = Face), leaning out by degrees.
    hh::GameObject& AddOverhang(float degrees)
    {
        hh::GameObject& wall = scene.CreateObject("Overhang");
        wall.Node().SetPositionAndRotation({0.0f, Top, Face}, hh::Quat::Euler(-degrees, 0.0f, 0.0f));
        auto& box = wall.AddComponent<hh::BoxCollider>();
        box.SetSize({4.0f, Top + 0.5f, 2.0f});
        box.SetCenter({0.0f, -(Top + 0.5f) / 2.0f, 1.0f});
        wall.SetLayer(ClimbableLayer);
        return wall;
    }
};

class ClimbLeaningFaceTest : public testing::TestWithParam<float>
{
};

TEST_P(ClimbLeaningFaceTest, TheHangOnAnOverhangIsBelowAndOutFromTheEdgeFromTheGrabOnWithNoSnapWhenShimmying)
{
    for (const float degrees : {10.0f, 20.0f, LedgeSearch::MaxOverhangDegrees})
    {
        LeaningWorld world(GetParam());
        world.AddOverhang(degrees);
        world.AddClimber({{0.0f, 0.05f, Face - 0.5f}});
        world.Run(0.5f);
        world.Hold({0.0f, 0.0f}, true);
        ASSERT_TRUE(world.RunUntil([&] { return world.IsClimbing(); }, 1.0f)) << degrees << " degrees";
        world.Hold({0.0f, 0.0f});
        ASSERT_TRUE(world.RunUntil([&] { return world.IsHanging(); }, 0.5f)) << degrees << " degrees";

        // From the end of the start tween, through the first sideways input and half a second of shimmy.
        float worstOut = 0.0f;
        float worstDown = 0.0f;
        const auto sample = [&]
        {
            const hh::Vec3 at = world.Position();
            worstOut = std::max(worstOut, std::fabs(Face - at.z - ClimbScene::HangDistanceFromFace));
            worstDown = std::max(worstDown, std::fabs(Top - at.y - ClimbScene::HangHeightBelowTop));
        };
        sample();
        world.Run(0.2f);
        sample();
        world.Hold({1.0f, 0.0f});
        world.RunUntil(
            [&]
            {
                sample();
                return false;
            },
            0.5f);
        EXPECT_LT(worstOut, 0.01f) << degrees << " degrees";
        EXPECT_LT(worstDown, 0.01f) << degrees << " degrees";
        EXPECT_EQ(world.recorder.Count("ClimbAbility"), 1) << degrees << " degrees:" << world.recorder;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ClimbLeaningFaceTest, testing::ValuesIn(FrameTimes), FrameName);

} // namespace
