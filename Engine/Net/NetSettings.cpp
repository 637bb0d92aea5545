/*
 * Reads the client's network settings from a JSON file and checks them. Load starts from default
 * settings and hands the parsed root to ReadSettings, where each reader changes its own field and
 * leaves it alone if the key is missing. The first problem found fails the whole load, so a caller
 * gets either complete settings or an error text. SetServerAddress splits HOST:PORT for the file
 * and for other callers, so both follow the same rules.
 */
#include "Engine/Net/NetSettings.h"

#include "Engine/Core/JsonReader.h"
#include "Engine/Core/JsonSyntax.h"
#include "Engine/Core/TextFile.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

namespace hh
{
namespace
{

using Json = nlohmann::json;
using Problem = std::optional<JsonProblem>;

Problem ReadText(const Json& json, const char* key, std::string& out)
{
    const auto found = json.find(key);
    if (found == json.end())
    {
        return std::nullopt;
    }
    // The type is tested first because get throws on a value that is not a string. The size is
    // counted in bytes, so a letter outside ASCII uses up more than one.
    if (!found->is_string() || found->get<std::string>().empty() || found->get<std::string>().size() > 64)
    {
        return JsonProblem{std::string("/") + key, "must be a text of 1 to 64 characters"};
    }
    out = found->get<std::string>();
    return std::nullopt;
}

// T must be able to hold everything from low to high, since the value is cast after the range
// check. A number written as 5.0 is a float to the parser and is refused.
template <class T>
Problem ReadNumber(const Json& json, const char* key, long long low, long long high, T& out)
{
    const auto found = json.find(key);
    if (found == json.end())
    {
        return std::nullopt;
    }
    // An unsigned number past the signed range reads as negative, and so is refused too.
    if (!found->is_number_integer() || found->get<long long>() < low || found->get<long long>() > high)
    {
        return JsonProblem{std::string("/") + key, "must be a whole number from " + std::to_string(low) +
                                                       " to " + std::to_string(high)};
    }
    out = static_cast<T>(found->get<long long>());
    return std::nullopt;
}

// Refuses keys it does not know, so a misspelt one is reported instead of silently leaving the
// default in place. A new setting has to be listed here as well as read in ReadSettings.
Problem UnknownKey(const Json& json)
{
    static const char* const known[] = {"server",           "appId",     "region",
                                        "connectTimeoutMs", "timeoutMs", "sendRate"};
    for (const auto& item : json.items())
    {
        const std::string& key = item.key();
        if (std::none_of(std::begin(known), std::end(known),
                         [&key](const char* name) { return key == name; }))
        {
            // This key comes from the file and may contain a slash or tilde, which have a meaning
            // of their own in a JSON pointer.
            return JsonProblem{JsonSyntax::PointerSegment(key), "unknown key \"" + key + "\""};
        }
    }
    return std::nullopt;
}

Problem ReadServer(const Json& json, NetSettings& settings)
{
    std::string server;
    if (Problem problem = ReadText(json, "server", server))
    {
        return problem;
    }
    std::string fault;
    // ReadText refuses an empty text, so an empty string here can only mean that the key is
    // missing.
    if (!server.empty() && !settings.SetServerAddress(server, fault))
    {
        return JsonProblem{"/server", fault};
    }
    return std::nullopt;
}

Problem ReadSettings(const Json& json, NetSettings& settings)
{
    if (!json.is_object())
    {
        return JsonProblem{"", "not a JSON object"};
    }
    // All the readers run, in this order, before the loop looks at the first result. Later fields
    // may thus be set although an earlier one failed, which does not matter because Load drops the
    // settings on an error. The order decides which problem is reported: an unknown key comes
    // before a bad sendRate.
    for (const Problem& problem :
         {UnknownKey(json), ReadServer(json, settings), ReadText(json, "appId", settings.appId),
          ReadText(json, "region", settings.region),
          ReadNumber(json, "connectTimeoutMs", 100, 60000, settings.connectTimeoutMs),
          ReadNumber(json, "timeoutMs", 500, 120000, settings.timeoutMs),
          ReadNumber(json, "sendRate", 1, 60, settings.sendRate)})
    {
        if (problem)
        {
            return problem;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<NetSettings> NetSettings::Load(const std::string& path, std::string& error)
{
    NetSettings settings;
    error = JsonReader::ReadChecked(path, TextFile::Limit::Settings,
                                    [&settings](const Json& root) { return ReadSettings(root, settings); });
    if (!error.empty())
    {
        return std::nullopt;
    }
    return settings;
}

// Host and port are assigned only after both parts have passed, so a failed call leaves the
// earlier address in place.
bool NetSettings::SetServerAddress(std::string_view address, std::string& error)
{
    // Splits at the last colon, so a host may contain colons itself: "a:b:7000" gives "a:b" and
    // 7000. A colon at the very start would leave the host empty.
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
    {
        error = "server address '" + std::string(address) + "' is not HOST:PORT";
        return false;
    }
    const std::string_view portText = address.substr(colon + 1);
    unsigned value = 0;
    const auto [end, fault] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // Parsing stops quietly at the first character that is not a digit, so "70x" gives 70 and only
    // the end position reveals the rest. An empty port fails to parse, and 70000 parses but is
    // over the range.
    if (fault != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535)
    {
        error = "server address '" + std::string(address) + "' has no port from 1 to 65535";
        return false;
    }
    host = std::string(address.substr(0, colon));
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace hh
