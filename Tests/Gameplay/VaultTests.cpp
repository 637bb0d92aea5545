#include "Engine/Core/MathUtil.h"
#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace hh;

namespace
{

/// A character standing at the origin, facing +Z, in front of a box 2 m wide and 0.4 m deep whose near face
/// is at z 1.0: its far face (z 1.4) is within the detection capsule's reach from where it stands.
struct VaultScene : LowMoveScene
{
    static constexpr float FarFaceZ = 1.4f;

    explicit VaultScene(float top = 1.0f, float frameLength = Frame, float floor = 0.0f)
        : LowMoveScene(frameLength)
    {
        AddBlock("Box", ObstacleLayer, {0.0f, top, FarFaceZ - 0.2f}, {2.0f, top - floor + 1.0f, 0.4f});
    }
};

/// Holds the input for at most the given time, until the vault has started; answers whether it did.
bool VaultsWith(LowMoveScene& world, hh::Vec2 stick, bool sprint, float seconds = 0.5f)
{
    world.Hold(stick, false, sprint);
    return world.RunUntil([&] { return world.IsCurrent(world.vault); }, seconds);
}

/// Runs until the vault has ended (at most 2 s) and answers where the character was when it did.
hh::Vec3 EndOfVault(LowMoveScene& world)
{
    hh::Vec3 end = world.Position();
    bool ended = false;
    world.scheduler->OnAbilityStopped.Add(&world, 1,
                                          [&](AbstractAbility& stopped)
                                          {
                                              if (&stopped == world.vault && !ended)
                                              {
                                                  end = world.Position();
                                                  ended = true;
                                              }
                                          });
    world.RunUntil([&] { return ended; }, 2.0f);
    world.scheduler->OnAbilityStopped.Remove(&world, 1);
    EXPECT_TRUE(ended) << "the vault never ended";
    return end;
}

struct InputCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const InputCase& row, std::ostream* out) { *out << row.name; }
    hh::Vec2 stick;
    bool sprint;
    bool vaults;
};

class VaultInput : public testing::TestWithParam<InputCase>
{
};

TEST_P(VaultInput, VaultsOnlyWithTheStickPushedOrSprintHeld)
{
    VaultScene world;
    world.AddPlayer({0.0f, 0.0f, 0.6f});
    EXPECT_EQ(VaultsWith(world, GetParam().stick, GetParam().sprint, 1.0f), GetParam().vaults);
}

INSTANTIATE_TEST_SUITE_P(VaultTests, VaultInput,
                         testing::Values(InputCase{"StickAtRest", {0.0f, 0.0f}, false, false},
                                         InputCase{"SprintAlone", {0.0f, 0.0f}, true, true},
                                         InputCase{"StickForward", {0.0f, 1.0f}, false, true}),
                         [](const testing::TestParamInfo<InputCase>& param) { return param.param.name; });

struct HeightCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const HeightCase& row, std::ostream* out) { *out << row.name; }
    /// Top of the box above the ground; the feet stand 0.02 m above it.
    float top;
    bool vaults;
};

class VaultHeight : public testing::TestWithParam<HeightCase>
{
};

TEST_P(VaultHeight, RunningAtABoxVaultsItOnlyUpToTheHighestVaultableTop)
{
    VaultScene world(GetParam().top);
    world.AddPlayer({0.0f, 0.0f, -2.0f});
    EXPECT_EQ(VaultsWith(world, {0.0f, 1.0f}, false, 2.0f), GetParam().vaults);
    if (!GetParam().vaults)
    {
        // It ran into the box instead, and stands in front of it.
        EXPECT_LT(world.Position().z, 1.0f - 0.27f);
    }
}

INSTANTIATE_TEST_SUITE_P(VaultTests, VaultHeight,
                         testing::Values(HeightCase{"Waist", 1.0f, true},
                                         HeightCase{"JustInReach", 1.45f, true},
                                         HeightCase{"TooHigh", 1.6f, false}),
                         [](const testing::TestParamInfo<HeightCase>& param) { return param.param.name; });

