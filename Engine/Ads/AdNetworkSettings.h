#pragma once

#include "Engine/Ads/AdPlatform.h"
#include "Engine/Ads/RewardedAd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hh
{

/// The kinds of ad an ad unit serves.
enum class AdKind
{
    Interstitial,
    Rewarded
};

/// "interstitial" or "rewarded".
std::string_view ToString(AdKind kind);

/// The ad units of one platform.
struct AdUnitIds
{
    std::string interstitial;
    std::string rewarded;
};

/// How the local test network behaves, read from its settings file (`Assets/Ads/AdNetwork.json`):
///
///     {"units": {"android": {"interstitial": "…", "rewarded": "…"},
///                "ios":     {"interstitial": "…", "rewarded": "…"}},
///      "fillRate": 1.0, "loadDelaySeconds": 0.5, "loadFailureRate": 0.0, "showFailureRate": 0.0,
///      "interstitialSeconds": 5.0, "rewardedSeconds": 10.0, "closeWhenFinished": false,
///      "reward": {"type": "Respawn", "amount": 1}, "seed": 1}
///
/// Every key is optional except the units; unknown keys and values out of their range are errors.
struct AdNetworkSettings
{
    AdUnitIds android;
    AdUnitIds ios;
    /// Share of loads that get an ad, from 0 to 1; the others fail with "no fill".
    float fillRate = 1.0f;
    /// Game-clock seconds from a load request to its completion, from 0 to 30.
    float loadDelaySeconds = 0.5f;
    /// Share of loads that fail as a broken connection would, from 0 to 1 (tried before the fill).
    float loadFailureRate = 0.0f;
    /// Share of shows that fail, from 0 to 1.
    float showFailureRate = 0.0f;
    /// How long an interstitial plays, in seconds from 0.5 to 120.
    float interstitialSeconds = 5.0f;
    /// How long a rewarded ad must play before it earns its reward, in seconds from 0.5 to 120.
    float rewardedSeconds = 10.0f;
    /// In the window, whether an ad closes itself once it has played its length; otherwise the viewer
    /// closes it. Where nobody can see it (headless) it always closes itself.
    bool closeWhenFinished = false;
    /// What a rewarded ad earns; the amount from 1 to 1000000.
    AdReward reward{"Respawn", 1};
    /// Seed of the draws for fill and failures, so that a run is repeatable.
    std::uint64_t seed = 1;

    /// The units of a platform.
    const AdUnitIds& UnitsOf(AdPlatform platform) const
    {
        return platform == AdPlatform::iOS ? ios : android;
    }
    /// The kind of ad a unit serves, or nothing for a unit id these settings do not know.
    std::optional<AdKind> KindOfUnit(std::string_view unitId) const;

    /// Reads settings from JSON text. On a problem answers nothing and sets `error` to
    /// "file:line: bad JSON: …" or "file: /json/path: what is wrong".
    static std::optional<AdNetworkSettings> Parse(std::string_view text, const std::string& file,
                                                  std::string& error);
    /// Reads a settings file (at most `TextFile::Limit::Settings`); a file that cannot be read is "file:
    /// cannot read the file: reason".
    static std::optional<AdNetworkSettings> Load(const std::string& file, std::string& error);
};

} // namespace hh
