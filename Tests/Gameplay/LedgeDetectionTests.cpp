#include "Assets/Scripts/Abilities/ClimbLedgeBlock.h"
#include "Assets/Scripts/Abilities/ClimbShimmyRoom.h"
#include "Assets/Scripts/Abilities/HangTracker.h"
#include "Engine/Physics/BoxCollider.h"
#include "Tests/Gameplay/ClimbScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

// ---------------------------------------------------------------------------------------------------------
// Thresholds

/// A unit horizontal normal whose dot product with +Z is dot.
hh::Vec3 NormalWithForwardDot(float dot)
{
    return {std::sqrt(1.0f - dot * dot), 0.0f, dot};
}

TEST(LedgeDetectionTests, AWallIsRefusedWhenItsFaceTurnsAwayFromTheFacingByMoreThanATenth)
{
    const hh::Vec3 forward = hh::Vec3::Forward();
    struct Case
    {
        float normalDotForward;
        bool refused;
    };
    for (const Case& c :
         {Case{-1.0f, false}, Case{0.0f, false}, Case{0.1f, false}, Case{0.11f, true}, Case{1.0f, true}})
    {
        SCOPED_TRACE(c.normalDotForward);
        EXPECT_EQ(LedgeSearch::FacesAwayFromCharacter(NormalWithForwardDot(c.normalDotForward), forward),
                  c.refused);
    }
}

TEST(LedgeDetectionTests, ThresholdsOfTopsGrabPointsFacesAndBlocks)
{
    // A top no steeper than 60 degrees.
    EXPECT_TRUE(HangTracker::IsLedgeTop({0.0f, 0.5f, -0.8660254f}));
    EXPECT_FALSE(HangTracker::IsLedgeTop({0.0f, 0.49f, -0.8717f}));
    // HasLedge snaps only to grab points that do not face along the character.
    EXPECT_TRUE(LedgeSearch::AcceptsGrabPoint(NormalWithForwardDot(0.19f), hh::Vec3::Forward()));
    EXPECT_FALSE(LedgeSearch::AcceptsGrabPoint(NormalWithForwardDot(0.2f), hh::Vec3::Forward()));
    // The shimmy counts a face turned by less than about 45 degrees as the held one.
    EXPECT_TRUE(ClimbShimmyRoom::IsSameFace(NormalWithForwardDot(0.7f), hh::Vec3::Forward()));
    EXPECT_FALSE(ClimbShimmyRoom::IsSameFace(NormalWithForwardDot(0.69f), hh::Vec3::Forward()));
    // A blocked ledge is refused for one second.
    EXPECT_TRUE(ClimbLedgeBlock::IsActive(10.99f, 10.0f));
    EXPECT_FALSE(ClimbLedgeBlock::IsActive(11.0f, 10.0f));
}

TEST(LedgeDetectionTests, AnOutsideCornerIsRequestedWhenTheEdgeEndsOnTheSideTheStickPushesTo)
{
    struct Case
    {
        float distance;
        float inputX;
        int direction;
        bool requested;
    };
    const Case cases[] = {
        {0.2f, 1.0f, 1, true},    {0.25f, 0.2f, 1, true},  {0.2f, 0.19f, 1, false}, {0.26f, 1.0f, 1, false},
        {0.5f, 1.0f, 1, false},   {0.2f, -1.0f, 1, false}, {0.2f, -0.3f, -1, true}, {0.2f, 0.3f, -1, false},
        {0.05f, -0.2f, -1, true}, {0.2f, 0.0f, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.distance) + " " + std::to_string(c.inputX) + " " +
                     std::to_string(c.direction));
        EXPECT_EQ(ClimbShimmyRoom::RequestsCornerOut(c.distance, 0.5f, 0.5f, c.inputX, c.direction),
                  c.requested);
    }
}

