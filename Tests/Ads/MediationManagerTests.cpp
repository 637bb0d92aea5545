/*
 * Checks the mediation manager against a simulated ad network, from registration and first loads
 * to showing, closing, rewards, retries and level data. A test places a manager in an AdScene,
 * runs scene time until the loads have finished, makes a request, and reads the manager's fields,
 * the network's showing ad and the captured log. Where a LogCapture is opened matters, because
 * load counts taken from it include just what was logged after that point. Time is simulated, so
 * delays are checked by how long the scene was run.
 */
#include "Assets/Scripts/GameRegistration.h"
#include "Engine/Core/Log.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Tests/Ads/AdFixture.h"
#include "Tests/Support/CaseNames.h"

#include <gtest/gtest.h>

using namespace hh;
using hh::test::AdScene;
using hh::test::ShippedAdSettings;

namespace
{

// A load request leaves one of these lines in the log, so counting them counts the loads asked
// for, whether or not an ad came back.
constexpr const char* LoadingInterstitial = "Loading the interstitial ad.";
constexpr const char* LoadingRewarded = "Loading the rewarded ad.";

// The tests use the two ends of the range: at 0 loads fail for lack of an ad, and at 1 they are
// filled. The other settings stay as shipped.
AdNetworkSettings WithFillRate(float fillRate)
{
    AdNetworkSettings settings = ShippedAdSettings();
    settings.fillRate = fillRate;
    return settings;
}

bool ShowsInterstitial(const LocalAdNetwork& network)
{
    return network.ShowingKind() == AdKind::Interstitial;
}

} // namespace

TEST(MediationManager, FirstManagerRegistersAndLoadsOneAdOfEachKindOnceTheClientIsReady)
{
    LogCapture log;
    AdScene ads;
    MediationManager& manager = ads.PlaceManager();
    // The first manager is already registered, so this one must stay idle. Its counter remains at
    // 0, while an initialised manager starts at 1.
    MediationManager& second = ads.PlaceManager("Second Ads");

    EXPECT_EQ(MediationManager::instance.Get(), &manager);
    EXPECT_EQ(manager.currentRequest, 1);
    EXPECT_EQ(manager.interstitialId, manager.androidInterstitialId);
    EXPECT_EQ(manager.rewardId, manager.androidRewardId);
    EXPECT_EQ(second.currentRequest, 0) << "a second manager does not initialise";
    EXPECT_EQ(log.Count(LoadingInterstitial), 0) << "loading waits for the client's initialisation";

    ads.RunUntilLoaded();
    EXPECT_EQ(log.Count(LoadingInterstitial), 1);
    EXPECT_EQ(log.Count(LoadingRewarded), 1);
    // Both pointers are dereferenced next, so an empty one has to stop the test here.
    ASSERT_TRUE(manager.interstitialAd && manager.rewardedAd);
    EXPECT_TRUE(manager.interstitialAd->CanShowAd());
    EXPECT_TRUE(manager.rewardedAd->CanShowAd());
    EXPECT_FALSE(second.interstitialAd || second.rewardedAd);
}

TEST(MediationManager, InstanceIsEmptyOnceTheManagerIsGoneSoTheNextLevelsManagerRegisters)
{
    {
        // The inner block destroys the scene and its manager before the instance is read. If the
        // instance still pointed at the old manager, the one in the next scene would count as a
        // second and never initialise.
        AdScene ads;
        ads.PlaceManager();
        ads.RunUntilLoaded();
    }
    EXPECT_FALSE(MediationManager::instance);
    AdScene next;
    EXPECT_EQ(MediationManager::instance.Get(), &next.PlaceManager());
}

// One row of the counter table: the counter and ad state before a stepped request, then the
// counter after it and whether it shows an ad or asks for a new load.
struct CounterCase
{
    const char* name;
    // GoogleTest finds this function by argument lookup and prints the row's name instead of its
    // raw bytes.
    friend void PrintTo(const CounterCase& row, std::ostream* out) { *out << row.name; }
    int before;
    bool ready;
    int after;
    bool shows;
    bool reloads;
};

class InterstitialCounter : public ::testing::TestWithParam<CounterCase>
{
};

TEST_P(InterstitialCounter, SteppedRequestFollowsTheCounterTable)
{
    const CounterCase& row = GetParam();
    AdScene ads(WithFillRate(row.ready ? 1.0f : 0.0f));
    MediationManager& manager = ads.PlaceManager();
    ads.RunUntilLoaded();
    // Confirms that the fill rate really produced the state the row asks for. Otherwise a row
    // could pass for the wrong reason.
    ASSERT_EQ(manager.interstitialAd != nullptr, row.ready);

    // Opened after the first loads, so a load line counted below comes from the request itself.
    LogCapture log;
    manager.currentRequest = row.before;
    manager.ShowInterstitial(true);

    EXPECT_EQ(manager.currentRequest, row.after);
    EXPECT_EQ(ShowsInterstitial(ads.network), row.shows);
    EXPECT_EQ(log.Count("Showing interstitial ad."), row.shows ? 1 : 0);
    EXPECT_EQ(log.Count(LoadingInterstitial), row.reloads ? 1 : 0);
}

// The counter steps up until it reaches 3, and from there a request shows an ad and returns it to
// 1, or changes nothing without one. Starting at 2 with no ad gives 3 and one preload, starting at
// 3 with no ad stays at 3 with no load, and starting at 7 with an ad shows it and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialCounter,
    ::testing::Values(CounterCase{"ThirdRequestShowsAndStartsOver", 3, true, 1, true, false},
                      CounterCase{"PastTheThirdShowsAndStartsOver", 7, true, 1, true, false},
                      CounterCase{"ThirdRequestWithoutAnAdWaits", 3, false, 3, false, false},
                      CounterCase{"SecondRequestCounts", 2, true, 3, false, false},
                      CounterCase{"SecondRequestWithoutAnAdCountsAndLoadsOne", 2, false, 3, false, true},
                      CounterCase{"FirstRequestCounts", 1, true, 2, false, false},
                      CounterCase{"FirstRequestWithoutAnAdCounts", 1, false, 2, false, false},
                      CounterCase{"NegativeCounterCountsUp", -4, true, -3, false, false}),
    hh::test::CaseName());

TEST(MediationManager, UnsteppedRequestShowsAReadyAdAndNeverTouchesTheCounter)
{
    for (const bool ready : {false, true})
    {
        AdScene ads(WithFillRate(ready ? 1.0f : 0.0f));
        MediationManager& manager = ads.PlaceManager();
        ads.RunUntilLoaded();
        // The values cover both counting steps and the showing step of a stepped request, so a
        // counter change from any of them would be caught. When an ad is ready, the first pass
        // shows it and the later passes ask again while it is on screen.
        for (const int counter : {1, 2, 3})
        {
            manager.currentRequest = counter;
            manager.ShowInterstitial(false);
            EXPECT_EQ(manager.currentRequest, counter) << "ready " << ready;
        }
        EXPECT_EQ(ShowsInterstitial(ads.network), ready);
    }
}

TEST(MediationManager, SteppedRequestsFromAFreshStartCountPreloadThenShowOnceAnAdIsReady)
{
    AdNetworkSettings slowLoads = ShippedAdSettings();
    // Loads take far longer than the requests below, which makes sure that no ad is ready while
    // the counter climbs.
    slowLoads.loadDelaySeconds = 5.0f;
    AdScene ads(slowLoads);
    MediationManager& manager = ads.PlaceManager();
    // The manager's own first load starts within this short run and before the capture opens, so
    // the single load counted later is the preload.
    ads.Run(0.1f);
    LogCapture log;

    manager.ShowInterstitial(true);
    EXPECT_EQ(manager.currentRequest, 2);
    manager.ShowInterstitial(true);
    EXPECT_EQ(manager.currentRequest, 3);
    EXPECT_EQ(log.Count(LoadingInterstitial), 1) << "the second request preloads an ad that is not ready";
    for (int request = 0; request < 3; ++request)
    {
        manager.ShowInterstitial(true);
        EXPECT_EQ(manager.currentRequest, 3) << "nothing happens until an ad is ready";
    }
    EXPECT_FALSE(ads.network.IsShowingAd());

    // A little more than the 5 s load delay, so the pending load has finished.
    ads.Run(5.2f);
    ASSERT_TRUE(manager.interstitialAd && manager.interstitialAd->CanShowAd());
    manager.ShowInterstitial(true);
    EXPECT_EQ(manager.currentRequest, 1);
    EXPECT_TRUE(ShowsInterstitial(ads.network));
}

