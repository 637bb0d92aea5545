#include "Assets/Scripts/Abilities/AirControlAbility.h"
#include "Assets/Scripts/Abilities/Crawl.h"
#include "Assets/Scripts/Abilities/Crouch.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Abilities/ShortClimb.h"
#include "Assets/Scripts/Abilities/Vault.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Tests/Gameplay/ClimbMovePark.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// The park's "Low Moves" section with the player put at the south end of one of its lanes, facing north.
struct LowMovesPark : ClimbMovePark
{
    Crouch* crouch = nullptr;
    Crawl* crawl = nullptr;
    Vault* vault = nullptr;
    ShortClimb* shortClimb = nullptr;
    hh::CharacterController* controller = nullptr;

    LowMovesPark()
    {
        EXPECT_TRUE(IsLoaded()) << result.ErrorText();
        crouch = player->GetComponent<Crouch>();
        crawl = player->GetComponent<Crawl>();
        vault = player->GetComponent<Vault>();
        shortClimb = player->GetComponent<ShortClimb>();
        controller = player->GetComponent<hh::CharacterController>();
    }

    void StartAt(float x, float z)
    {
        Place({x, 0.02f, z}, 0.0f);
        Run(0.3f);
    }

    bool IsCurrent(const AbstractAbility* ability) const
    {
        return scheduler->CurrentAbility.Get() == ability;
    }

    /// Whether the capsule as it stands now overlaps one of the section's objects.
    bool Overlaps(const std::vector<std::string>& names)
    {
        const float radius = controller->Radius();
        const hh::Vec3 centre = controller->WorldCenter();
        const hh::Vec3 half = hh::Vec3::Up() * (controller->Height() / 2.0f - radius);
        hh::PhysicsWorld::Of(scene).OverlapCapsule(centre - half, centre + half, radius, _overlaps,
                                                   hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore);
        for (const hh::Collider* collider : _overlaps)
        {
            for (const std::string& name : names)
            {
                if (&collider->GetGameObject() == scene.Find("Low Moves/" + name))
                {
                    return true;
                }
            }
        }
        return false;
    }

private:
    std::vector<hh::Collider*> _overlaps;
};

TEST(LowMovesParkTests, WalkingThroughTheCrouchTunnelCrouchesUnderItsRoofOnly)
{
    LowMovesPark park;
    park.StartAt(48.0f, -24.0f);
    park.inputs->MoveInput({0.0f, 1.0f});
    bool crouchedUnderIt = true;
    bool overlapped = false;
    ASSERT_TRUE(park.RunUntil(
        [&]
        {
            const float z = park.Position().z;
            crouchedUnderIt = crouchedUnderIt && (z < -18.0f || z > -12.0f || park.IsCurrent(park.crouch));
            overlapped = overlapped || park.Overlaps({"Crouch Tunnel Roof", "Crouch Tunnel Lip"});
            return z > -10.0f;
        },
        8.0f));
    EXPECT_TRUE(crouchedUnderIt);
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(park.IsCurrent(park.player->GetComponent<Locomotion>()));
    EXPECT_FLOAT_EQ(park.controller->Height(), 1.8f);
}

TEST(LowMovesParkTests, WalkingIntoTheCrawlTunnelCrawlsThroughAndAPressStandsUpAfterIt)
{
    LowMovesPark park;
    park.StartAt(53.0f, -24.0f);
    park.inputs->MoveInput({0.0f, 1.0f});
    bool crawledUnderIt = true;
    bool overlapped = false;
    ASSERT_TRUE(park.RunUntil(
        [&]
        {
            const float z = park.Position().z;
            const bool crawling = park.IsCurrent(park.crawl);
            // Crawl held from the moment it crawls, as a player asking to stand: it stands once out.
            park.inputs->CrawlInput(crawling && !park.crawl->IsGettingDown() && !park.crawl->IsGettingUp());
            crawledUnderIt = crawledUnderIt && (z < -18.0f || z > -12.0f || crawling);
            overlapped = overlapped || park.Overlaps({"Crawl Tunnel Roof", "Crawl Tunnel Lip"});
            return z > -11.0f && park.IsCurrent(park.player->GetComponent<Locomotion>());
        },
        15.0f));
    EXPECT_TRUE(crawledUnderIt);
    EXPECT_FALSE(overlapped);
    EXPECT_FLOAT_EQ(park.controller->Height(), 1.8f);
}

TEST(LowMovesParkTests, NobodyFitsUnderTheLowGap)
{
    LowMovesPark park;
    park.StartAt(58.0f, -24.0f);
    park.inputs->MoveInput({0.0f, 1.0f});
    bool forcedDown = false;
    park.RunUntil(
        [&]
        {
            forcedDown = forcedDown || park.IsCurrent(park.crouch) || park.IsCurrent(park.crawl);
            return false;
        },
        3.0f);
    EXPECT_FALSE(forcedDown);
    EXPECT_LT(park.Position().z, -18.0f - 0.27f);
}

/// Runs north with the stick pushed until the vault has started and ended (or the time is up); answers
/// where the character was when it ended, or nothing when it did not vault.
std::optional<hh::Vec3> RunAndVault(LowMovesPark& park, float seconds)
{
    park.inputs->MoveInput({0.0f, 1.0f});
    if (!park.RunUntil([&] { return park.IsCurrent(park.vault); }, seconds))
    {
        return std::nullopt;
    }
    park.RunUntil([&] { return !park.IsCurrent(park.vault); }, 2.0f);
    return park.Position();
}

TEST(LowMovesParkTests, TheVaultLaneVaultsTheLowBoxesAndRunsIntoTheHighOne)
{
    LowMovesPark park;
    park.StartAt(63.0f, -22.0f);
    const std::optional<hh::Vec3> overLow = RunAndVault(park, 2.0f);
    ASSERT_TRUE(overLow);
    EXPECT_GT(overLow->z, -17.8f + 0.5f);

    EXPECT_FALSE(RunAndVault(park, 3.0f)) << "the 1.6 m box is too high";
    EXPECT_LT(park.Position().z, -10.2f - 0.27f);

    park.StartAt(63.0f, -5.0f);
    const std::optional<hh::Vec3> overSloped = RunAndVault(park, 2.0f);
    ASSERT_TRUE(overSloped);
    EXPECT_NEAR(overSloped->y, 0.0f, 0.03f);

    park.StartAt(63.0f, 1.0f);
    const std::optional<hh::Vec3> overTheDrop = RunAndVault(park, 4.0f);
    ASSERT_TRUE(overTheDrop);
    EXPECT_GT(overTheDrop->z, 10.0f + 0.5f);
    EXPECT_NEAR(overTheDrop->y, 0.0f, 0.03f);
}

struct WallCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const WallCase& row, std::ostream* out) { *out << row.name; }
    float x;
    float southFace;
    float top;
    bool climbs;
};

class ShortClimbLane : public testing::TestWithParam<WallCase>
{
};

// A standing jump from 0.6 m in front of the wall, the stick pushed for the first 0.3 s: the jump itself
// goes straight up (a jump keeps the speed it takes off with), so only a short climb gets onto the top.
TEST_P(ShortClimbLane, AStandingJumpAtAWallGetsOntoItsTopOnlyByAShortClimb)
{
    const WallCase& c = GetParam();
    LowMovesPark park;
    park.StartAt(c.x, c.southFace - 0.6f);
    park.inputs->MoveInput({0.0f, 1.0f});
    park.inputs->JumpInput(true);
    bool climbed = false;
    const auto noteClimb = [&]
    {
        park.inputs->JumpInput(false);
        climbed = climbed || park.IsCurrent(park.shortClimb);
        return false;
    };
    park.RunUntil(noteClimb, 0.3f);
    park.inputs->MoveInput({});
    park.RunUntil(noteClimb, 2.0f);
    EXPECT_EQ(climbed, c.climbs);
    EXPECT_NEAR(park.Position().y, c.climbs ? c.top : 0.0f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(LowMovesParkTests, ShortClimbLane,
                         testing::Values(WallCase{"BelowTheReach", 70.0f, -18.0f, 0.4f, false},
                                         WallCase{"WaistHigh", 70.0f, -8.0f, 1.0f, true},
                                         WallCase{"InReachOfAJump", 70.0f, 2.0f, 1.6f, true}),
                         [](const testing::TestParamInfo<WallCase>& param) { return param.param.name; });

} // namespace
