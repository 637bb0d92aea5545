/*
 * Renders the park in a window, shows an interstitial and then a rewarded ad over it, and judges
 * the saved pictures by the share of pixels in given colours. Build sets up the runner, ad
 * network, level, manager and renderer; Run steps the game, and Screenshot saves a frame and reads
 * it back. The colour tests are ranges rather than exact values, so small differences in shading
 * do not matter.
 */
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/GameStart.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Render/RenderSystem.h"
#include "Tests/Ads/AdFixture.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <functional>
#include <gtest/gtest.h>

using namespace hh;

namespace
{

constexpr int Width = 640;
constexpr int Height = 360;
constexpr float Frame = 1.0f / 60.0f;

/// Share of the picture's pixels (every fourth in each direction) in a region for which the test holds.
float Share(const Image& image, float fromY, float toY, const std::function<bool(const uint8_t*)>& test)
{
    int hits = 0;
    int total = 0;
    // The bounds are fractions of the height. In a 640 by 360 picture, 0.3 to 0.7 covers rows 108
    // to 248 in steps of four: 36 rows of 160 samples, 5760 in all.
    for (int y = static_cast<int>(fromY * image.height); y < static_cast<int>(toY * image.height); y += 4)
    {
        for (int x = 0; x < image.width; x += 4)
        {
            hits += test(image.At(x, y)) ? 1 : 0;
            ++total;
        }
    }
    return total > 0 ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
}

bool IsBackdrop(const uint8_t* p)
{
    // The third channel must exceed the first by more than 15, which keeps dark greys out: (45,
    // 45, 45) passes the other limits but fails this one.
    return p[0] < 50 && p[1] < 55 && p[2] > 40 && p[2] < 80 && p[2] > p[0] + 15;
}

bool IsBanner(const uint8_t* p)
{
    return p[0] > 200 && p[1] > 150 && p[2] < 80;
}

bool IsText(const uint8_t* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

bool IsEarnedGreen(const uint8_t* p)
{
    return p[1] > 180 && p[0] < 160 && p[2] < 160;
}

/// The park in a window with the local ad network and a mediation manager placed in it, as the game has them.
class AdScreenshots : public ::testing::Test
{
protected:
    // A failed assertion here returns from Build alone, so the caller has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Build()
    {
        RegisterAllComponents(registry);
        runner = std::make_unique<SimRunner>(registry);
        network = &LocalAdNetwork::Attach(runner->GetScene(), test::ShippedAdSettingsFile());
        const LoadResult loaded =
            runner->LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        // The game in play: the level's own ad manager, the menu out of the way.
        StartScripted(runner->GetScene());
        manager = MediationManager::instance.Get();
        ASSERT_NE(manager, nullptr);
        WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        render = RenderSystem::Attach(runner->GetScene(), settings, error);
        ASSERT_NE(render, nullptr) << error;
        ASSERT_EQ(render->Error(), "");
    }

    void Run(float seconds)
    {
        // Adding one half rounds to the nearest whole frame: 0.5 seconds is 30 frames.
        for (int frame = 0; frame < static_cast<int>(seconds / Frame + 0.5f); ++frame)
        {
            runner->Step(Frame);
        }
    }

    Image Screenshot(const std::string& path)
    {
        // The request is served by the frame that follows, so each picture also moves the game on
        // by one frame.
        render->RequestScreenshot(path);
        runner->Step(Frame);
        EXPECT_EQ(render->LastScreenshotError(), "");
        return test::LoadPng(path);
    }

    // Declared before the runner that is built on it, and so destroyed after it.
    ComponentRegistry registry;
    std::unique_ptr<SimRunner> runner;
    LocalAdNetwork* network = nullptr;
    MediationManager* manager = nullptr;
    RenderSystem* render = nullptr;
};

} // namespace

TEST_F(AdScreenshots, InterstitialAndRewardedTestAdsCoverTheGameWithTheirBannerCountdownAndCloseButton)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Build());
    const test::TemporaryDirectory pictures("ads");
    Run(1.0f);
    const Image game = Screenshot(pictures / "game.png");
    // An empty picture has a share of 0 and would pass the next check unnoticed.
    ASSERT_GT(game.width, 0);
    EXPECT_LT(Share(game, 0.0f, 1.0f, IsBackdrop), 0.1f) << "the park alone is not the ad's colour";

    manager->ShowInterstitial(false);
    Run(0.5f);
    ASSERT_EQ(network->ShowingKind(), AdKind::Interstitial);
    const Image interstitial = Screenshot(pictures / "interstitial.png");
    EXPECT_GT(Share(interstitial, 0.0f, 0.12f, IsBanner), 0.6f) << "the test-ad banner runs along the top";
    EXPECT_GT(Share(interstitial, 0.2f, 1.0f, IsBackdrop), 0.8f) << "the ad covers the game";
    EXPECT_GT(Share(interstitial, 0.3f, 0.7f, IsText), 0.005f) << "its kind and countdown are written";

    network->CloseShowingAd();
    Run(1.0f);
    EXPECT_FALSE(network->IsShowingAd());
    bool rewarded = false;
    manager->ShowRewarded([&rewarded] { rewarded = true; });
    Run(0.5f);
    ASSERT_EQ(network->ShowingKind(), AdKind::Rewarded);
    const Image countdown = Screenshot(pictures / "rewarded.png");
    EXPECT_GT(Share(countdown, 0.2f, 1.0f, IsBackdrop), 0.8f);
    EXPECT_EQ(Share(countdown, 0.3f, 0.7f, IsEarnedGreen), 0.0f) << "no reward yet";

    // The ad has already been up for about half a second, so a full length more carries it past
    // the moment of the reward.
    Run(test::ShippedAdSettings().rewardedSeconds);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(network->IsShowingAd()) << "in the window the viewer closes the ad";
    const Image earned = Screenshot(pictures / "rewarded-earned.png");
    // With 5760 samples in this region, a share above 0.001 takes at least six green ones.
    EXPECT_GT(Share(earned, 0.3f, 0.7f, IsEarnedGreen), 0.001f) << "the earned reward is written in green";
}