TEST(VaultTests, TheVaultLandsBeyondTheFarFaceAndTheAnimationCarriesItOn)
{
    VaultScene world;
    world.AddPlayer({0.0f, 0.0f, 0.6f});
    ASSERT_TRUE(VaultsWith(world, {0.0f, 0.0f}, true));
    EXPECT_NEAR(hh::Vec3::Distance(world.vault->TargetPosition(), {0.0f, 0.0f, VaultScene::FarFaceZ + 0.5f}),
                0.0f, 1e-3f);
    EXPECT_FALSE(world.controller->IsEnabled());

    const hh::Vec3 end = EndOfVault(world);
    EXPECT_TRUE(world.controller->IsEnabled());
    EXPECT_FALSE(world.mover->IsUsingRootMotion());
    EXPECT_GT(end.z, world.vault->TargetPosition().z);
    EXPECT_NEAR(end.y, 0.0f, 0.03f);
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
}

TEST(VaultTests, AQuickVaultToAFarLandingNeverTakesTheFeetBelowTheFloor)
{
    // Landing 1 m beyond the far face the tween is over in a quarter of the animation; what the animation's
    // root motion does after that moves the character with collision still off.
    VaultScene world;
    world.AddPlayer({0.0f, 0.0f, 0.6f});
    world.vault->distanceAfterVault = 1.0f;
    ASSERT_TRUE(VaultsWith(world, {0.0f, 0.0f}, true));
    float lowest = world.Position().y;
    world.RunUntil(
        [&]
        {
            lowest = std::min(lowest, world.Position().y);
            return !world.IsCurrent(world.vault);
        },
        2.0f);
    EXPECT_GE(lowest, -1e-3f);
}

struct LandingCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const LandingCase& row, std::ostream* out) { *out << row.name; }
    std::function<void(LowMoveScene&)> build;
    bool vaults;
    /// Height of the landing point; none: the height the character started from.
    std::optional<float> landingHeight;
};

class VaultLanding : public testing::TestWithParam<LandingCase>
{
};

