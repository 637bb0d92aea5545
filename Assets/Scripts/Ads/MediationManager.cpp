/*
 * Keeps an interstitial and a rewarded ad loaded ahead of time and shows them on request. Init
 * picks the platform's ad ids and, once the client is initialised, starts both loads. An ad that
 * arrives hooks its closed and failed events to the next load, while a failed load arms a Retry
 * that Update counts down until it loads again. `currentRequest` spaces the interstitials out over
 * several requests, and a reward that runs its action sets it back to 1.
 */
#include "Assets/Scripts/Ads/MediationManager.h"

#include "Engine/Ads/AdClient.h"
#include "Engine/Ads/AdPlatform.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/StringHash.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

hh::Ref<MediationManager> MediationManager::instance;

namespace
{

/// An ad that arrives while one of its kind is still held (two loads were in flight) takes its place; the
/// one it replaces is destroyed, as every ad the manager lets go.
template <class Ad> void Replace(std::unique_ptr<Ad>& held, std::unique_ptr<Ad> arrived)
{
    if (held)
    {
        held->Destroy();
    }
    held = std::move(arrived);
}

template <class Ad> void DestroyHeld(std::unique_ptr<Ad>& held)
{
    if (held)
    {
        held->Destroy();
        held.reset();
    }
}

// Adding a half before the cut rounds a non-negative time to the nearest second, so 2.6 reads as
// 3.
std::string WholeSeconds(float seconds)
{
    return std::to_string(static_cast<int>(seconds + 0.5f));
}

std::string ErrorText(const hh::AdError* error)
{
    return error != nullptr ? error->message : std::string();
}

} // namespace

void MediationManager::Awake()
{
    // A second manager stays inert. The engine has no level switching, so there is nothing for it to survive.
    if (instance)
    {
        return;
    }
    instance = hh::Ref<MediationManager>(this);
    Init();
}

// The wait doubles with each failure in a row: the third one runs the loop twice and waits four
// times `FirstRetrySeconds`, unless `LongestRetrySeconds` is less. The loop stops once the cap is
// reached, so a long run of failures cannot overflow the delay.
float MediationManager::Retry::Fail()
{
    failures += 1;
    float delay = FirstRetrySeconds;
    for (int doubling = 1; doubling < failures && delay < LongestRetrySeconds; ++doubling)
    {
        delay *= 2.0f;
    }
    secondsLeft = std::min(delay, LongestRetrySeconds);
    return secondsLeft;
}

// A negative `secondsLeft` means that no retry is pending. When the wait runs out this returns
// true once and disarms itself, so one failure leads to one new load.
bool MediationManager::Retry::Due(float deltaTime)
{
    if (secondsLeft < 0.0f)
    {
        return false;
    }
    secondsLeft -= deltaTime;
    if (secondsLeft > 0.0f)
    {
        return false;
    }
    secondsLeft = -1.0f;
    return true;
}

void MediationManager::Update()
{
    const float deltaTime = GetScene().Clock().DeltaTime();
    if (_interstitialRetry.Due(deltaTime))
    {
        LoadInterstitialAd();
    }
    if (_rewardedRetry.Due(deltaTime))
    {
        LoadRewardedAd();
    }
}

void MediationManager::OnDestroy()
{
    DestroyHeld(interstitialAd);
    DestroyHeld(rewardedAd);
}

void MediationManager::Init()
{
    currentRequest = 1;
    const bool iOS = hh::TargetAdPlatform() == hh::AdPlatform::iOS;
    rewardId = iOS ? iOSRewardId : androidRewardId;
    interstitialId = iOS ? iOsInterstitialId : androidInterstitialId;
    _client = hh::AdClient::Of(GetScene());
    if (_client == nullptr)
    {
        hh::Log::Warning("The scene has no ad client; no ads will be loaded.");
        return;
    }
    // Set before Initialize, so that it is already in force when the first callback can come.
    _client->SetRaiseEventsOnFrameThread(true);
    _client->Initialize(
        [self = hh::Ref<MediationManager>(this)]()
        {
            // The client may answer after the manager is gone; the Ref then tests false and
            // nothing is loaded. The load callbacks below guard themselves the same way.
            if (self)
            {
                self->LoadInterstitialAd();
                self->LoadRewardedAd();
            }
        });
}

void MediationManager::LoadInterstitialAd()
{
    // The held ad is let go before the request, so none is ready until the new one arrives, and
    // none at all without a client.
    DestroyHeld(interstitialAd);
    hh::Log::Info("Loading the interstitial ad.");
    if (_client == nullptr)
    {
        return;
    }
    _client->LoadInterstitialAd(interstitialId, hh::AdRequest{},
                                [self = hh::Ref<MediationManager>(this)](
                                    std::unique_ptr<hh::InterstitialAd> ad, const hh::AdError* error)
                                {
                                    if (self)
                                    {
                                        self->OnInterstitialLoaded(std::move(ad), error);
                                    }
                                });
}

