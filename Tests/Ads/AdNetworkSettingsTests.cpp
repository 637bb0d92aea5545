/*
 * Checks how ad settings are read and what happens when they cannot be used. The first tests
 * compare the shipped file with the manager's default unit ids and parse a text with some keys
 * left out. The next ones feed bad texts to Parse and bad paths to Load, and check the errors. The
 * last attaches the ad network to a running scene, where unusable settings must end in logged
 * errors and no ads, with the game still ticking.
 */
#include "Engine/Core/Log.h"
#include "Tests/Ads/AdFixture.h"
#include "Tests/Support/PngFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace hh;
using hh::test::ShippedAdSettings;

namespace
{

// The units member without its outer braces, so that a case can add keys after it. The raw string
// holds a line break, which counts in the line numbers the errors report.
const std::string Units = R"("units": {"android": {"interstitial": "a-i", "rewarded": "a-r"},
                                        "ios": {"interstitial": "i-i", "rewarded": "i-r"}})";

struct BadSettings
{
    std::string text;
    /// What the error must name after the file: the line or the JSON path, and the problem.
    std::string where;
    std::string what;
};

// Parses a text that must be refused and returns its error. EXPECT is used because gtest's ASSERT
// macros cannot stand in a function that returns a value.
std::string ParseError(const std::string& text)
{
    std::string error;
    EXPECT_FALSE(AdNetworkSettings::Parse(text, "Ads.json", error)) << text;
    return error;
}

} // namespace

TEST(AdNetworkSettings, ShippedFileServesTheUnitsTheManagerAsksForByDefault)
{
    const AdNetworkSettings settings = ShippedAdSettings();
    // Built without a scene, just to read the ids a manager starts with.
    const MediationManager defaults;
    EXPECT_EQ(settings.android.interstitial, defaults.androidInterstitialId);
    EXPECT_EQ(settings.android.rewarded, defaults.androidRewardId);
    EXPECT_EQ(settings.ios.interstitial, defaults.iOsInterstitialId);
    EXPECT_EQ(settings.ios.rewarded, defaults.iOSRewardId);
    EXPECT_EQ(settings.KindOfUnit(defaults.androidRewardId), AdKind::Rewarded);
    EXPECT_EQ(settings.KindOfUnit(defaults.iOsInterstitialId), AdKind::Interstitial);
    // An id listed for neither platform has no kind at all, rather than falling back to one of the
    // two.
    EXPECT_FALSE(settings.KindOfUnit("someone-elses-unit"));
}

TEST(AdNetworkSettings, BehaviourIsReadAndLeftOutKeysKeepTheirDefaults)
{
    std::string error;
    const auto settings = AdNetworkSettings::Parse(
        "{" + Units + R"(, "fillRate": 0.25, "rewardedSeconds": 3, "reward": {"amount": 5}, "seed": 9})",
        "Ads.json", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_FLOAT_EQ(settings->fillRate, 0.25f);
    EXPECT_FLOAT_EQ(settings->rewardedSeconds, 3.0f);
    EXPECT_EQ(settings->reward.amount, 5);
    // The reward object gives only its amount, so this shows that defaults are kept key by key
    // inside nested objects too. Comparing with a default-built AdNetworkSettings keeps the test
    // valid when a default changes.
    EXPECT_EQ(settings->reward.type, AdNetworkSettings{}.reward.type);
    EXPECT_EQ(settings->seed, 9u);
    EXPECT_FLOAT_EQ(settings->loadDelaySeconds, AdNetworkSettings{}.loadDelaySeconds);
}

TEST(AdNetworkSettings, WrongSettingsAreRefusedNamingTheFileThePlaceAndTheProblem)
{
    const BadSettings cases[] = {
        {"{" + Units + ",\n \"fillRate\": }", "Ads.json:3: bad JSON", ""},
        {"[1, 2]", "Ads.json: ", "an object"},
        {R"({"fillRate": 1})", "/units", "ad units of each platform"},
        {R"({"units": {"android": {"interstitial": "a-i", "rewarded": "a-r"}}})", "/units/ios",
         "platform's ad units"},
        {R"({"units": {"android": {"interstitial": "a-i", "rewarded": 7}, "ios": {}}})",
         "/units/android/rewarded", "not empty"},
        {R"({"units": {"android": {"interstitial": "x", "rewarded": "a-r"},
                       "ios": {"interstitial": "x", "rewarded": "i-r"}}})",
         "/units", "given twice"},
        {"{" + Units + R"(, "fillRate": "high"})", "/fillRate", "number from 0 to 1, found string"},
        {"{" + Units + R"(, "showFailureRate": 1.5})", "/showFailureRate", "number from 0 to 1, found 1.5"},
        {"{" + Units + R"(, "loadDelaySeconds": -1})", "/loadDelaySeconds", "from 0 to 30"},
        {"{" + Units + R"(, "interstitialSeconds": 0})", "/interstitialSeconds", "from 0.5 to 120"},
        {"{" + Units + R"(, "closeWhenFinished": 1})", "/closeWhenFinished", "true or false"},
        {"{" + Units + R"(, "reward": {"amount": 0}})", "/reward/amount", "from 1 to 1000000"},
        {"{" + Units + R"(, "seed": -3})", "/seed", "whole number"},
        {"{" + Units + R"(, "fillrate": 1})", "/fillrate", "unknown setting \"fillrate\""},
        // Refused by the reader every file goes through, as a level would be.
        {"{" + Units + R"(, "fillRate": 1e999})", "/fillRate", "the number 1e999 is outside the range"},
        {"{" + Units + R"(, "fillRate": 0.5, "fillRate": 1})", "/fillRate", "appears twice"},
        {"{" + Units + "}" + std::string(1, '\0') + "garbage", "Ads.json:2: ", "NUL byte"},
    };
    for (const BadSettings& bad : cases)
    {
        const std::string error = ParseError(bad.text);
        // Searching backwards from position 0 can match only at the start, so the error has to
        // begin with the file name.
        EXPECT_EQ(error.rfind("Ads.json", 0), 0u) << error;
        EXPECT_NE(error.find(bad.where), std::string::npos) << error;
        EXPECT_NE(error.find(bad.what), std::string::npos) << error;
    }
}

TEST(AdNetworkSettings, FilesThatCannotBeReadAreNamedWithTheReason)
{
    const test::TemporaryDirectory folder("ad-settings");
    // A folder with the settings file's name: the path exists but cannot be read as a file, which
    // must give another reason than a missing one.
    std::filesystem::create_directory(folder / "AdNetwork.json");
    std::string error;
    EXPECT_FALSE(AdNetworkSettings::Load(folder / "missing.json", error));
    EXPECT_EQ(error, folder / "missing.json" + ": cannot read the file: it does not exist");
    EXPECT_FALSE(AdNetworkSettings::Load(folder / "AdNetwork.json", error));
    EXPECT_EQ(error, folder / "AdNetwork.json" + ": cannot read the file: it is a folder");
}

TEST(AdNetworkSettings, GameRunsOnWithNoAdsReadyWhenTheSettingsCannotBeUsed)
{
    const test::TemporaryDirectory folder("ad-settings");
    // Well-formed JSON with unusable units. The temporary stream closes at the end of this
    // statement, so the text is on disk before the network reads it.
    std::ofstream(folder / "AdNetwork.json") << R"({"units": {"android": {"interstitial": 3}}})";
    for (const std::string& file : {folder / "missing.json", folder / "AdNetwork.json"})
    {
        // Made anew for each file and before the scene, so the counts below cover one attachment
        // and its frames.
        LogCapture log;
        Scene scene;
        LocalAdNetwork& network = LocalAdNetwork::Attach(scene, file);
        MediationManager& manager = scene.CreateObject("Ads").AddComponent<MediationManager>();
        // 120 frames are two seconds of game clock. The counts of exactly 1 below therefore also
        // show that the messages are not repeated frame after frame.
        for (int frame = 0; frame < 120; ++frame)
        {
            scene.Tick(1.0f / 60.0f);
        }

        // An ASSERT, because the checks after it search the log for this text.
        ASSERT_FALSE(network.SettingsError().empty());
        EXPECT_EQ(network.SettingsError().rfind(file, 0), 0u) << network.SettingsError();
        EXPECT_EQ(log.Count(network.SettingsError() + "; the local ad network serves no ads"), 1);
        EXPECT_EQ(
            log.Count("Rewarded ad failed to load an ad with error : the local ad network has no usable "
                      "settings (" +
                      network.SettingsError() + ")"),
            1);
        EXPECT_FALSE(manager.interstitialAd || manager.rewardedAd);
        bool respawned = false;
        manager.ShowRewarded([&respawned] { respawned = true; });
        manager.ShowInterstitial(false);
        // One more frame after the two requests, so that an ad or a reward that came a tick later
        // would still be caught.
        scene.Tick(1.0f / 60.0f);
        EXPECT_FALSE(respawned);
        EXPECT_FALSE(network.IsShowingAd());
    }
}