TEST(LedgeDetectionTests, TheHangingPoseHangsOffsetFromTheGrabPointAlongTheFlattenedNormalFacingTheWall)
{
    ClimbScene world;
    world.AddClimber({{0.0f, 5.0f, 0.0f}, 0.0f});
    hh::CastHit wall;
    hh::CastHit top;
    top.point = {1.0f, 3.0f, 2.0f};
    // A wall face tilted back: the offset ignores the tilt.
    wall.normal = hh::Vec3(0.0f, 0.6f, -0.8f);
    const hh::Vec3 position = world.climb->GetCharacterPositionOnLedge(wall, top);
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 3.0f - 1.9f, 1e-5f);
    EXPECT_NEAR(position.z, 2.0f - 0.4f, 1e-5f);
    const hh::Vec3 facing = world.climb->GetCharacterRotationOnLedge(wall) * hh::Vec3::Forward();
    EXPECT_NEAR(facing.z, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);

    hh::CastHit flat;
    flat.normal = hh::Vec3::Up();
    EXPECT_EQ(world.climb->GetCharacterRotationOnLedge(flat), hh::Quat::Identity());
}

// ---------------------------------------------------------------------------------------------------------
// Grab points

/// A ledge with grab points at given places, each facing out of the wall (-Z) unless told otherwise.
struct GrabPointScene
{
    hh::Scene scene;
    hh::GameObject& object = scene.CreateObject("Ledge");
    Ledge& ledge = object.AddComponent<Ledge>();

    hh::GameObject& AddPoint(const std::string& name, const hh::Vec3& position,
                             const hh::Vec3& forward = hh::Vec3::Back())
    {
        hh::GameObject& point = scene.CreateObject(name, &object);
        point.Node().SetPosition(position);
        point.Node().SetForward(forward);
        ledge.grabPoints.emplace_back(&point);
        return point;
    }

    std::string NameOf(const hh::SceneNode* node) const
    {
        return node != nullptr ? node->Owner().Name() : "none";
    }
};

TEST(LedgeTests, ANearGrabPointIsTakenWhateverItsDirectionAndAFarOneOnlyWhenItDoesNotFaceAlongTheNormal)
{
    const hh::Vec3 hit{0.0f, 2.0f, 0.0f};
    const hh::Vec3 normal = hh::Vec3::Forward();
    // Along the normal: forward . normal = 0.8.
    const hh::Vec3 alongNormal{0.6f, 0.0f, 0.8f};

    GrabPointScene both;
    both.AddPoint("Near", hit + hh::Vec3(0.1f, 0.0f, 0.0f), alongNormal);
    both.AddPoint("Far", hit + hh::Vec3(0.3f, 0.0f, 0.0f));
    EXPECT_EQ(both.NameOf(both.ledge.GetClosestPoint(hit, normal)), "Near");

    GrabPointScene far;
    far.AddPoint("Far", hit + hh::Vec3(0.3f, 0.0f, 0.0f), alongNormal);
    EXPECT_EQ(far.NameOf(far.ledge.GetClosestPoint(hit, normal)), "none");
    EXPECT_EQ(far.NameOf(far.ledge.GetClosestPoint(hit)), "Far");
    // Facing away from the normal it is taken however far it is.
    GrabPointScene farFacingOut;
    farFacingOut.AddPoint("Far", hit + hh::Vec3(1.5f, 0.0f, 0.0f));
    EXPECT_EQ(farFacingOut.NameOf(farFacingOut.ledge.GetClosestPoint(hit, normal)), "Far");

    GrabPointScene limit;
    limit.AddPoint("Limit", hit + hh::Vec3(2.0f, 0.0f, 0.0f), alongNormal).SetTag("LedgeLimit");
    EXPECT_EQ(limit.NameOf(limit.ledge.GetClosestPoint(hit, normal)), "Limit");
}

