#pragma once

#include "Engine/Ads/InterstitialAd.h"
#include "Engine/Ads/RewardedAd.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace hh
{

class AdClient;
struct AdError;

/// Keeps one interstitial and one rewarded ad loaded from the scene's ad client and shows them when the game
/// asks: an interstitial when the player pauses or goes back to the menu, a rewarded ad before a respawn. It
/// reloads an ad as soon as it has been closed or has failed to show, and counts interstitial requests so
/// that a caller can ask for an ad on every third request only. A load that fails is tried again after a
/// delay that doubles with every failure in a row (from `FirstRetrySeconds` up to `LongestRetrySeconds` of
/// game clock), so that a game that met no fill or no network gets its ads once they come. Its progress goes
/// to the engine log.
///
/// A component in the game's level; the first one created registers itself in `instance`, through which
/// the HUD reaches it. It owns the two ads it has loaded and destroys each before loading the next one.
class MediationManager : public hh::Component
{
public:
    /// The registered manager; empty until one is created and again once it is gone.
    static hh::Ref<MediationManager> instance;

    /// Ad unit ids per kind and platform (level data; the defaults are the units of the shipped settings).
    std::string iOSRewardId = "handhold-test-ios-rewarded";
    std::string iOsInterstitialId = "handhold-test-ios-interstitial";
    std::string androidRewardId = "handhold-test-android-rewarded";
    std::string androidInterstitialId = "handhold-test-android-interstitial";
    /// The units in use: those of the platform the build targets, chosen by `Init`.
    std::string rewardId;
    std::string interstitialId;
    /// Interstitial request counter for `ShowInterstitial(true)`; 1 after `Init`.
    int currentRequest = 0;
    std::unique_ptr<hh::InterstitialAd> interstitialAd;
    std::unique_ptr<hh::RewardedAd> rewardedAd;

    /// Picks the platform's units, has the client deliver its events on the frame thread, initialises it and,
    /// once it is ready, loads one ad of each kind.
    void Init();
    /// With `step` false: shows the interstitial if one is ready, leaving the counter alone. With `step`
    /// true: counts the request and shows the interstitial on the third one (preloading it on the second).
    void ShowInterstitial(bool step);
    /// Shows the rewarded ad if one is ready; `callback` runs once, when the viewer has earned the reward.
    void ShowRewarded(std::function<void()> callback);
    /// Destroys the interstitial held, if any, and loads a new one.
    void LoadInterstitialAd();
    /// Destroys the rewarded ad held, if any, and loads a new one.
    void LoadRewardedAd();
    /// Whether a rewarded ad can be shown now (the respawn tells the player when not).
    bool IsRewardedReady() const;

    static constexpr float FirstRetrySeconds = 2.0f;
    static constexpr float LongestRetrySeconds = 60.0f;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// The next try of one kind's failed load.
    struct Retry
    {
        int failures = 0;
        /// Game-clock seconds to the next try; below zero while none is due.
        float secondsLeft = -1.0f;

        /// Counts a failure and answers the delay before the next try.
        float Fail();
        /// Answers whether the try is due after another frame of that length.
        bool Due(float deltaTime);
    };

    bool IsInterstitialReady() const;
    void CountInterstitialRequest();
    void OnInterstitialLoaded(std::unique_ptr<hh::InterstitialAd> ad, const hh::AdError* error);
    void OnRewardedLoaded(std::unique_ptr<hh::RewardedAd> ad, const hh::AdError* error);

    hh::AdClient* _client = nullptr;
    Retry _interstitialRetry;
    Retry _rewardedRetry;
};

} // namespace hh