TEST(MediationManager, ClosedOrUnshowableAdsAreReplacedByNewOnes)
{
    // At rate 0 the ad opens and closes by itself, and at rate 1 it fails to show. Both endings
    // must lead to exactly one new load.
    for (const float showFailureRate : {0.0f, 1.0f})
    {
        AdNetworkSettings settings = ShippedAdSettings();
        settings.showFailureRate = showFailureRate;
        AdScene ads(settings);
        MediationManager& manager = ads.PlaceManager();
        ads.RunUntilLoaded();
        const InterstitialAd* first = manager.interstitialAd.get();
        LogCapture log;

        manager.ShowInterstitial(false);
        // Runs just past the ad's length, so its close and the load that follows fall inside the
        // capture.
        ads.Run(settings.interstitialSeconds + 0.1f);
        EXPECT_FALSE(ads.network.IsShowingAd()) << "headless, the ad closes itself after its length";
        EXPECT_EQ(log.Count(LoadingInterstitial), 1) << "show failure rate " << showFailureRate;
        ads.RunUntilLoaded();
        ASSERT_TRUE(manager.interstitialAd);
        EXPECT_NE(manager.interstitialAd.get(), first);
        EXPECT_TRUE(manager.interstitialAd->CanShowAd());
    }
}

// Follows one failing manager through its first four loads for both kinds of ad.
TEST(MediationManager, FailedLoadsAreLoggedWithTheirReasonAndRetriedAfterADoublingDelay)
{
    LogCapture log;
    AdScene ads(WithFillRate(0.0f));
    MediationManager& manager = ads.PlaceManager();
    // Each load fails half a second after it was asked for; the tries then wait 2, 4 and 8 s.
    const struct
    {
        // Seconds since the start, set 0.1 s before and after the moment a retry is due. With half
        // a second per failure, the second load comes at 0.5 + 2 = 2.5 s, the third at 2.5 + 0.5 +
        // 4 = 7 s and the fourth at 7 + 0.5 + 8 = 15.5 s.
        float at;
        int loads;
    } timeline[] = {{2.4f, 1}, {2.6f, 2}, {6.9f, 2}, {7.1f, 3}, {15.4f, 3}, {15.6f, 4}};
    float now = 0.0f;
    for (const auto& point : timeline)
    {
        // The points are absolute times, so just the difference from the previous one is run.
        ads.Run(point.at - now);
        now = point.at;
        EXPECT_EQ(log.Count(LoadingInterstitial), point.loads) << "at " << point.at << " s";
        EXPECT_EQ(log.Count(LoadingRewarded), point.loads) << "at " << point.at << " s";
    }
    const std::string reason = "no fill: the test network had no ad to serve (fill rate 0 %)";
    // Four loads were asked for by 15.6 s, but the fourth would not fail until about 16 s, which
    // leaves three failures.
    EXPECT_EQ(log.Count("Interstitial ad failed to load an ad with error : " + reason), 3);
    EXPECT_EQ(log.Count("Rewarded ad failed to load an ad with error : " + reason), 3);
    EXPECT_EQ(log.Count("Retrying the rewarded ad in 8 s."), 1);
    EXPECT_FALSE(manager.interstitialAd || manager.rewardedAd);
    EXPECT_FALSE(manager.IsRewardedReady());
}

TEST(MediationManager, RetriesNeverWaitLongerThanTheLongestDelay)
{
    LogCapture log;
    AdScene ads(WithFillRate(0.0f));
    ads.PlaceManager();
    // The waits of 2, 4, 8, 16 and 32 s and the half second per failure end at about 65 s, when
    // the first 60 s wait is logged. Further ones follow roughly every 60.5 s, so 400 s leaves
    // ample room for the three expected.
    ads.Run(400.0f, 0.1f);
    EXPECT_EQ(log.Count("Retrying the rewarded ad in 32 s."), 1);
    EXPECT_GE(log.Count("Retrying the rewarded ad in 60 s."), 3);
    // Doubling 32 would give 64, so this line would appear if the limit were not applied.
    EXPECT_EQ(log.Count("Retrying the rewarded ad in 64 s."), 0);
}

TEST(MediationManager, RewardWatchedToTheEndRunsTheActionOnceResetsTheCounterAndReloads)
{
    AdScene ads;
    MediationManager& manager = ads.PlaceManager();
    ads.RunUntilLoaded();
    // Set away from 1 so that the reset made by the reward can be seen.
    manager.currentRequest = 3;
    int respawns = 0;
    LogCapture log;

    manager.ShowRewarded([&respawns] { ++respawns; });
    // Stops half a second before the ad ends, and the next run crosses the end. Together they pin
    // the reward to the full length and not to the show or the load.
    ads.Run(ShippedAdSettings().rewardedSeconds - 0.5f);
    EXPECT_EQ(respawns, 0) << "no reward before the ad has played its length";
    ads.Run(1.0f);
    EXPECT_EQ(respawns, 1);
    EXPECT_EQ(manager.currentRequest, 1);
    EXPECT_EQ(log.Count(LoadingRewarded), 1) << "closing reloads";
    // The replacement ad finishes loading here, and that must not run the old action again.
    ads.RunUntilLoaded();
    EXPECT_EQ(respawns, 1);
    ASSERT_TRUE(manager.rewardedAd);
    EXPECT_TRUE(manager.rewardedAd->CanShowAd());
}