void MediationManager::OnInterstitialLoaded(std::unique_ptr<hh::InterstitialAd> ad, const hh::AdError* error)
{
    if (!ad)
    {
        hh::Log::Info("Interstitial ad failed to load an ad with error : ", ErrorText(error));
        hh::Log::Info("Retrying the interstitial ad in ", WholeSeconds(_interstitialRetry.Fail()), " s.");
        return;
    }
    // A success ends the run of failures, so the next failure starts again from the short wait.
    _interstitialRetry = Retry{};
    ad->OnAdFullScreenContentClosed.Add(this, &MediationManager::LoadInterstitialAd);
    ad->OnAdFullScreenContentFailed.Add(this, hh::StringHash("LoadInterstitialAd"),
                                        [this](const hh::AdError&) { LoadInterstitialAd(); });
    Replace(interstitialAd, std::move(ad));
}

void MediationManager::LoadRewardedAd()
{
    DestroyHeld(rewardedAd);
    hh::Log::Info("Loading the rewarded ad.");
    if (_client == nullptr)
    {
        return;
    }
    _client->LoadRewardedAd(
        rewardId, hh::AdRequest{},
        [self = hh::Ref<MediationManager>(this)](std::unique_ptr<hh::RewardedAd> ad, const hh::AdError* error)
        {
            if (self)
            {
                self->OnRewardedLoaded(std::move(ad), error);
            }
        });
}

void MediationManager::OnRewardedLoaded(std::unique_ptr<hh::RewardedAd> ad, const hh::AdError* error)
{
    if (!ad)
    {
        hh::Log::Info("Rewarded ad failed to load an ad with error : ", ErrorText(error));
        hh::Log::Info("Retrying the rewarded ad in ", WholeSeconds(_rewardedRetry.Fail()), " s.");
        return;
    }
    _rewardedRetry = Retry{};
    ad->OnAdFullScreenContentClosed.Add(this, &MediationManager::LoadRewardedAd);
    ad->OnAdFullScreenContentFailed.Add(this, hh::StringHash("LoadRewardedAd"),
                                        [this](const hh::AdError&) { LoadRewardedAd(); });
    Replace(rewardedAd, std::move(ad));
}

bool MediationManager::IsRewardedReady() const
{
    return rewardedAd && rewardedAd->CanShowAd();
}

bool MediationManager::IsInterstitialReady() const
{
    return interstitialAd && interstitialAd->CanShowAd();
}

// Without `step` a ready ad is shown at once and the counter stays untouched; with it the call
// only counts as one request, which may or may not show an ad.
void MediationManager::ShowInterstitial(bool step)
{
    try
    {
        if (!step)
        {
            if (IsInterstitialReady())
            {
                interstitialAd->Show();
            }
            return;
        }
        CountInterstitialRequest();
    }
    catch (...)
    {
        // A fault in the ad client must not stop the pause or the way back to the menu. The counter is
        // only changed after the client's calls, so it is still as it was.
        hh::Log::Warning("Intersitial error");
    }
}

// Starting from 1, the first call only counts, the second loads an ad if none is ready, and the
// third shows it and starts over at 1. If the ad is not ready by then, the counter stays at 3 and
// each later call tries again.
void MediationManager::CountInterstitialRequest()
{
    if (currentRequest >= 3)
    {
        if (IsInterstitialReady())
        {
            hh::Log::Info("Showing interstitial ad.");
            interstitialAd->Show();
            currentRequest = 1;
        }
        return;
    }
    if (currentRequest == 2)
    {
        if (!IsInterstitialReady())
        {
            LoadInterstitialAd();
        }
        currentRequest = 3;
        return;
    }
    currentRequest += 1;
}

void MediationManager::ShowRewarded(std::function<void()> callback)
{
    // The handler keeps the caller's action until the first reward notice takes it, so a second notice
    // for the same show runs nothing.
    auto pending = std::make_shared<std::function<void()>>(std::move(callback));
    // With no ad ready the action is dropped without being run; the caller gets no notice of it.
    if (!rewardedAd || !rewardedAd->CanShowAd())
    {
        return;
    }
    rewardedAd->Show(
        [self = hh::Ref<MediationManager>(this), pending](const hh::AdReward&)
        {
            if (!*pending)
            {
                return;
            }
            // Emptied before the action runs, so a notice raised from within the action finds
            // nothing left to run.
            const std::function<void()> action = std::exchange(*pending, nullptr);
            action();
            // Checked only after the action, which may itself have destroyed the manager. Back at
            // 1, the counter lets the next two counted requests pass without an interstitial.
            if (self)
            {
                self->currentRequest = 1;
            }
        });
}

} // namespace hh
