#pragma once

#include "Engine/Ads/AdNetworkSettings.h"
#include "Engine/UI/UiPointer.h"

#include <string>

namespace hh
{

/// What the test ad on the screen shows this frame.
struct TestAdContent
{
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    /// Seconds the ad has still to play.
    float secondsLeft = 0.0f;
    /// A rewarded ad that has played its length; the reward is in `reward`.
    bool rewardEarned = false;
    AdReward reward;
};

/// Draws the local network's test ad over everything else in the open UI frame: a full-screen panel
/// clearly marked as a test ad, its kind and unit, its countdown (for a rewarded ad, the time until the
/// reward) and a close button in the safe area's top right corner.
class TestAdView
{
public:
    /// Draws the ad and answers whether its close button was clicked this frame. Draws nothing and answers
    /// false when no UI frame is open.
    bool Draw(const TestAdContent& content);

    /// Where the close button sits on a screen with this safe area, in pixels.
    static UiRect CloseButtonRect(const UiRect& safeArea);

private:
    /// The ad holds the pointer while it is up, under this view's name.
    UiPointer _closeButton{this};
};

} // namespace hh