TEST(LedgeTests, TheNearestGrabPointWinsTiesKeepTheEarlierAndAnEmptyOrVanishedListGivesNone)
{
    const hh::Vec3 hit{0.0f, 2.0f, 0.0f};
    GrabPointScene world;
    EXPECT_EQ(world.ledge.GetClosestPoint(hit), nullptr);

    world.AddPoint("Right", hit + hh::Vec3(0.2f, 0.0f, 0.0f));
    world.AddPoint("Left", hit + hh::Vec3(-0.2f, 0.0f, 0.0f));
    world.AddPoint("Farther", hit + hh::Vec3(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(world.NameOf(world.ledge.GetClosestPoint(hit)), "Right");

    world.scene.Destroy(*world.scene.Find("Ledge/Right"));
    EXPECT_EQ(world.NameOf(world.ledge.GetClosestPoint(hit)), "Left");
}

TEST(LedgeTests, ALedgeThatKeepsItsRotationIsTurnedBackEveryFrameWhileItsParentTurns)
{
    hh::Scene scene;
    hh::GameObject& platform = scene.CreateObject("Platform");
    hh::GameObject& kept = scene.CreateObject("Kept", &platform);
    hh::GameObject& turning = scene.CreateObject("Turning", &platform);
    kept.Node().SetLocalPosition({1.0f, 0.0f, 0.0f});
    kept.AddComponent<Ledge>().alwaysKeepRotation = true;
    turning.AddComponent<Ledge>();
    scene.Tick(1.0f / 60.0f);

    platform.Node().SetRotation(hh::Quat::Euler(0.0f, 90.0f, 0.0f));
    scene.Tick(1.0f / 60.0f);
    EXPECT_NEAR(hh::Quat::Angle(kept.Node().Rotation(), hh::Quat::Identity()), 0.0f, 1e-3f);
    EXPECT_NEAR(hh::Quat::Angle(turning.Node().Rotation(), hh::Quat::Identity()), 90.0f, 1e-3f);
    // It still rides along with its parent.
    EXPECT_NEAR(kept.Node().Position().z, -1.0f, 1e-5f);
}

// ---------------------------------------------------------------------------------------------------------
// Cast-based detection

/// A character in mid-air at the origin, facing +Z, with its scheduler stopped and its gravity off, so that
/// a test calls the detection itself; the hands (grab reference) are at (0, 1.9, 0.2).
struct AirborneScene : ClimbScene
{
    AirborneScene()
    {
        AddClimber({{0.0f, 0.0f, 0.0f}, 0.0f});
        // The first frame starts the template's components; its resurrection hands the motor its gravity.
        scheduler->SetEnabled(false);
        Step();
        mover->SetPosition({0.0f, 0.0f, 0.0f});
        mover->DisableGravity();
        mover->Grounded = false;
    }

    hh::Vec3 Hands() const { return grabReference->Node().Position(); }

    /// A climbable slab 0.5 m deep whose front face is at z = faceZ and whose top is 0.1 m above the hands.
    hh::GameObject& AddSlab(const std::string& name, float centreX, float faceZ, float width)
    {
        return AddLedgeBlock(name, centreX, faceZ, Hands().y + 0.1f, width, 0.5f, 1.0f);
    }

    std::string Held() const
    {
        const hh::Collider* held = climb->CurrentCollider();
        return held != nullptr ? held->GetGameObject().Name() : "none";
    }
};

TEST(LedgeDetectionTests, NoLedgeIsFoundWithoutClimbableGeometryWithinTheDetectionRadiusOfTheHands)
{
    AirborneScene world;
    // 0.6 m in front of the hands: the sweeps would reach it, the gate does not.
    world.AddSlab("Wall", 0.0f, world.Hands().z + 0.6f, 2.0f);
    EXPECT_FALSE(world.climb->HasLedge());
    EXPECT_EQ(world.Held(), "none");

    world.climb->settings.globalRadiusDetection = 0.7f;
    EXPECT_TRUE(world.climb->HasLedge());
    EXPECT_EQ(world.Held(), "Wall");
}

TEST(LedgeDetectionTests, AFoundLedgeGivesTheWallHitTheGrabPointAndTheHangingPositionOnItsCollider)
{
    AirborneScene world;
    hh::GameObject& wall = world.AddSlab("Wall", 0.0f, 0.5f, 2.0f);
    ASSERT_TRUE(world.climb->HasLedge());

    const float top = world.Hands().y + 0.1f;
    EXPECT_NEAR(world.climb->CurrentHorizontalHit().point.z, 0.5f, 1e-3f);
    EXPECT_NEAR(world.climb->CurrentHorizontalHit().normal.z, -1.0f, 1e-4f);
    EXPECT_NEAR(world.climb->CurrentTopHit().point.y, top, 1e-3f);
    const hh::SceneNode* grabPoint = world.climb->ClimbTargetHit();
    EXPECT_EQ(grabPoint->Parent(), &wall.Node());
    EXPECT_NEAR(grabPoint->Position().y, top, 1e-3f);
    EXPECT_NEAR(grabPoint->Forward().z, -1.0f, 1e-4f);
    const hh::SceneNode* hanging = world.climb->TargetClimbCharPos();
    EXPECT_EQ(hanging->Parent(), &wall.Node());
    EXPECT_NEAR(hanging->Position().y, top - 1.9f, 1e-3f);
    EXPECT_NEAR(hanging->Position().z, 0.1f, 1e-3f);
}

TEST(LedgeDetectionTests, TheWallFacingTheCharacterMostSquarelyWinsWhateverTheSweepOrder)
{
    AirborneScene world;
    world.AddSlab("Front", 0.0f, 0.5f, 1.0f);
    // A wall to the right turned by 60 degrees (score 0.5), met by the first sweep direction (+X).
    hh::GameObject& oblique =
        world.AddLedgeBlock("Oblique", 0.0f, 0.0f, world.Hands().y + 0.1f, 1.0f, 0.5f, 1.0f);
    oblique.Node().SetPositionAndRotation({1.1f, world.Hands().y + 0.1f, 0.3f},
                                          hh::Quat::Euler(0.0f, 60.0f, 0.0f));
    ASSERT_TRUE(world.climb->HasLedge());
    EXPECT_EQ(world.Held(), "Front");

    // Blocked, the front wall is refused and the other one is taken at once.
    world.climb->BlockCurrentLedge();
    ASSERT_TRUE(world.climb->HasLedge());
    EXPECT_EQ(world.Held(), "Oblique");
}

TEST(LedgeDetectionTests, OnEqualScoresTheCandidateOfTheSmallerSweepAngleWins)
{
    AirborneScene world;
    world.AddSlab("Left", -1.2f, 0.5f, 2.0f);
    world.AddSlab("Right", 1.2f, 0.5f, 2.0f);
    ASSERT_TRUE(world.climb->HasLedge());
    // The right slab is met by the 36 degree sweep, the left one only from 108 degrees on.
    EXPECT_EQ(world.Held(), "Right");
}

TEST(LedgeDetectionTests, AWallBehindTheCharacterIsNeverAHoldAndAnIgnoredTagNeither)
{
    AirborneScene world;
    // Its face, at z = -0.1, looks along the character's facing.
    world.AddBox("Behind", {0.0f, world.Hands().y + 0.1f, -0.35f}, {2.0f, 1.0f, 0.5f})
        .SetLayer(ClimbScene::ClimbableLayer);
    EXPECT_FALSE(world.climb->HasLedge());

    world.AddSlab("Ignored", 0.0f, 0.5f, 2.0f).SetTag("NoClimb");
    EXPECT_FALSE(world.climb->HasLedge());
}

TEST(LedgeDetectionTests, ABlockedLedgeIsRefusedForOneSecondOfGameClock)
{
    AirborneScene world;
    world.AddSlab("Wall", 0.0f, 0.5f, 2.0f);
    ASSERT_TRUE(world.climb->HasLedge());
    world.climb->BlockCurrentLedge();
    const float blockedAt = world.scene.Clock().Time();

    for (int frame = 0; frame < 99; ++frame)
    {
        world.scene.Tick(0.01f);
    }
    ASSERT_NEAR(world.scene.Clock().Time() - blockedAt, 0.99f, 1e-5f);
    EXPECT_FALSE(world.climb->HasLedge());
    world.scene.Tick(0.01f);
    EXPECT_TRUE(world.climb->HasLedge());
}

TEST(LedgeDetectionTests, HasLedgeSnapsToAGrabPointUnlessItFacesAlongTheCharacter)
{
    AirborneScene world;
    hh::GameObject& wall = world.AddSlab("Wall", 0.0f, 0.5f, 4.0f);
    hh::GameObject& point = world.scene.CreateObject("Grab", &wall);
    const hh::Vec3 grabPosition{0.7f, world.Hands().y + 0.1f, 0.5f};
    point.Node().SetPosition(grabPosition);
    point.Node().SetForward(hh::Vec3::Back());
    wall.AddComponent<Ledge>().grabPoints.emplace_back(&point);

    ASSERT_TRUE(world.climb->HasLedge());
    EXPECT_NEAR(hh::Vec3::Distance(world.climb->CurrentTopHit().point, grabPosition), 0.0f, 1e-5f);
    EXPECT_NEAR(world.climb->TargetClimbCharPos()->Position().x, 0.7f, 1e-4f);

    // A grab point facing into the wall (along the character) is ignored: the cast geometry stays.
    point.Node().SetForward(hh::Vec3::Forward());
    ASSERT_TRUE(world.climb->HasLedge());
    EXPECT_GT(hh::Vec3::Distance(world.climb->CurrentTopHit().point, grabPosition), 0.3f);
    EXPECT_NEAR(world.climb->CurrentHorizontalHit().normal.z, -1.0f, 1e-4f);
}

TEST(LedgeDetectionTests, ALedgeWhoseHangingPositionIsObstructedIsRefused)
{
    AirborneScene world;
    world.AddSlab("Wall", 0.0f, 0.5f, 2.0f);
    // Where the body would hang, 0.4 m out from the face.
    world.AddObstacle("Crate", {0.0f, world.Hands().y - 1.0f, 0.1f}, {2.0f, 0.3f, 0.2f});
    EXPECT_FALSE(world.climb->HasLedge());
}

TEST(LedgeDetectionTests, TheBodyTestOverlapsTheCharacterCapsuleAtTheHangingPositionIgnoringTriggers)
{
    AirborneScene world;
    world.controller->SetRadius(0.3f);
    world.controller->SetHeight(1.8f);
    hh::CastHit wall;
    wall.normal = hh::Vec3::Back();
    hh::CastHit top;
    top.point = {0.0f, 4.0f, 3.0f};
    // Hanging position (0, 2.1, 2.6): end centres 0.3 m and 1.5 m above it, radius 0.3.
    const hh::Vec3 hanging{0.0f, 2.1f, 2.6f};
    EXPECT_TRUE(world.climb->PositionFreeToClimb(wall, top));

    // A box from 1.85 to 1.95 m above the hanging position clears the capsule's top (1.8 m); from 1.75 m it
    // does not.
    hh::GameObject& high =
        world.AddObstacle("High", hanging + hh::Vec3(0.0f, 1.95f, 0.0f), {0.1f, 0.1f, 0.1f});
    EXPECT_TRUE(world.climb->PositionFreeToClimb(wall, top));
    high.Node().SetPosition(hanging + hh::Vec3(0.0f, 1.85f, 0.0f));
    EXPECT_FALSE(world.climb->PositionFreeToClimb(wall, top));
    world.scene.Destroy(high);
    world.scene.Tick(1.0f / 60.0f);

    hh::GameObject& trigger =
        world.AddObstacle("Trigger", hanging + hh::Vec3(0.0f, 1.0f, 0.0f), {0.3f, 0.3f, 0.3f});
    trigger.GetComponent<hh::BoxCollider>()->SetTrigger(true);
    EXPECT_TRUE(world.climb->PositionFreeToClimb(wall, top));
}

TEST(LedgeDetectionTests, HasCurrentLedgeTracksTheHeldEdgeAndAfterAFailureReacquiresAnyLedgeInFront)
{
    AirborneScene world;
    hh::GameObject& near = world.AddSlab("Near", 0.0f, 0.5f, 2.0f);
    world.AddSlab("Far", 0.0f, 1.05f, 2.0f);
    ASSERT_TRUE(world.climb->HasLedge());
    ASSERT_EQ(world.Held(), "Near");
    EXPECT_TRUE(world.climb->HasCurrentLedge());
    EXPECT_EQ(world.Held(), "Near");
    // The grab point lies straight above the wall hit.
    EXPECT_NEAR(world.climb->CurrentTopHit().point.z, 0.5f, 1e-3f);

    near.SetActive(false);
    EXPECT_FALSE(world.climb->HasCurrentLedge());
    EXPECT_EQ(world.Held(), "none");
    EXPECT_EQ(world.climb->CurrentHorizontalHit().collider, nullptr);
    EXPECT_TRUE(world.climb->HasCurrentLedge());
    EXPECT_EQ(world.Held(), "Far");
}

TEST(LedgeDetectionTests, TrackingAnIgnoredLedgeFailsButKeepsItHeld)
{
    AirborneScene world;
    world.AddSlab("Ignored", 0.0f, 0.5f, 2.0f).SetTag("NoClimb");
    EXPECT_FALSE(world.climb->HasLedge());
    // The re-acquisition does not consult the ignore list...
    EXPECT_TRUE(world.climb->HasCurrentLedge());
    EXPECT_EQ(world.Held(), "Ignored");
    // ...but tracking does, and leaves the collider held so that the climb can block it.
    EXPECT_FALSE(world.climb->HasCurrentLedge());
    EXPECT_EQ(world.Held(), "Ignored");
}

TEST(LedgeDetectionTests, TheShimmyMeasuresTheNearestSampleWhereTheHeldFaceIsMissing)
{
    struct Case
    {
        const char* name;
        /// Where the slab ends to the right of the hands (metres).
        float rightEnd;
        float expectedRight;
    };
    // The samples lie at 0.5, 0.45, ..., 0.05 m; a capsule of radius 0.1 still meets a face that ends
    // less than 0.1 m beyond its centre.
    for (const Case& c :
         {Case{"whole range", 2.0f, 0.5f}, Case{"ends at 0.08", 0.08f, 0.2f},
          Case{"only the last sample misses", 0.38f, 0.5f}, Case{"ends at 0.28", 0.28f, 0.4f}})
    {
        SCOPED_TRACE(c.name);
        AirborneScene world;
        world.AddSlab("Wall", c.rightEnd - 1.5f, 0.5f, 3.0f);
        ASSERT_TRUE(world.climb->HasLedge());
        float left = 0.0f;
        float right = 0.0f;
        world.climb->CastShimmy(left, -1);
        world.climb->CastShimmy(right, 1);
        EXPECT_FLOAT_EQ(left, 0.5f);
        EXPECT_NEAR(right, c.expectedRight, 1e-5f);
    }
}

TEST(LedgeDetectionTests, TheFeetFindAWallBelowABracedLedgeAndNoneBelowAFreeOne)
{
    AirborneScene world;
    world.AddWall("Braced", -2.0f, 0.5f, world.Hands().y + 0.1f, 2.0f);
    world.AddLedgeBlock("Free", 2.0f, 0.5f, world.Hands().y + 0.1f, 2.0f, 0.5f, 0.5f);

    world.character->Node().SetPosition({-2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(world.climb->HasLedge());
    EXPECT_TRUE(world.climb->HasWall());
    EXPECT_NEAR(world.climb->WallHit().distance, 0.1f, 0.02f);

    world.character->Node().SetPosition({2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(world.climb->HasLedge());
    EXPECT_FALSE(world.climb->HasWall());
    EXPECT_EQ(world.climb->WallHit().collider, nullptr);
}

} // namespace
