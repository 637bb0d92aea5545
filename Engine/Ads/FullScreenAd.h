#pragma once

#include "Engine/Core/Event.h"

#include <string>

namespace hh
{

/// Why an ad could not be loaded or shown, as a sentence for the log.
struct AdError
{
    std::string message;
};

/// An ad that covers the whole screen while it plays: what interstitial and rewarded ads share. The client
/// that loaded it fills it and raises its events; whoever holds it owns it and calls `Destroy` before letting
/// it go. Its events come as the client delivers them (see `AdClient::SetRaiseEventsOnFrameThread`).
class FullScreenAd
{
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    /// True when the ad can be shown now: loaded, not shown yet and not destroyed.
    virtual bool CanShowAd() const = 0;
    /// Releases the ad: it leaves the screen if it is up and raises no event any more.
    virtual void Destroy() = 0;

    /// The viewer closed the ad (or it closed itself after playing where nobody can close it).
    Event<> OnAdFullScreenContentClosed;
    /// Showing the ad failed; the error says why.
    Event<const AdError&> OnAdFullScreenContentFailed;

protected:
    FullScreenAd() = default;
};

} // namespace hh
