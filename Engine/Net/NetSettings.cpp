/*
 * Turns the stored JSON settings, or a server address given as text, into checked values. Load
 * starts from the struct's defaults, rejects unknown keys, then lets each reader replace one
 * value. The readers return true for a missing key, so a file needs to name just what it changes.
 * Faults travel back as text, and Load puts the file path in front.
 */
#include "Engine/Net/NetSettings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

namespace hh
{
namespace
{

using Json = nlohmann::json;

// The type is tested first, because get<std::string> throws on a value that is not a string.
bool ReadText(const Json& json, const char* key, std::string& out, std::string& error)
{
    if (!json.contains(key))
    {
        return true;
    }
    const Json& value = json.at(key);
    if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>().size() > 64)
    {
        error = std::string("\"") + key + "\" must be a text of 1 to 64 characters";
        return false;
    }
    out = value.get<std::string>();
    return true;
}

// A missing key leaves the default in `out`. A number written as 20.0 is refused, since the JSON
// library stores it as floating point.
template <class T>
bool ReadNumber(const Json& json, const char* key, long low, long high, T& out, std::string& error)
{
    if (!json.contains(key))
    {
        return true;
    }
    const Json& value = json.at(key);
    if (!value.is_number_integer() || value.get<long>() < low || value.get<long>() > high)
    {
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = static_cast<T>(value.get<long>());
    return true;
}

// Without this check a misspelt key such as "sendrate" would silently leave the default in force.
bool ReadKnownKeys(const Json& json, std::string& error)
{
    static const char* const known[] = {"server",           "appId",     "region",
                                        "connectTimeoutMs", "timeoutMs", "sendRate"};
    for (const auto& [key, value] : json.items())
    {
        bool found = false;
        for (const char* name : known)
        {
            found = found || key == name;
        }
        if (!found)
        {
            error = "unknown key \"" + key + "\"";
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<NetSettings> NetSettings::Load(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = path + ": cannot open the file";
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches.
    const Json json = Json::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        error = path + ": not a JSON object";
        return std::nullopt;
    }
    NetSettings settings;
    std::string server;
    std::string fault;
    // The chain stops at the first fault, so `fault` describes that one. ReadText refuses an empty
    // text, so an empty `server` means the key was absent and the default address stays.
    const bool ok = ReadKnownKeys(json, fault) && ReadText(json, "server", server, fault) &&
                    ReadText(json, "appId", settings.appId, fault) &&
                    ReadText(json, "region", settings.region, fault) &&
                    ReadNumber(json, "connectTimeoutMs", 100, 60000, settings.connectTimeoutMs, fault) &&
                    ReadNumber(json, "timeoutMs", 500, 120000, settings.timeoutMs, fault) &&
                    ReadNumber(json, "sendRate", 1, 60, settings.sendRate, fault) &&
                    (server.empty() || settings.SetServerAddress(server, fault));
    if (!ok)
    {
        error = path + ": " + fault;
        return std::nullopt;
    }
    return settings;
}

bool NetSettings::SetServerAddress(std::string_view address, std::string& error)
{
    const size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
    {
        error = "server address '" + std::string(address) + "' is not HOST:PORT";
        return false;
    }
    const std::string_view portText = address.substr(colon + 1);
    unsigned value = 0;
    // from_chars stops at the first character that is not a digit: "5055x" leaves `end` before the
    // x and is refused, and 70000 fails the range test. The host and port are written after these
    // checks, so a bad address changes neither.
    const auto [end, fault] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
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