TEST(MediationManager, RewardedAdClosedEarlyGrantsNothingAndIsReloaded)
{
    AdScene ads;
    MediationManager& manager = ads.PlaceManager();
    ads.RunUntilLoaded();
    // Expected to be still 3 at the end, because closing an ad without its reward leaves the
    // counter alone.
    manager.currentRequest = 3;
    bool respawned = false;
    LogCapture log;

    manager.ShowRewarded([&respawned] { respawned = true; });
    ads.Run(1.0f);
    ads.network.CloseShowingAd();
    // Runs beyond the point where the reward would have been due, so a late grant would be caught.
    // It also gives the replacement time to load.
    ads.Run(ShippedAdSettings().rewardedSeconds + 1.0f);

    EXPECT_FALSE(respawned);
    EXPECT_EQ(manager.currentRequest, 3);
    EXPECT_EQ(log.Count(LoadingRewarded), 1);
    ASSERT_TRUE(manager.rewardedAd);
    EXPECT_TRUE(manager.rewardedAd->CanShowAd());
}

TEST(MediationManager, RewardedRequestWithoutAReadyAdDoesNothing)
{
    AdScene ads(WithFillRate(0.0f));
    MediationManager& manager = ads.PlaceManager();
    ads.RunUntilLoaded();
    bool respawned = false;

    manager.ShowRewarded([&respawned] { respawned = true; });
    // Long enough for the retries due at about 2.5, 7 and 15.5 s, so the action is seen not to run
    // when one of those loads ends in failure.
    ads.Run(20.0f);
    EXPECT_FALSE(respawned);
    EXPECT_FALSE(ads.network.IsShowingAd());
}

TEST(MediationManager, UnitIdsComeFromLevelDataAndAnUnknownOneFailsToLoadWithItsName)
{
    ComponentRegistry registry;
    // The level text names the component by type, so the game's components must be registered
    // before the loader reads it.
    RegisterGameComponents(registry);
    AdScene ads;
    LogCapture log;
    // The level sets just the rewarded id. The interstitial id keeps its default, which is why
    // that ad still loads at the end of the test.
    const LoadResult loaded = LevelLoader(ads.scene, registry)
                                  .LoadLevelText(R"({"objects": [{"name": "Ads", "components": [
                                      {"type": "MediationManager", "androidRewardId": "no-such-unit"}]}]})",
                                                 "AdsLevel.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    ads.RunUntilLoaded();

    // The loader created the manager, so the test holds no reference to it and reaches it through
    // the instance.
    ASSERT_TRUE(MediationManager::instance);
    EXPECT_EQ(MediationManager::instance->rewardId, "no-such-unit");
    EXPECT_EQ(log.Count("Rewarded ad failed to load an ad with error : no ad unit \"no-such-unit\" in the ad "
                        "network's settings"),
              1);
    EXPECT_TRUE(MediationManager::instance->interstitialAd);
}

TEST(MediationManager, LevelWithAnEmptyUnitIdIsRefusedAtItsPath)
{
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    // A bare scene is enough, because the level is refused while loading and no ad is ever
    // requested.
    Scene scene;
    const LoadResult loaded = LevelLoader(scene, registry)
                                  .LoadLevelText(R"({"objects": [{"name": "Ads", "components": [
                               {"type": "MediationManager", "iOsInterstitialId": ""}]}]})",
                                                 "AdsLevel.json");
    ASSERT_FALSE(loaded.Ok());
    // The message has to name the file, the field and the fault, so that whoever edits the level
    // can find the mistake. The three searches leave the rest of the wording free.
    EXPECT_NE(loaded.ErrorText().find("AdsLevel.json"), std::string::npos) << loaded.ErrorText();
    EXPECT_NE(loaded.ErrorText().find("iOsInterstitialId"), std::string::npos) << loaded.ErrorText();
    EXPECT_NE(loaded.ErrorText().find("must not be empty"), std::string::npos) << loaded.ErrorText();
}
