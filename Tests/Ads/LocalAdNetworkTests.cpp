/*
 * Drives the local ad network through loading, showing, earning, closing and destroying ads, on
 * the game clock and without a window. Each test loads through LoadInterstitial or LoadRewarded
 * into a Loaded, runs frames until the answer has come, attaches an AdEvents to the ad and then
 * shows it. Whether a UI frame is open decides how an ad ends: in a bare scene it closes itself
 * after its length, while with UiFrames added it waits for its viewer unless the settings say
 * otherwise.
 */
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/ScriptedInputSource.h"
#include "Engine/UI/UiContext.h"
#include "Engine/UI/UiTouchInput.h"
#include "Tests/Ads/AdFixture.h"

#include <gtest/gtest.h>
#include <memory>

using namespace hh;
using hh::test::AdScene;
using hh::test::ShippedAdSettings;

namespace
{

/// What a load completion received.
struct Loaded
{
    std::unique_ptr<InterstitialAd> interstitial;
    std::unique_ptr<RewardedAd> rewarded;
    std::string error;
    // Tells a load that is still pending from one that has failed: in both cases the ad pointer is
    // null.
    bool completed = false;
};

// The completion writes to out by reference in a later frame, so out has to outlive the pending
// load. A null error means success and becomes an empty text; otherwise the message is copied, so
// nothing of the AdError is kept after the call.
void LoadInterstitial(LocalAdNetwork& network, const std::string& unit, Loaded& out)
{
    network.LoadInterstitialAd(unit, AdRequest{},
                               [&out](std::unique_ptr<InterstitialAd> ad, const AdError* error)
                               {
                                   out.completed = true;
                                   out.interstitial = std::move(ad);
                                   out.error = error != nullptr ? error->message : "";
                               });
}

void LoadRewarded(LocalAdNetwork& network, const std::string& unit, Loaded& out)
{
    network.LoadRewardedAd(unit, AdRequest{},
                           [&out](std::unique_ptr<RewardedAd> ad, const AdError* error)
                           {
                               out.completed = true;
                               out.rewarded = std::move(ad);
                               out.error = error != nullptr ? error->message : "";
                           });
}

/// Counts an ad's events.
struct AdEvents
{
    // The handlers capture this, so the object must stay at its address for as long as the ad can
    // raise events.
    explicit AdEvents(FullScreenAd& ad)
    {
        ad.OnAdFullScreenContentClosed.Add(this, 1, [this] { ++closed; });
        ad.OnAdFullScreenContentFailed.Add(
            this, 2, [this](const AdError& error) { failures.push_back(error.message); });
    }
    int closed = 0;
    std::vector<std::string> failures;
};

/// Opens a UI frame around every frame, as the window's render system does, so that the test ad is drawn
/// and its close button can be pressed with the pointer.
class UiFrames : public SceneSystem
{
public:
    static constexpr Vec2 ScreenSize{800.0f, 600.0f};

    // The UI frame opens in the input step and closes in the render step, so whatever the scene's
    // systems and components draw in between lands in an open frame.
    void OnInput(Scene&) override { ui.BeginFrame(ScreenSize, 1.0f / 60.0f); }
    void OnRender(Scene&) override { ui.EndFrame(); }

    /// Presses and releases the pointer on the ad's close button, over two frames.
    void ClickCloseButton(Scene& scene)
    {
        const Vec2 button = TestAdView::CloseButtonRect(UiRect{{0.0f, 0.0f}, ScreenSize}).Center();
        // The pointer is down for one whole frame and up for the next, so that the press and the
        // release are each seen by a tick of their own.
        ui.SetPointer(button, true);
        scene.Tick(1.0f / 60.0f);
        ui.SetPointer(button, false);
        scene.Tick(1.0f / 60.0f);
    }

    UiContext ui;
};

// Expected delays, lengths and rewards are taken from here, so the tests follow the shipped file
// when its numbers change.
const AdNetworkSettings Shipped = ShippedAdSettings();

} // namespace

TEST(LocalAdNetwork, LoadsCompleteAfterTheirDelayAndUnknownOrWrongKindUnitsFailSayingWhy)
{
    AdScene ads;
    // Declared after the scene, so the ads they receive are destroyed before the network that
    // served them.
    Loaded good;
    Loaded unknown;
    Loaded wrongKind;
    LoadInterstitial(ads.network, Shipped.android.interstitial, good);
    LoadInterstitial(ads.network, "handhold-test-android-banner", unknown);
    LoadRewarded(ads.network, Shipped.ios.interstitial, wrongKind);

    // The two runs bracket the delay: with half a second, 27 frames reach 0.45 seconds and six
    // more reach 0.55. Refusals have to wait out the delay just as a good load does.
    ads.Run(Shipped.loadDelaySeconds - 0.05f);
    EXPECT_FALSE(good.completed || unknown.completed || wrongKind.completed);
    ads.Run(0.1f);
    ASSERT_TRUE(good.completed && unknown.completed && wrongKind.completed);
    ASSERT_TRUE(good.interstitial);
    EXPECT_TRUE(good.error.empty());
    EXPECT_FALSE(unknown.interstitial);
    EXPECT_EQ(unknown.error, "no ad unit \"handhold-test-android-banner\" in the ad network's settings");
    EXPECT_FALSE(wrongKind.rewarded);
    EXPECT_EQ(wrongKind.error,
              "the ad unit \"" + Shipped.ios.interstitial + "\" serves interstitial ads, not rewarded ones");
}

