/*
 * Takes the player through pushing the park's blocks and checks where blocks and character end up:
 * against a wall, off a platform's edge, and under a ledge that the moved block brings within
 * reach. Frames run through one private step that advances the scene and then, while a push is
 * running, measures how far the capsule overlaps a block. The worst overlap is kept for the life
 * of the fixture, so a check at a test's end covers its earlier pushes too. Tests confirm that the
 * level loaded before they run a frame, because each step uses the player's push ability.
 */
#include "Assets/Scripts/Abilities/PushAbility.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/RigidBody.h"
#include "Tests/Gameplay/ClimbMovePark.h"
#include "Tests/Support/CaseNames.h"
#include "Tests/Support/Stepping.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

/// The park's "Blocks" section with the shipped player template, run at a chosen frame rate.
class BlocksPark : public ClimbMovePark
{
public:
    // The overlap probe sees colliders on this layer alone, so floor and walls never count as
    // penetration.
    static constexpr int MovableLayer = 13;

    // Length of a frame in seconds. Set it before the first step; durations are converted to frame
    // counts with it, so a test covers about the same simulated time at each rate.
    float frame = Frame;
    PushAbility* push = nullptr;
    /// Deepest the capsule has sunk into a block in any frame while the push ran (metres).
    float deepest = 0.0f;

    BlocksPark() { push = player != nullptr ? player->GetComponent<PushAbility>() : nullptr; }

    hh::GameObject* Block(const std::string& name) const { return scene.Find("Blocks/" + name); }

    void Frames(float seconds)
    {
        hh::test::StepFrames(hh::test::FramesIn(seconds, frame), [this] { Tick(); });
    }

    bool FramesUntil(const std::function<bool()>& condition, float seconds)
    {
        return hh::test::StepUntil(
            hh::test::FramesIn(seconds, frame), [this] { Tick(); }, condition);
    }

    // Interact is down for a single frame. The same tap takes hold of a block and, during a push,
    // lets go of it.
    void Tap()
    {
        inputs->InteractInput(true);
        Tick();
        inputs->InteractInput(false);
    }

    /// Taps interact and waits out the walk-on; answers whether the character holds a block.
    bool TakeHold()
    {
        Tap();
        // The ability already runs while the character is still being moved to its grip, so both
        // conditions are needed before pushing.
        return FramesUntil([this] { return push->IsAbilityRunning && !push->IsMatchingTarget(); }, 1.0f);
    }

    // Shrinks the capsule's radius around a fixed axis, a millimetre at a time, until it touches
    // no block. A surface 14.5 mm deep still overlaps at 14 mm and is clear at 15 mm, so the
    // answer is 0.015; without contact it is 0.
    float Penetration()
    {
        const hh::Vec3 feet = Position();
        const float radius = mover->GetCapsuleRadius();
        const hh::Vec3 bottom = feet + hh::Vec3{0.0f, radius, 0.0f};
        const hh::Vec3 top = feet + hh::Vec3{0.0f, mover->GetCapsuleHeight() - radius, 0.0f};
        auto& physics = hh::PhysicsWorld::Of(scene);
        float depth = 0.0f;
        // The bound ends the search when a block reaches the capsule's axis, where no smaller
        // radius would come clear.
        while (depth < radius &&
               physics.CheckCapsule(bottom, top, radius - depth, hh::PhysicsLayerMask::Of({MovableLayer}),
                                    hh::QueryTriggers::Ignore))
        {
            depth += 0.001f;
        }
        return depth;
    }

private:
    void Tick()
    {
        scene.Tick(frame);
        if (push->IsAbilityRunning)
        {
            // Measured after the scene's step, on the positions the frame ends with. Contact
            // outside a push, such as standing on the block, does not count.
            deepest = std::max(deepest, Penetration());
        }
    }
};

class BlocksParkAtFrameRate : public ::testing::TestWithParam<float>
{
};

INSTANTIATE_TEST_SUITE_P(BlocksParkTests, BlocksParkAtFrameRate,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f),
                         hh::test::FrameTimeName);

// World z of the wall face below the high ledge. A block, 0.7 m from centre to face, stops against
// it with its centre at 87.3.
constexpr float HighLedgeFace = 88.0f;

} // namespace

