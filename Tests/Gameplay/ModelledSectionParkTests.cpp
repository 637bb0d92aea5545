#include "Engine/Physics/MeshCollider.h"
#include "Tests/Gameplay/ClimbMovePark.h"

#include <gtest/gtest.h>

using namespace hh;

// The park's modelled section: geometry from a glTF file, walked on and climbed as boxes are.
namespace
{

constexpr float SectionX = 28.0f;
constexpr float SectionZ = 26.0f;
constexpr float FloorTop = 0.2f;
constexpr float LedgeTop = 2.9f;
constexpr float WallFaceZ = SectionZ + 1.5f;

TEST(ModelledSectionParkTests, TheCharacterWalksOntoTheModelAndClimbsItsLedge)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    park.Place({SectionX, 0.0f, SectionZ - 8.0f}, 0.0f);
    park.Run(0.5f);

    // Up the floor's 0.2 m edge and on to the wall, which stops the walk.
    park.inputs->MoveInput({0.0f, 1.0f});
    park.Run(4.0f);
    park.inputs->MoveInput({0.0f, 0.0f});
    park.Run(0.3f);
    EXPECT_NEAR(park.Position().y, FloorTop, 0.05f);
    EXPECT_NEAR(park.Position().z, WallFaceZ - 0.4f, 0.15f);
    EXPECT_FALSE(park.IsClimbing());

    ASSERT_TRUE(park.JumpAndHang());
    ASSERT_NE(park.Held(), nullptr);
    EXPECT_EQ(park.Held()->GetGameObject().Name(), "Wall-ledge");
    EXPECT_NE(dynamic_cast<hh::MeshCollider*>(park.Held()), nullptr);
    EXPECT_NEAR(park.Position().y, LedgeTop - 1.9f, 0.02f);

    // Along the modelled edge, then up onto its top.
    park.inputs->MoveInput({1.0f, 0.0f});
    park.Run(1.0f);
    park.inputs->MoveInput({0.0f, 0.0f});
    EXPECT_TRUE(park.IsClimbing());
    EXPECT_GT(park.Position().x, SectionX + 0.3f);
    park.inputs->JumpInput(true);
    park.Run(0.2f);
    park.inputs->JumpInput(false);
    EXPECT_TRUE(park.RunUntil([&] { return !park.IsClimbing(); }, 3.0f)) << park.recorder;
    park.Run(0.5f);
    EXPECT_NEAR(park.Position().y, LedgeTop, 0.05f);
    EXPECT_GT(park.Position().z, WallFaceZ + 0.3f);
}

TEST(ModelledSectionParkTests, TheUnmarkedPillarIsNoLedge)
{
    ClimbMovePark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    // South-west of the pillar, facing its turned face.
    park.Place({SectionX + 3.2f, FloorTop, SectionZ - 3.8f}, 45.0f);
    park.Run(0.5f);
    park.inputs->JumpInput(true);
    EXPECT_FALSE(park.RunUntil([&] { return park.IsClimbing(); }, 1.5f));
}

} // namespace
