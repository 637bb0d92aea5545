#include "Tests/Gameplay/LowMoveScene.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// The states layer 0 goes through, each noted once when it becomes current.
struct StateTrail
{
    std::vector<std::string> states;

    void Note(const hh::AnimationController& animator)
    {
        for (const char* name : {"Grounded", "Crouch", "Stand to Crawl", "Crawl", "Crawl to Stand"})
        {
            if (animator.GetCurrentStateInfo(0).IsName(name) && (states.empty() || states.back() != name))
            {
                states.emplace_back(name);
            }
        }
    }
};

/// Where a walk through the 0.9 m tunnel ends, with what was seen on the way.
struct TunnelRun
{
    float endZ = 0.0f;
    bool overlapped = false;
    bool crawledUnderIt = true;
    bool stoodUpAfter = false;
};

/// Walks a character (stick forward, no button) into a 0.9 m tunnel from z 2 to 6. Once it crawls it holds
/// Crawl, as a player asking to stand would; the press counts only once the ceiling is behind it. It lets go
/// when the getting-up starts, so that the press does not get it down again.
TunnelRun WalkThroughTheCrawlTunnel(float frame)
{
    LowMoveScene world(frame);
    world.AddTunnel(0.9f, 2.0f, 6.0f);
    world.AddPlayer();
    world.Hold({0.0f, 1.0f});
    TunnelRun run;
    const bool done = world.RunUntil(
        [&]
        {
            const bool crawling = world.IsCurrent(world.crawl);
            world.HoldButtons(false, crawling && !world.crawl->IsGettingDown() && !world.crawl->IsGettingUp(),
                              false);
            run.overlapped = run.overlapped || world.CapsuleOverlapsTunnel();
            const float z = world.Position().z;
            if (z > 2.0f && z < 6.0f)
            {
                run.crawledUnderIt = run.crawledUnderIt && crawling && world.controller->Height() == 0.5f;
            }
            return z > 7.0f;
        },
        10.0f);
    EXPECT_TRUE(done) << "the character never got through";
    run.stoodUpAfter = world.IsCurrent(world.locomotion) && world.controller->Height() == 1.8f;
    world.Hold({});
    world.Run(1.0f);
    run.endZ = world.Position().z;
    return run;
}

class CrawlTunnel : public testing::TestWithParam<float>
{
};

TEST_P(CrawlTunnel, WalkingIntoALowTunnelCrawlsThroughItAndStandsUpAfterIt)
{
    const TunnelRun run = WalkThroughTheCrawlTunnel(GetParam());
    EXPECT_TRUE(run.crawledUnderIt);
    EXPECT_FALSE(run.overlapped);
    EXPECT_TRUE(run.stoodUpAfter);
    // Running out of the tunnel after getting up, the character stops where the 60 fps run stops, give or
    // take the distance a frame's difference in when it stood up makes.
    static const float reference = WalkThroughTheCrawlTunnel(1.0f / 60.0f).endZ;
    EXPECT_NEAR(run.endZ, reference, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(CrawlTests, CrawlTunnel,
                         testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.1f),
                         hh::test::FrameTimeName);

TEST(CrawlTests, CrawlHeldFromTheStartGetsDownThenAtOnceUpWithoutMoving)
{
    LowMoveScene world;
    world.AddPlayer();
    world.Hold({0.0f, 1.0f});
    world.HoldButtons(false, true, false);
    StateTrail trail;
    const hh::Vec3 start = world.Position();
    bool moved = false;

    ASSERT_TRUE(world.RunUntil(
        [&]
        {
            trail.Note(*world.animator);
            moved = moved || hh::Vec3::Distance(world.Position(), start) > 0.01f;
            return world.IsCurrent(world.crawl) && world.crawl->IsGettingUp();
        },
        3.0f));
    world.HoldButtons(false, false, false);
    world.Hold({});
    ASSERT_TRUE(world.RunUntil([&] { return world.IsCurrent(world.locomotion); }, 2.0f));
    trail.Note(*world.animator);

    EXPECT_FALSE(moved);
    EXPECT_EQ(trail.states,
              (std::vector<std::string>{"Grounded", "Stand to Crawl", "Crawl", "Crawl to Stand"}));
    EXPECT_FLOAT_EQ(world.controller->Height(), 1.8f);
    EXPECT_FLOAT_EQ(world.controller->Radius(), 0.28f);
}

TEST(CrawlTests, APressToStandIsRefusedWhereTheStandingCapsuleDoesNotFit)
{
    // Under a 1.5 m ceiling the crawl probe sees nothing (it looks no higher than a crouch), yet a standing
    // capsule would be pushed into the ceiling: the character crawls on until it has room.
    LowMoveScene world;
    world.AddBlock("Ceiling", LowMoveScene::GroundLayer, {0.0f, 1.8f, 3.0f}, {2.0f, 0.3f, 4.0f});
    world.ceiling = world.scene.Find("Ceiling");
    world.AddPlayer();
    world.HoldButtons(false, true, false);
    ASSERT_TRUE(
        world.RunUntil([&] { return world.IsCurrent(world.crawl) && !world.crawl->IsGettingDown(); }, 3.0f));
    world.HoldButtons(false, false, false);
    world.Hold({0.0f, 1.0f});
    ASSERT_TRUE(world.RunUntil([&] { return world.Position().z > 2.5f; }, 3.0f));

    world.HoldButtons(false, true, false);
    bool overlapped = false;
    ASSERT_TRUE(world.RunUntil(
        [&]
        {
            overlapped = overlapped || world.CapsuleOverlapsTunnel();
            return world.crawl->IsGettingUp();
        },
        5.0f));
    EXPECT_FALSE(overlapped);
    EXPECT_GT(world.Position().z, 5.0f + 0.28f);
}

} // namespace
