#include "Assets/Scripts/Abilities/DropToClimb.h"
#include "Tests/Gameplay/ClimbMoveScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

TEST(DropThresholdTests, AGrabPointNearTheEdgeReplacesTheProbeOnlyWhenItFacesClearlyOutwards)
{
    const hh::Vec3 normal{0.0f, 0.0f, -1.0f};
    EXPECT_FALSE(DropToClimb::AcceptsGrabPoint({0.9539392f, 0.0f, -0.3f}, normal));
    EXPECT_TRUE(DropToClimb::AcceptsGrabPoint({0.9507891f, 0.0f, -0.31f}, normal));
}

/// A platform 3 m high whose edge face (facing -Z) is climbable, with the player standing on it facing the
/// edge; the template's `DropToClimb` runs at the climb ability's priority with the walk button not
/// required, unless the test asks for it.
struct PlatformWorld : ClimbMoveScene
{
    static constexpr float Top = 3.0f;
    hh::GameObject* platform = nullptr;

    explicit PlatformWorld(const hh::Vec3& start, bool holdWalkButtonToDrop = false,
                           float frameLength = Frame)
    {
        frame = frameLength;
        platform = &AddLedgeBlock("Platform", 0.0f, Face, Top, 6.0f, 4.0f, Top);
        AddClimber({start, 180.0f});
        drop->holdWalkButtonToDrop = holdWalkButtonToDrop;
        Run(0.3f);
    }
};

class DropToClimbFrameRateTest : public testing::TestWithParam<float>
{
};

TEST_P(DropToClimbFrameRateTest, WalkingOffThePlatformEdgePlacesTurnsAndLowersTheCharacterIntoTheHangBelow)
{
    PlatformWorld world({0.0f, PlatformWorld::Top, 2.8f}, false, 1.0f / GetParam());
    ASSERT_TRUE(world.mover->IsGrounded());

    world.Hold({0.0f, -1.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.drop); }, 2.0f));
    world.Hold({0.0f, 0.0f});
    const float x = world.Position().x;

    // The probe found the edge face just below the top.
    EXPECT_NEAR(world.drop->Hit().normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(world.drop->Hit().point.z, ClimbMoveScene::Face, 0.02f);
    EXPECT_NEAR(world.drop->Hit().point.y, PlatformWorld::Top - world.drop->SphereCastRadius, 0.03f);

    // Placed half a metre back from the edge face, facing out over the edge, within a tenth of a second.
    ASSERT_TRUE(world.RunUntil([&] { return !world.drop->IsPlacing(); }, 0.2f));
    EXPECT_NEAR(world.Position().z, ClimbMoveScene::Face + world.drop->DistanceOnLedgeToDrop, 0.01f);
    EXPECT_NEAR(world.Position().y, PlatformWorld::Top, 0.03f);
    EXPECT_NEAR(world.Yaw(), 180.0f, 1.0f);
    EXPECT_TRUE(world.PlaysOrEnters(world.drop->DropAnimationState));

    // The animation turns and lowers it over the edge, the air ability never taking over as the ground
    // falls away; the climb ability then takes the ledge (its grab from the air may settle the hands a
    // little along the edge).
    bool airborne = false;
    float dropEndedAt = 0.0f;
    ASSERT_TRUE(world.RunUntil(
        [&]
        {
            airborne = airborne || world.IsCurrent(world.air);
            const hh::AnimatorStateInfo state = world.animator->GetCurrentStateInfo(0);
            if (world.IsCurrent(world.drop) && state.IsName(world.drop->DropAnimationState))
            {
                dropEndedAt = state.normalizedTime;
            }
            return world.IsClimbing();
        },
        3.0f));
    EXPECT_FALSE(airborne);
    EXPECT_GT(dropEndedAt, 0.9f);
    ASSERT_TRUE(world.RunUntil([&] { return world.IsHanging(); }, 1.0f));
    world.Run(0.5f);
    ASSERT_TRUE(world.IsHanging());
    EXPECT_EQ(world.HeldCollider(), ClimbMoveScene::ColliderOf(*world.platform));
    EXPECT_NEAR(world.Yaw(), 0.0f, 1.0f);
    const hh::Vec3 position = world.Position();
    // The grab from the air takes the first world sweep direction that meets the face, whose contact lies
    // up to about 0.35 m along the edge from the hands.
    EXPECT_NEAR(position.x, x, 0.35f) << world.recorder;
    EXPECT_NEAR(position.y, PlatformWorld::Top - ClimbScene::HangHeightBelowTop, 0.03f);
    EXPECT_NEAR(position.z, ClimbMoveScene::Face - ClimbScene::HangDistanceFromFace, 0.03f);
    EXPECT_TRUE(world.controller->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, DropToClimbFrameRateTest, testing::Values(30.0f, 60.0f, 120.0f),
                         [](const testing::TestParamInfo<float>& row)
                         { return std::to_string(static_cast<int>(row.param)) + "Fps"; });

struct ReadyCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const ReadyCase& row, std::ostream* out) { *out << row.name; }
    bool holdWalkButtonToDrop;
    hh::Vec2 stick;
    /// Where the character stands (or hangs in the air) relative to the edge face.
    float distanceFromEdge;
    float height;
    bool ready;
};

class DropToClimbReadyTest : public testing::TestWithParam<ReadyCase>
{
};

TEST_P(DropToClimbReadyTest, TheDropIsReadyOnlyOnTheGroundWithTheStickPointingOverANearEdge)
{
    const ReadyCase& row = GetParam();
    PlatformWorld world({0.0f, row.height, ClimbMoveScene::Face + row.distanceFromEdge},
                        row.holdWalkButtonToDrop);
    // Only the readiness is asked here: no ability runs.
    world.scheduler->SetEnabled(false);
    world.Hold(row.stick);
    world.Step();

    EXPECT_EQ(world.drop->ReadyToRun(), row.ready);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropToClimbReadyTest,
    testing::Values(ReadyCase{"NearTheEdge", false, {0.0f, -1.0f}, 0.6f, PlatformWorld::Top, true},
                    ReadyCase{"WalkButtonRequired", true, {0.0f, -1.0f}, 0.6f, PlatformWorld::Top, false},
                    ReadyCase{"StickCentred", false, {0.0f, 0.0f}, 0.6f, PlatformWorld::Top, false},
                    ReadyCase{"StickAwayFromTheEdge", false, {0.0f, 1.0f}, 0.6f, PlatformWorld::Top, false},
                    ReadyCase{"OverSolidFloor", false, {0.0f, -1.0f}, 2.5f, PlatformWorld::Top, false},
                    ReadyCase{"InTheAir", false, {0.0f, -1.0f}, 0.6f, PlatformWorld::Top + 3.0f, false}),
    [](const testing::TestParamInfo<ReadyCase>& row) { return std::string(row.param.name); });

/// A thin climbable wall 3 m high with grab points along the top of its back face, and the player standing on
/// the ground with its back to the wall's front face.
struct ThinWallFootWorld : ClimbMoveScene
{
    static constexpr float Top = 3.0f;
    static constexpr float Thickness = 0.4f;
    hh::GameObject* wall = nullptr;

    explicit ThinWallFootWorld(float frameLength)
    {
        frame = frameLength;
        wall = &AddLedgeBlock("Thin Wall", 0.0f, Face, Top, 4.0f, Thickness, Top);
        Ledge& ledge = wall->AddComponent<Ledge>();
        for (const float x : {-1.0f, 0.0f, 1.0f})
        {
            hh::GameObject& point = scene.CreateObject("Grab Point", wall);
            point.Node().SetPosition({x, Top, Face + Thickness});
            point.Node().SetForward({0.0f, 0.0f, 1.0f});
            ledge.grabPoints.emplace_back(&point);
        }
        AddClimber({{0.0f, 0.05f, Face - 0.35f}, 180.0f});
        Run(0.3f);
    }
};

class DropToClimbGroundTest : public testing::TestWithParam<float>
{
};

TEST_P(DropToClimbGroundTest,
       PushingTowardsAWallFromTheGroundNeverDropsIntoAHangOrCarriesTheCharacterThroughIt)
{
    ThinWallFootWorld world(GetParam());
    ASSERT_TRUE(world.mover->IsGrounded());

    // The stick points into the wall behind the character; beyond the wall the probe meets its back face.
    world.Hold({0.0f, 1.0f});
    float farthest = world.Position().z;
    for (int frame = 0; frame < static_cast<int>(2.0f / world.frame); ++frame)
    {
        world.Step();
        farthest = std::max(farthest, world.Position().z);
    }
    world.Hold({0.0f, 0.0f});

    EXPECT_FALSE(world.recorder.Saw("DropToClimb")) << world.recorder;
    EXPECT_FALSE(world.recorder.Saw("ClimbAbility")) << world.recorder;
    EXPECT_LT(farthest, ClimbMoveScene::Face);
    EXPECT_LT(world.Position().y, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, DropToClimbGroundTest,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f),
                         [](const testing::TestParamInfo<float>& row)
                         { return std::to_string(static_cast<int>(std::lround(1.0f / row.param))) + "Fps"; });

} // namespace
