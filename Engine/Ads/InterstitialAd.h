#pragma once

#include "Engine/Ads/FullScreenAd.h"

namespace hh
{

/// A full-screen ad shown at a break in play (pausing, going back to the menu); the viewer may close it
/// whenever they like.
class InterstitialAd : public FullScreenAd
{
public:
    /// Puts the ad on the screen; when it cannot be shown, `OnAdFullScreenContentFailed` says why.
    virtual void Show() = 0;
};

} // namespace hh