TEST_P(BlocksParkAtFrameRate, ThePuzzleBlockPushedUnderTheHighLedgeLetsTheCharacterClimbOntoItAndHang)
{
    BlocksPark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    park.frame = GetParam();
    hh::GameObject* block = park.Block("Puzzle Block");
    ASSERT_NE(block, nullptr);

    // Held from the south, pushed north until the wall stops it.
    park.Place({15.0f, 0.0f, 80.6f}, 0.0f);
    park.Frames(0.3f);
    ASSERT_TRUE(park.TakeHold());
    park.inputs->MoveInput({0.0f, 1.0f});
    park.Frames(4.0f);
    park.inputs->MoveInput({0.0f, 0.0f});
    park.Frames(0.2f);
    EXPECT_NEAR(block->Node().Position().z, HighLedgeFace - 0.7f, 0.02f);
    EXPECT_NEAR(block->Node().Position().x, 15.0f, 0.02f);
    EXPECT_LE(park.deepest, 0.02f);
    park.Tap();
    park.Frames(0.3f);
    ASSERT_FALSE(park.push->IsAbilityRunning);
    // Contacts do not move a kinematic body, so the block stays put while the character climbs on
    // it.
    EXPECT_TRUE(block->GetComponent<hh::RigidBody>()->IsKinematic());

    // A walk back, a run-up and a jump land on the block (the jump clears its 1 m when it starts about 1 m
    // short of the face); walking on meets the wall; a jump from there reaches the ledge.
    const float blockFace = block->Node().Position().z - 0.7f;
    park.inputs->MoveInput({0.0f, -0.5f});
    park.Frames(1.0f);
    park.inputs->MoveInput({0.0f, 0.5f});
    // With the block's centre at 87.3 its near face is at 86.6, so the jump starts once the
    // character passes 85.6.
    ASSERT_TRUE(park.FramesUntil([&] { return park.Position().z > blockFace - 1.0f; }, 2.0f));
    park.inputs->JumpInput(true);
    park.Frames(2.0f * park.frame);
    park.inputs->JumpInput(false);
    park.Frames(1.2f);
    ASSERT_NEAR(park.Position().y, 1.0f, 0.05f) << "not on the block";
    park.inputs->MoveInput({0.0f, 0.5f});
    park.inputs->JumpInput(true);
    const bool grabbed = park.FramesUntil([&] { return park.IsClimbing(); }, 0.6f);
    park.inputs->JumpInput(false);
    park.inputs->MoveInput({0.0f, 0.0f});
    park.Frames(1.0f);
    EXPECT_TRUE(grabbed && park.IsHanging()) << park.recorder;
    // Hanging alone could mean another edge; the held collider shows that it is this ledge.
    EXPECT_EQ(park.Held(), park.Block("High Ledge")->GetComponent<hh::Collider>());
}

// The counterpart to the puzzle: at x 13, away from the block's column at x 15, a full stick and a
// held jump must not reach the ledge.
TEST(BlocksParkTests, TheHighLedgeIsOutOfReachOfAJumpFromTheGround)
{
    BlocksPark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    park.Place({13.0f, 0.0f, HighLedgeFace - 0.5f}, 0.0f);
    park.Frames(0.3f);
    park.inputs->MoveInput({0.0f, 1.0f});
    park.inputs->JumpInput(true);
    EXPECT_FALSE(park.FramesUntil([&] { return park.IsClimbing(); }, 1.5f)) << park.recorder;
}

TEST_P(BlocksParkAtFrameRate, TheEdgeBlockFallsOffThePlatformAndTheWallBlockStaysOutOfTheWall)
{
    BlocksPark park;
    ASSERT_TRUE(park.IsLoaded()) << park.result.ErrorText();
    park.frame = GetParam();

    hh::GameObject* edge = park.Block("Edge Block");
    park.Place({-2.0f, 1.0f, 71.6f}, 0.0f);
    park.Frames(0.3f);
    ASSERT_TRUE(park.TakeHold());
    park.inputs->MoveInput({0.0f, 1.0f});
    // Nobody taps here: the push has to end by itself once the block goes over the edge, with the
    // stick still forward.
    EXPECT_TRUE(park.FramesUntil([&] { return !park.push->IsAbilityRunning; }, 3.0f));
    park.inputs->MoveInput({0.0f, 0.0f});
    park.Frames(2.0f);
    EXPECT_NEAR(edge->Node().Position().y, 0.0f, 0.02f);
    // The platform ends at z 75, so a block that has cleared it has its centre at about 75.7; 5 cm
    // are allowed.
    EXPECT_GT(edge->Node().Position().z, 75.0f + 0.7f - 0.05f);
    EXPECT_TRUE(edge->GetComponent<hh::RigidBody>()->IsKinematic());
    EXPECT_NEAR(park.Position().y, 1.0f, 0.05f);

    hh::GameObject* walled = park.Block("Wall Block");
    const hh::Vec3 start = walled->Node().Position();
    // 1.4 m from the centre leaves the character 0.7 m from the block's near face.
    park.Place({7.0f, 0.0f, start.z - 1.4f}, 0.0f);
    park.Frames(0.3f);
    ASSERT_TRUE(park.TakeHold());
    park.inputs->MoveInput({0.0f, 1.0f});
    park.Frames(1.0f);
    EXPECT_LT(walled->Node().Position().z, 80.0f - 0.7f + 0.01f);
    EXPECT_NEAR(walled->Node().Position().x, start.x, 0.01f);
    // Covers the edge block's push as well, since the same fixture ran both.
    EXPECT_LE(park.deepest, 0.02f);
}
