#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Support/CaseNames.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace hh;

namespace
{

struct CeilingCase
{
    const char* name;
    /// ctest and failure messages name the case, not its bytes.
    friend void PrintTo(const CeilingCase& row, std::ostream* out) { *out << row.name; }
    /// Underside of the ceiling above the ground (metres).
    float height;
    bool crouchForced;
    bool crawlForced;
};

class ForcedByTheCeiling : public testing::TestWithParam<CeilingCase>
{
};

// The character stands, settled, when a ceiling appears above it: the one frame in which the abilities
// choose comes before the motor moves the capsule, so the choice is the probes' alone.
TEST_P(ForcedByTheCeiling, ProbesChooseThePoseThatFitsUnderIt)
{
    const CeilingCase& c = GetParam();
    LowMoveScene world;
    world.AddPlayer();
    world.AddBlock("Ceiling", LowMoveScene::GroundLayer, {0.0f, c.height + 0.3f, 0.0f}, {3.0f, 0.3f, 3.0f});

    EXPECT_EQ(world.crouch->ForceCrouchByHeight(), c.crouchForced);
    EXPECT_EQ(world.crawl->ForceCrawlByHeight(), c.crawlForced);
    world.Step();
    const AbstractAbility* expected = c.crawlForced    ? static_cast<AbstractAbility*>(world.crawl)
                                      : c.crouchForced ? static_cast<AbstractAbility*>(world.crouch)
                                                       : static_cast<AbstractAbility*>(world.locomotion);
    EXPECT_TRUE(world.IsCurrent(expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(CrouchTests, ForcedByTheCeiling,
                         testing::Values(CeilingCase{"StandingRoom", 2.2f, false, false},
                                         CeilingCase{"CrouchingRoom", 1.5f, true, false},
                                         CeilingCase{"CrawlingRoom", 0.9f, false, true},
                                         CeilingCase{"NoRoom", 0.4f, false, false}),
                         [](const testing::TestParamInfo<CeilingCase>& param) { return param.param.name; });

TEST(CrouchTests, HoldingCrouchWalksCrouchedAndLettingGoRestoresTheRecordedCapsule)
{
    LowMoveScene world;
    world.AddPlayer();
    world.Hold({0.0f, 1.0f});
    world.HoldButtons(true, false, false);
    world.Run(1.0f);

    ASSERT_TRUE(world.IsCurrent(world.crouch));
    EXPECT_FLOAT_EQ(world.controller->Height(), world.crouch->capsuleHeightOnCrouch);
    EXPECT_FLOAT_EQ(world.controller->Radius(), 0.28f);
    EXPECT_FLOAT_EQ(world.controller->Center().y, 0.5f);
    EXPECT_NEAR(world.HorizontalSpeed(), world.crouch->speed, 0.05f);
    EXPECT_TRUE(world.animator->GetCurrentStateInfo(0).IsName("Crouch"));

    world.HoldButtons(false, false, false);
    world.Run(0.2f);
    EXPECT_TRUE(world.IsCurrent(world.locomotion));
    EXPECT_FLOAT_EQ(world.controller->Height(), 1.8f);
    EXPECT_FLOAT_EQ(world.controller->Radius(), 0.28f);
    EXPECT_FLOAT_EQ(world.controller->Center().y, 0.9f);
}

TEST(CrouchTests, WalkingOffAnEdgeCrouchedHandsOverToTheAirWithTheCapsuleRestored)
{
    LowMoveScene world;
    world.AddBlock("Platform", LowMoveScene::GroundLayer, {0.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
    world.AddPlayer({0.0f, 2.0f, 0.0f});
    world.Hold({0.0f, 1.0f});
    world.HoldButtons(true, false, false);

    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.air); }, 2.0f));
    EXPECT_FLOAT_EQ(world.controller->Height(), 1.8f);
    EXPECT_FLOAT_EQ(world.controller->Center().y, 0.9f);
}

/// What a walk (no button) through a tunnel 1.5 m high from z 2 to 6 showed.
struct CrouchRun
{
    bool crouchedUnderIt = true;
    bool overlapped = false;
    bool standingAfter = false;
    /// Where the character stood up again.
    float standUpZ = 0.0f;
};

CrouchRun WalkThroughTheCrouchTunnel(float frame)
{
    LowMoveScene world(frame);
    world.AddTunnel(1.5f, 2.0f, 6.0f);
    world.AddPlayer();
    world.Hold({0.0f, 1.0f});
    CrouchRun run;
    world.scheduler->OnAbilityStopped.Add(&run, 1,
                                          [&](AbstractAbility& stopped)
                                          {
                                              if (&stopped == world.crouch)
                                              {
                                                  run.standUpZ = world.Position().z;
                                              }
                                          });
    EXPECT_TRUE(world.RunUntil(
        [&]
        {
            const float z = world.Position().z;
            run.overlapped = run.overlapped || world.CapsuleOverlapsTunnel();
            if (z > 2.0f && z < 6.0f)
            {
                run.crouchedUnderIt = run.crouchedUnderIt && world.IsCurrent(world.crouch);
            }
            return z > 8.0f;
        },
        6.0f));
    world.scheduler->OnAbilityStopped.Remove(&run, 1);
    run.standingAfter = world.IsCurrent(world.locomotion) && world.controller->Height() == 1.8f;
    EXPECT_NEAR(world.Position().x, 0.0f, 0.01f);
    return run;
}

class CrouchTunnel : public testing::TestWithParam<float>
{
};

// The lip forces the crouch before the standing capsule meets it, the ceiling keeps it, and the character
// stands up once out: where it does is the 60 frames a second run's, give or take a frame's walk at 3 m/s.
TEST_P(CrouchTunnel, WalkingThroughForcesACrouchUnderTheCeilingAndStandsUpAfterIt)
{
    const CrouchRun run = WalkThroughTheCrouchTunnel(GetParam());
    EXPECT_TRUE(run.crouchedUnderIt);
    EXPECT_FALSE(run.overlapped);
    EXPECT_TRUE(run.standingAfter);
    EXPECT_GT(run.standUpZ, 6.0f + 0.28f);
    static const CrouchRun reference = WalkThroughTheCrouchTunnel(1.0f / 60.0f);
    EXPECT_NEAR(run.standUpZ, reference.standUpZ, 3.0f * std::max(GetParam(), 1.0f / 60.0f) + 0.02f);
}

INSTANTIATE_TEST_SUITE_P(CrouchTests, CrouchTunnel,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

} // namespace
