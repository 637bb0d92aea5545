#pragma once

#include "Engine/Ads/FullScreenAd.h"

#include <functional>
#include <string>

namespace hh
{

/// What watching a rewarded ad to its end earns, as the ad unit is set up.
struct AdReward
{
    std::string type;
    int amount = 0;
};

/// A full-screen ad that earns the viewer a reward when watched to its end; closing it earlier earns nothing.
class RewardedAd : public FullScreenAd
{
public:
    using RewardCallback = std::function<void(const AdReward&)>;

    /// Puts the ad on the screen; `onReward` runs when the viewer has earned the reward (before the ad is
    /// closed). When it cannot be shown, `OnAdFullScreenContentFailed` says why and `onReward` never runs.
    virtual void Show(RewardCallback onReward) = 0;
};

} // namespace hh