// The character stands on a 3 m platform whose north edge is the box's far face.
TEST_P(VaultLanding, TheLandingPointTakesTheGroundBelowItOrTheStartingHeight)
{
    const LandingCase& c = GetParam();
    VaultScene world(4.0f, LowMoveScene::Frame, 3.0f);
    world.AddBlock("Platform", LowMoveScene::GroundLayer, {0.0f, 3.0f, -1.0f}, {4.0f, 3.0f, 4.8f});
    c.build(world);
    world.AddPlayer({0.0f, 3.0f, 0.6f});
    const float startHeight = world.Position().y;
    ASSERT_EQ(VaultsWith(world, {0.0f, 0.0f}, true), c.vaults);
    if (c.vaults)
    {
        EXPECT_NEAR(world.vault->TargetPosition().y, c.landingHeight.value_or(startHeight), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    VaultTests, VaultLanding,
    testing::Values(
        LandingCase{
            "OntoALowerFloor",
            [](LowMoveScene& w) {
                w.AddBlock("Lower", LowMoveScene::GroundLayer, {0.0f, 1.8f, 3.7f}, {4.0f, 1.8f, 4.6f});
            },
            true, 1.8f},
        LandingCase{"NothingWithinReachBelow", [](LowMoveScene&) {}, true, std::nullopt},
        LandingCase{
            "BlockedAboveTheLandingPoint",
            [](LowMoveScene& w) {
                w.AddBlock("Beam", LowMoveScene::DefaultLayer, {0.0f, 4.2f, 1.9f}, {4.0f, 0.1f, 0.1f});
            },
            false, 0.0f}),
    [](const testing::TestParamInfo<LandingCase>& param) { return param.param.name; });

TEST(VaultTests, ASlopedFarFaceStillLandsTheFullDistanceAwayAcrossTheGround)
{
    // A box leaning towards the character: its far face looks up and away.
    LowMoveScene world;
    world.AddBlock("Box", LowMoveScene::ObstacleLayer, {0.0f, 1.0f, 1.0f}, {2.0f, 1.5f, 0.4f},
                   hh::Quat::Euler(-20.0f, 0.0f, 0.0f));
    world.AddPlayer();
    ASSERT_TRUE(VaultsWith(world, {0.0f, 0.0f}, true));

    const hh::CastHit& face = world.vault->FarFaceHit();
    EXPECT_NEAR(face.normal.y, std::sin(20.0f * hh::MathUtil::DegToRad), 0.01f);
    const hh::Vec3 across = world.vault->TargetPosition() - face.point;
    EXPECT_NEAR(hh::Vec3(across.x, 0.0f, across.z).Length(), world.vault->distanceAfterVault, 1e-4f);
}

TEST(VaultTests, ARotatedBoxIsLeftAlongItsFarFacesNormal)
{
    LowMoveScene world;
    world.AddBlock("Box", LowMoveScene::ObstacleLayer, {0.0f, 1.0f, 1.2f}, {3.0f, 1.0f, 0.4f},
                   hh::Quat::Euler(0.0f, 30.0f, 0.0f));
    world.AddPlayer({0.0f, 0.0f, 0.5f});
    ASSERT_TRUE(VaultsWith(world, {0.0f, 0.0f}, true));
    const hh::Vec3 away = hh::Quat::Euler(0.0f, 30.0f, 0.0f) * hh::Vec3::Forward();
    const hh::Vec3 onFarFace = world.vault->FarFaceHit().point;

    const hh::Vec3 end = EndOfVault(world);
    EXPECT_NEAR(hh::MathUtil::DeltaAngle(30.0f, world.Yaw()), 0.0f, 0.5f);
    // Beyond the far face along its normal, by the landing distance and the animation's run-out.
    const float beyond = hh::Vec3::Dot(end - onFarFace, away);
    EXPECT_GT(beyond, world.vault->distanceAfterVault + 0.1f);
}

class VaultRates : public testing::TestWithParam<float>
{
};

TEST_P(VaultRates, AVaultFromAStandEndsWhereTheSixtyFramesVaultEnds)
{
    const auto vaultOnce = [](float frame)
    {
        VaultScene world(1.0f, frame);
        world.AddPlayer({0.0f, 0.0f, 0.6f});
        EXPECT_TRUE(VaultsWith(world, {0.0f, 0.0f}, true));
        return EndOfVault(world);
    };
    static const hh::Vec3 reference = vaultOnce(1.0f / 60.0f);
    // The tween reaches its weight of 1 and the animation its 90 % each on a frame's boundary: apart by about
    // a frame of the animation's run-out, at up to 3 m/s.
    EXPECT_NEAR(hh::Vec3::Distance(vaultOnce(GetParam()), reference), 0.0f,
                3.0f * std::max(GetParam(), 1.0f / 60.0f));
}

INSTANTIATE_TEST_SUITE_P(VaultTests, VaultRates,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

class VaultBeforeAWall : public testing::TestWithParam<float>
{
};

/// A wall 0.8 m or 1.2 m behind the box's far face: the vault either does not start or ends in front of the
/// wall, and at no frame is the standing capsule inside it.
TEST_P(VaultBeforeAWall, NeverCarriesTheCharacterIntoTheWall)
{
    for (const float gap : {0.8f, 1.2f})
    {
        VaultScene world(1.0f, GetParam());
        const float wallFace = VaultScene::FarFaceZ + gap;
        world.AddBlock("Wall", LowMoveScene::GroundLayer, {0.0f, 3.0f, wallFace + 0.5f}, {4.0f, 3.0f, 1.0f});
        world.ceiling = world.scene.Find("Wall");
        world.AddPlayer({0.0f, 0.0f, 0.6f});
        bool inWall = false;
        bool vaulted = false;
        world.Hold({0.0f, 0.0f}, false, true);
        world.RunUntil(
            [&]
            {
                inWall = inWall || world.CapsuleOverlapsTunnel();
                vaulted = vaulted || world.IsCurrent(world.vault);
                return false;
            },
            2.0f);

        const std::string what = "wall " + std::to_string(gap) + " m behind";
        EXPECT_FALSE(inWall) << what;
        EXPECT_LT(world.Position().z, wallFace - world.controller->Radius()) << what;
        EXPECT_TRUE(world.controller->IsEnabled()) << what;
        if (gap > 1.0f)
        {
            EXPECT_TRUE(vaulted) << what << ": room to land, so the vault goes and stops at the wall";
            EXPECT_GT(world.Position().z, VaultScene::FarFaceZ) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VaultTests, VaultBeforeAWall,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace
