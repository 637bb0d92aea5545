/*
 * Turns the ad network's JSON settings into a checked settings value and tells which kind of ad a
 * unit id serves. Parse and Load differ only in where the text comes from: both pass the root to
 * ReadSettings, which checks the keys, then the units, then the behaviour. Each reader returns
 * nothing on success, or the first problem with its JSON path. Readers write into the result as
 * they go, so it may be half filled when a problem comes back; Parse and Load then drop it.
 */
#include "Engine/Ads/AdNetworkSettings.h"

#include "Engine/Core/JsonReader.h"
#include "Engine/Core/TextFile.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace hh
{
namespace
{

using Json = nlohmann::json;

using Problem = JsonProblem;
using Check = std::optional<Problem>;

// Catches a misspelt optional key, which would otherwise leave its default in force without a
// word. Only the first unknown key is reported: "web" under "/units" gives the path "/units/web".
Check UnknownKey(const Json& object, const std::string& path, std::initializer_list<std::string_view> known)
{
    for (const auto& item : object.items())
    {
        bool isKnown = false;
        for (std::string_view key : known)
        {
            isKnown = isKnown || item.key() == key;
        }
        if (!isKnown)
        {
            std::string list;
            for (std::string_view key : known)
            {
                list += (list.empty() ? "" : ", ") + std::string(key);
            }
            return Problem{path + "/" + item.key(),
                           "unknown setting \"" + item.key() + "\" (known: " + list + ")"};
        }
    }
    return std::nullopt;
}

// An absent key is no problem and leaves the default in out. Both ends of the range are allowed.
Check ReadNumber(const Json& root, const char* key, float minimum, float maximum, float& out)
{
    const auto found = root.find(key);
    if (found == root.end())
    {
        return std::nullopt;
    }
    // Anything but a number becomes NaN, which fails both comparisons, so the negated test below
    // refuses it too. Rewritten as "below minimum or above maximum", the test would let NaN
    // through.
    const double value = found->is_number() ? found->get<double>() : std::nan("");
    if (!(value >= minimum && value <= maximum))
    {
        std::ostringstream message;
        // A fillRate of 2 reads "expected a number from 0 to 1, found 2"; for a value of another
        // type its type name is shown instead.
        message << "expected a number from " << minimum << " to " << maximum << ", found "
                << (found->is_number() ? found->dump() : std::string(found->type_name()));
        return Problem{std::string("/") + key, message.str()};
    }
    out = static_cast<float>(value);
    return std::nullopt;
}

// Unlike the numbers, an id has no default, so a missing key is a problem as well.
Check ReadUnitId(const Json& units, const std::string& path, const char* key, std::string& out)
{
    const auto found = units.find(key);
    if (found == units.end() || !found->is_string() || found->get<std::string>().empty())
    {
        return Problem{path + "/" + key, "expected the ad unit id as a text that is not empty"};
    }
    out = found->get<std::string>();
    return std::nullopt;
}

Check ReadPlatformUnits(const Json& units, AdPlatform platform, AdUnitIds& out)
{
    const std::string path = "/units/" + std::string(ToString(platform));
    const auto found = units.find(ToString(platform));
    if (found == units.end() || !found->is_object())
    {
        return Problem{path, "expected the platform's ad units: {\"interstitial\": id, \"rewarded\": id}"};
    }
    // Checked before the ids are read, so a misspelt "rewarded" is reported as unknown rather than
    // as missing.
    if (Check problem = UnknownKey(*found, path, {"interstitial", "rewarded"}))
    {
        return problem;
    }
    if (Check problem = ReadUnitId(*found, path, "interstitial", out.interstitial))
    {
        return problem;
    }
    return ReadUnitId(*found, path, "rewarded", out.rewarded);
}

// Both platforms must be given, whichever one the build serves ads for.
Check ReadUnits(const Json& root, AdNetworkSettings& out)
{
    const auto units = root.find("units");
    if (units == root.end() || !units->is_object())
    {
        return Problem{"/units", "expected the ad units of each platform: {\"android\": {…}, \"ios\": {…}}"};
    }
    if (Check problem = UnknownKey(*units, "/units", {"android", "ios"}))
    {
        return problem;
    }
    if (Check problem = ReadPlatformUnits(*units, AdPlatform::Android, out.android))
    {
        return problem;
    }
    if (Check problem = ReadPlatformUnits(*units, AdPlatform::iOS, out.ios))
    {
        return problem;
    }
    // A unit id serves one kind on one platform; given twice, a load could not tell which one is meant.
    const std::set<std::string> distinct{out.android.interstitial, out.android.rewarded, out.ios.interstitial,
                                         out.ios.rewarded};
    // The set drops repeats: four ids with one given twice leave three entries.
    if (distinct.size() != 4)
    {
        return Problem{"/units", "every ad unit id must be different; one is given twice"};
    }
    return std::nullopt;
}

// The two keys are optional one by one: {"amount": 5} changes the amount and keeps the default
// type.
Check ReadReward(const Json& root, AdReward& out)
{
    const auto reward = root.find("reward");
    if (reward == root.end())
    {
        return std::nullopt;
    }
    if (!reward->is_object())
    {
        return Problem{"/reward", "expected the reward as {\"type\": text, \"amount\": whole number}"};
    }
    if (Check problem = UnknownKey(*reward, "/reward", {"type", "amount"}))
    {
        return problem;
    }
    if (const auto type = reward->find("type"); type != reward->end())
    {
        if (!type->is_string() || type->get<std::string>().empty())
        {
            return Problem{"/reward/type", "expected the reward's type as a text that is not empty"};
        }
        out.type = type->get<std::string>();
    }
    if (const auto amount = reward->find("amount"); amount != reward->end())
    {
        // The integer test comes first, so the value is converted only when it is whole; 1.5 is
        // refused, and so is 1.0, which JSON parsing keeps as a floating-point number.
        if (!amount->is_number_integer() || amount->get<long long>() < 1 ||
            amount->get<long long>() > 1000000)
        {
            return Problem{"/reward/amount", "expected a whole number from 1 to 1000000"};
        }
        // The range was checked in the wider type, so narrowing to int cannot change the value.
        out.amount = static_cast<int>(amount->get<long long>());
    }
    return std::nullopt;
}

Check ReadBehaviour(const Json& root, AdNetworkSettings& out)
{
    // All six are read while the array is built, so a bad fillRate does not stop a good
    // loadDelaySeconds from being stored. The loop below then reports the first problem in this
    // order.
    const Check checks[] = {
        ReadNumber(root, "fillRate", 0.0f, 1.0f, out.fillRate),
        ReadNumber(root, "loadDelaySeconds", 0.0f, 30.0f, out.loadDelaySeconds),
        ReadNumber(root, "loadFailureRate", 0.0f, 1.0f, out.loadFailureRate),
        ReadNumber(root, "showFailureRate", 0.0f, 1.0f, out.showFailureRate),
        ReadNumber(root, "interstitialSeconds", 0.5f, 120.0f, out.interstitialSeconds),
        ReadNumber(root, "rewardedSeconds", 0.5f, 120.0f, out.rewardedSeconds),
    };
    for (const Check& check : checks)
    {
        if (check)
        {
            return check;
        }
    }
    if (const auto close = root.find("closeWhenFinished"); close != root.end())
    {
        if (!close->is_boolean())
        {
            return Problem{"/closeWhenFinished", "expected true or false"};
        }
        out.closeWhenFinished = close->get<bool>();
    }
    if (const auto seed = root.find("seed"); seed != root.end())
    {
        // The parser keeps whole numbers from 0 up as unsigned, so -1 and 1.5 both fail here.
        if (!seed->is_number_unsigned())
        {
            return Problem{"/seed", "expected a whole number, 0 or more"};
        }
        out.seed = seed->get<std::uint64_t>();
    }
    return ReadReward(root, out.reward);
}

Check ReadSettings(const Json& root, AdNetworkSettings& out)
{
    // Must come first, since the lookups by key below need an object. The problem's path is empty
    // because it concerns the root itself.
    if (!root.is_object())
    {
        return Problem{"", "the ad network's settings are an object with the \"units\" and the behaviour"};
    }
    if (Check problem =
            UnknownKey(root, "",
                       {"units", "fillRate", "loadDelaySeconds", "loadFailureRate", "showFailureRate",
                        "interstitialSeconds", "rewardedSeconds", "closeWhenFinished", "reward", "seed"}))
    {
        return problem;
    }
    if (Check problem = ReadUnits(root, out))
    {
        return problem;
    }
    return ReadBehaviour(root, out);
}

} // namespace

std::string_view ToString(AdKind kind)
{
    return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

// Looks through both platforms' ids, so an iOS unit is known on an Android build too. Parsed
// settings hold four different ids, so at most one of them matches.
std::optional<AdKind> AdNetworkSettings::KindOfUnit(std::string_view unitId) const
{
    if (unitId == android.interstitial || unitId == ios.interstitial)
    {
        return AdKind::Interstitial;
    }
    if (unitId == android.rewarded || unitId == ios.rewarded)
    {
        return AdKind::Rewarded;
    }
    return std::nullopt;
}

std::optional<AdNetworkSettings> AdNetworkSettings::Parse(std::string_view text, const std::string& file,
                                                          std::string& error)
{
    AdNetworkSettings settings;
    // The error is assigned on every call, so text left from an earlier one is gone after a
    // success; an empty error is what marks success.
    error = JsonReader::ParseChecked(text, file,
                                     [&settings](const Json& root) { return ReadSettings(root, settings); });
    if (!error.empty())
    {
        return std::nullopt;
    }
    return settings;
}

std::optional<AdNetworkSettings> AdNetworkSettings::Load(const std::string& file, std::string& error)
{
    AdNetworkSettings settings;
    // Runs the same checks as Parse, so a file and a text with the same content are judged alike.
    error = JsonReader::ReadChecked(file, TextFile::Limit::Settings,
                                    [&settings](const Json& root) { return ReadSettings(root, settings); });
    if (!error.empty())
    {
        return std::nullopt;
    }
    return settings;
}

} // namespace hh