TEST(LocalAdNetwork, RewardedAdEarnsItsRewardOnceItHasPlayedItsLengthOnTheGameClockAtAnyFrameRate)
{
    for (const float frame : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f, 0.25f})
    {
        AdScene ads;
        Loaded loaded;
        LoadRewarded(ads.network, Shipped.android.rewarded, loaded);
        // The margin of a quarter second is one whole frame at the slowest rate in the list.
        ads.Run(Shipped.loadDelaySeconds + 0.25f, frame);
        ASSERT_TRUE(loaded.rewarded);
        AdEvents events(*loaded.rewarded);
        // A list rather than a flag, so that a reward given twice would show.
        std::vector<AdReward> rewards;
        double rewardTime = 0.0;
        const double shownAt = ads.scene.Clock().TimePrecise();
        loaded.rewarded->Show(
            [&](const AdReward& reward)
            {
                rewards.push_back(reward);
                rewardTime = ads.scene.Clock().TimePrecise() - shownAt;
            });
        EXPECT_FALSE(loaded.rewarded->CanShowAd()) << "an ad is shown once";

        ads.Run(Shipped.rewardedSeconds + 1.0f, frame);
        ASSERT_EQ(rewards.size(), 1u) << "frame " << frame;
        EXPECT_EQ(rewards[0].type, Shipped.reward.type);
        EXPECT_EQ(rewards[0].amount, Shipped.reward.amount);
        // The reward can fall only on a frame, so it may come up to one frame late but not early:
        // about 8 milliseconds at 1/120, a quarter second at 0.25. The 1e-4 allows for rounding in
        // the summed clock.
        EXPECT_GE(rewardTime, Shipped.rewardedSeconds - 1e-4);
        EXPECT_LE(rewardTime, Shipped.rewardedSeconds + frame + 1e-4);
        EXPECT_EQ(events.closed, 1) << "headless, the ad closes itself after its length";
        EXPECT_FALSE(ads.network.IsShowingAd());
    }
}

TEST(LocalAdNetwork, EventsForTheFrameThreadWaitForTheNextFrameOthersComeAtOnce)
{
    for (const bool held : {true, false})
    {
        AdScene ads;
        ads.network.SetRaiseEventsOnFrameThread(held);
        Loaded first;
        Loaded second;
        LoadInterstitial(ads.network, Shipped.android.interstitial, first);
        LoadInterstitial(ads.network, Shipped.android.interstitial, second);
        ads.RunUntilLoaded();
        ASSERT_TRUE(first.interstitial && second.interstitial);
        AdEvents events(*second.interstitial);

        first.interstitial->Show();
        // The first ad holds the screen, so this show is refused. Held events reach the handler in
        // the next tick; otherwise the failure arrives inside Show itself. After one frame the
        // count must be 1 either way, so an event raised at once is not raised again.
        second.interstitial->Show();
        EXPECT_EQ(events.failures.size(), held ? 0u : 1u) << "held " << held;
        ads.Run(AdScene::Frame);
        ASSERT_EQ(events.failures.size(), 1u) << "held " << held;
        EXPECT_EQ(events.failures[0], "another ad is on the screen");
        EXPECT_TRUE(second.interstitial->CanShowAd())
            << "a show refused for another ad's sake can be tried again";
    }
}

TEST(LocalAdNetwork, AnAdCannotBeShownTwiceAndLeavesTheScreenSilentlyWhenDestroyed)
{
    AdScene ads;
    Loaded loaded;
    LoadInterstitial(ads.network, Shipped.android.interstitial, loaded);
    ads.RunUntilLoaded();
    AdEvents events(*loaded.interstitial);
    loaded.interstitial->Show();
    ads.Run(AdScene::Frame);
    loaded.interstitial->Show();
    // No frame runs between the second Show and this check: the network was not told to hold
    // events for the frame thread, so the failure is already there.
    EXPECT_EQ(events.failures, std::vector<std::string>{"the ad has been shown already; load a new one"});

    loaded.interstitial->Destroy();
    EXPECT_FALSE(loaded.interstitial->CanShowAd());
    ads.Run(AdScene::Frame);
    EXPECT_FALSE(ads.network.IsShowingAd());
    // Long enough for the ad to have finished and closed itself had it still been playing, so a
    // count of 0 proves that Destroy ended it without an event.
    ads.Run(Shipped.interstitialSeconds);
    EXPECT_EQ(events.closed, 0);
}

