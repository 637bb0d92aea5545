#pragma once

#include "Engine/Ads/FullScreenAd.h"
#include "Engine/Ads/InterstitialAd.h"
#include "Engine/Ads/RewardedAd.h"

#include <functional>
#include <memory>
#include <string>

namespace hh
{

class Scene;

/// What an ad load asks for. A plain request: the game asks for no targeting.
struct AdRequest
{
};

/// The advertising client the game talks to: it initialises the ad service, loads interstitial and rewarded
/// ads for ad unit ids and hands them over to the caller, who owns them. The shipped client is the local
/// test network (`LocalAdNetwork`); a phone build would put the store's ad service behind the same calls.
///
/// Completions and ad events come on the frame thread. With `SetRaiseEventsOnFrameThread(true)` they
/// are held back and delivered between frames (at the start of the next frame), never inside the call
/// that caused them; otherwise the client raises each one as soon as it happens.
class AdClient
{
public:
    template <class Ad>
    using LoadCompletion = std::function<void(std::unique_ptr<Ad> ad, const AdError* error)>;

    virtual ~AdClient() = default;

    /// The scene's ad client (a scene system that implements this interface), or nullptr.
    static AdClient* Of(const Scene& scene);

    virtual void SetRaiseEventsOnFrameThread(bool onFrameThread) = 0;
    /// Starts the ad service; `onComplete` runs once, when it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    /// Loads an interstitial for the ad unit. The completion receives the ad and no error, or no ad and an
    /// error that says why (an unknown unit, no fill, a failed load).
    virtual void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                                    LoadCompletion<InterstitialAd> onLoaded) = 0;
    /// The same for a rewarded ad.
    virtual void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                                LoadCompletion<RewardedAd> onLoaded) = 0;

protected:
    AdClient() = default;
    AdClient(const AdClient&) = default;
    AdClient& operator=(const AdClient&) = default;
};

} // namespace hh
