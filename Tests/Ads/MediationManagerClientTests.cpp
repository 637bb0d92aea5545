/*
 * Drives the mediation manager with a scripted ad client to reach states a well-behaved network
 * would not give: a repeated reward notice, exceptions from load or show, and rewarded loads that
 * fail on demand. ScriptedAdScene puts the client into the scene before the manager, and the
 * client answers inside the call, so both ads are there as soon as the scene is built. The tests
 * then flip the client's public flags, call the manager, and read its counter, the log and the
 * count of rewarded loads.
 */
#include "Assets/Scripts/Ads/MediationManager.h"
#include "Engine/Ads/AdClient.h"
#include "Engine/Core/Log.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace hh;

namespace
{

/// An ad client whose loads complete at once and whose ads do what the test scripts: a rewarded ad keeps the
/// reward callback so the test can raise the reward notice as often as a faulty service might, and an
/// interstitial can throw from Show.
class ScriptedAdClient : public SceneSystem, public AdClient
{
public:
    class Interstitial : public InterstitialAd
    {
    public:
        explicit Interstitial(ScriptedAdClient& client) : _client(client) {}
        bool CanShowAd() const override { return true; }
        void Destroy() override {}
        void Show() override
        {
            if (_client.throwOnShow)
            {
                throw std::runtime_error("the ad service crashed");
            }
        }

    private:
        ScriptedAdClient& _client;
    };

    class Rewarded : public RewardedAd
    {
    public:
        explicit Rewarded(ScriptedAdClient& client) : _client(client) {}
        bool CanShowAd() const override { return true; }
        void Destroy() override {}
        // Showing does not grant the reward. The callback is parked on the client, where it
        // outlives the ad object and can be called again even after the manager has dropped the
        // ad.
        void Show(RewardCallback onReward) override { _client.rewardCallback = std::move(onReward); }

    private:
        ScriptedAdClient& _client;
    };

    void SetRaiseEventsOnFrameThread(bool) override {}
    void Initialize(std::function<void()> onComplete) override { onComplete(); }
    void LoadInterstitialAd(const std::string&, const AdRequest&,
                            LoadCompletion<InterstitialAd> onLoaded) override
    {
        if (throwOnLoad)
        {
            throw std::runtime_error("the ad service crashed");
        }
        onLoaded(std::make_unique<Interstitial>(*this), nullptr);
    }
    void LoadRewardedAd(const std::string&, const AdRequest&, LoadCompletion<RewardedAd> onLoaded) override
    {
        // Counted before the failure check, so refused loads are included and the retry test can
        // count tries by this number.
        rewardedLoads += 1;
        if (failRewardedLoads)
        {
            // The error is a local, so the pointer handed over is good only until onLoaded
            // returns.
            const AdError error{"offline"};
            onLoaded(nullptr, &error);
            return;
        }
        onLoaded(std::make_unique<Rewarded>(*this), nullptr);
    }

    bool throwOnShow = false;
    bool throwOnLoad = false;
    bool failRewardedLoads = false;
    int rewardedLoads = 0;
    RewardedAd::RewardCallback rewardCallback;
};

struct ScriptedAdScene
{
    ScriptedAdScene() : client(scene.AddSystem<ScriptedAdClient>())
    {
        manager = &scene.CreateObject("Ads").AddComponent<MediationManager>();
    }

    // Members are constructed in declaration order. The scene must stay above client, whose
    // initialiser calls scene.AddSystem.
    Scene scene;
    ScriptedAdClient& client;
    MediationManager* manager = nullptr;
};

} // namespace

TEST(MediationManagerWithAFaultyClient, SecondRewardNoticeOfOneShowRunsNothing)
{
    ScriptedAdScene ads;
    int respawns = 0;
    ads.manager->ShowRewarded([&respawns] { ++respawns; });
    ASSERT_TRUE(ads.client.rewardCallback);

    ads.client.rewardCallback(AdReward{"Respawn", 1});
    // The first notice has already reset the counter to 1. Moving it to 2 makes a second reset
    // visible, which would otherwise write 1 over 1.
    ads.manager->currentRequest = 2;
    ads.client.rewardCallback(AdReward{"Respawn", 1});

    EXPECT_EQ(respawns, 1);
    EXPECT_EQ(ads.manager->currentRequest, 2) << "only the first notice resets the counter";
}

TEST(MediationManagerWithAFaultyClient, ErrorWhileShowingOrPreloadingAnInterstitialIsLoggedAndKeepsTheCounter)
{
    struct Case
    {
        int counter;
        bool throwOnShow;
        bool throwOnLoad;
        bool step;
    };
    // Row one reaches Show through the counter at 3, row two through an unstepped request at 1,
    // and row three takes the preload path at 2. In that last row the load throws, so the counter
    // is expected to stay at 2 and not step to 3.
    for (const Case& row :
         {Case{3, true, false, true}, Case{1, true, false, false}, Case{2, false, true, true}})
    {
        ScriptedAdScene ads;
        // Without an ad in hand the second request has to load one, which is where throwOnLoad
        // strikes.
        if (row.throwOnLoad)
        {
            ads.manager->interstitialAd.reset();
        }
        // The flags are set after the scene is built so that the manager's own first loads
        // succeed.
        ads.client.throwOnShow = row.throwOnShow;
        ads.client.throwOnLoad = row.throwOnLoad;
        ads.manager->currentRequest = row.counter;
        LogCapture log;

        ads.manager->ShowInterstitial(row.step);

        EXPECT_EQ(log.Count("Intersitial error"), 1) << "counter " << row.counter;
        EXPECT_EQ(ads.manager->currentRequest, row.counter);
    }
}

TEST(MediationManagerClient, ALoadThatSucceedsEndsTheRetriesAndTheNextFailureWaitsTheFirstDelayAgain)
{
    ScriptedAdScene ads;
    ads.client.failRewardedLoads = true;
    ads.manager->LoadRewardedAd();
    // Taken after the failed load, so the later differences count the retries alone.
    const int first = ads.client.rewardedLoads;
    const auto runSeconds = [&ads](float seconds)
    {
        // Adding a half rounds to the nearest whole frame: 2.1 s gives 126 frames at 60 per
        // second.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame)
        {
            ads.scene.Tick(1.0f / 60.0f);
        }
    };
    runSeconds(2.0f + 4.0f + 0.1f);
    EXPECT_EQ(ads.client.rewardedLoads, first + 2) << "tried again after 2 s, then after 4 s";
    ads.client.failRewardedLoads = false;
    // The clock stands at about 6.1 s and the third try is due at 14 s, so 8 s more just covers
    // it.
    runSeconds(8.0f);
    EXPECT_EQ(ads.client.rewardedLoads, first + 3) << "the third try, 8 s later, succeeds";
    EXPECT_TRUE(ads.manager->IsRewardedReady());
    runSeconds(120.0f);
    EXPECT_EQ(ads.client.rewardedLoads, first + 3) << "and nothing is tried after a success";

    ads.client.failRewardedLoads = true;
    ads.manager->LoadRewardedAd();
    runSeconds(2.1f);
    // The direct call and one retry after 2 s make the two extra loads. Had the delay gone on
    // doubling from 8 s, no retry would fall within 2.1 s.
    EXPECT_EQ(ads.client.rewardedLoads, first + 5) << "a new failure starts from the first delay";
}