TEST(LocalAdNetwork, OnTheScreenTheViewerClosesTheAdAndARewardedAdClosedEarlyEarnsNothing)
{
    for (const bool watchToTheEnd : {false, true})
    {
        AdScene ads;
        // An open UI frame is what makes the ad count as seen; without this system it would close
        // itself after its length and there would be nothing to click.
        UiFrames& frames = ads.scene.AddSystem<UiFrames>();
        Loaded loaded;
        LoadRewarded(ads.network, Shipped.android.rewarded, loaded);
        ads.RunUntilLoaded();
        AdEvents events(*loaded.rewarded);
        int rewards = 0;
        loaded.rewarded->Show([&rewards](const AdReward&) { ++rewards; });

        // One second leaves the ad unfinished, so closing it must earn nothing. Two seconds past
        // the end shows that a finished ad has given its reward but still stays up.
        ads.Run(watchToTheEnd ? Shipped.rewardedSeconds + 2.0f : 1.0f);
        EXPECT_TRUE(ads.network.IsShowingAd()) << "a seen ad waits for its viewer";
        frames.ClickCloseButton(ads.scene);
        ads.Run(AdScene::Frame);

        EXPECT_FALSE(ads.network.IsShowingAd());
        EXPECT_EQ(events.closed, 1);
        EXPECT_EQ(rewards, watchToTheEnd ? 1 : 0);
    }
}

TEST(LocalAdNetwork, HeadlessAScriptedTapOnTheCloseButtonClosesTheAdEarly)
{
    // Where the close button would be drawn on the headless screen, as a touch (y up), and a miss beside it.
    const UiRect button = TestAdView::CloseButtonRect(SafeArea{UiTouchInput::HeadlessScreenSize}.Rect());
    // The button's rectangle has y down and touches have y up, so the height is flipped: on a
    // screen 720 high, a centre at 30 becomes 690, which ToUi turns back into 30.
    const Vec2 onButton(button.Center().x, UiTouchInput::HeadlessScreenSize.y - button.Center().y);
    const Vec2 beside(onButton.x - 400.0f, onButton.y);
    for (const bool hits : {false, true})
    {
        AdScene ads;
        auto& input = ads.scene.AddSystem<InputSystem>();
        // The input system owns the source; the reference is kept to give it a script later, and
        // the cast is to the type passed in on the same line.
        auto& fingers = static_cast<ScriptedInputSource&>(
            input.AddSource(std::make_unique<ScriptedInputSource>(InputScript())));
        // Added after the input system, so that each frame's touches have arrived by the time it
        // reads them.
        UiTouchInput::Of(ads.scene);
        Loaded loaded;
        LoadRewarded(ads.network, Shipped.android.rewarded, loaded);
        ads.RunUntilLoaded();
        AdEvents events(*loaded.rewarded);
        int rewards = 0;
        loaded.rewarded->Show([&rewards](const AdReward&) { ++rewards; });
        // Script times are absolute, so the script can be written only now that loading has used
        // up an unknown stretch of the clock. The finger comes down half a second after the show
        // and is held for 0.1 seconds; the second step has no touches, which lifts it.
        const double now = ads.scene.Clock().TimePrecise();
        InputScript::Step tap;
        tap.time = now + 0.5;
        tap.touches.push_back({0, hits ? onButton : beside});
        InputScript::Step lift;
        lift.time = now + 0.6;
        fingers.SetScript(InputScript({tap, lift}));

        ads.Run(1.0f);

        EXPECT_EQ(ads.network.IsShowingAd(), !hits);
        EXPECT_EQ(events.closed, hits ? 1 : 0);
        EXPECT_EQ(rewards, 0) << "closed early, it earns nothing";
    }
}

TEST(LocalAdNetwork, SeenAdClosesItselfWhenTheSettingsSaySo)
{
    AdNetworkSettings settings = ShippedAdSettings();
    settings.closeWhenFinished = true;
    AdScene ads(settings);
    // Makes the ad a seen one, which would wait for its viewer if closeWhenFinished were off.
    ads.scene.AddSystem<UiFrames>();
    Loaded loaded;
    LoadInterstitial(ads.network, Shipped.android.interstitial, loaded);
    ads.RunUntilLoaded();
    loaded.interstitial->Show();
    // The checks sit 0.1 seconds before and after the ad's length, so it must neither close early
    // nor linger.
    ads.Run(settings.interstitialSeconds - 0.1f);
    EXPECT_TRUE(ads.network.IsShowingAd());
    ads.Run(0.2f);
    EXPECT_FALSE(ads.network.IsShowingAd());
}
