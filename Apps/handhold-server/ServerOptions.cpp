/*
 * Turns the command line into a ServerOptions value, or into an error text that names the bad flag
 * and what it expected. Parse walks the arguments as flag and value pairs, looks each flag up in
 * one static table and runs the setter stored there, which checks the text and writes the field.
 * The phrase stored beside the setter completes both the "needs" and the "expected" message. Rules
 * that involve several flags are checked once the walk is over. The usage text is a separate
 * literal, so a flag or default that changes has to be changed there too.
 */
#include "Apps/handhold-server/ServerOptions.h"

#include "Engine/Net/RedisClient.h"

#include <charconv>
#include <functional>
#include <map>

namespace hh
{
namespace
{

// The bounds are inclusive, and out is written only on success, so a caller's value survives a
// refused text. from_chars ignores the locale and skips no leading spaces.
bool ParseNumber(const std::string& text, double low, double high, double& out)
{
    double value = 0.0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requiring the parse to end at the last character refuses trailing text: "50ms" reads as 50
    // but stops at the "m".
    if (fault != std::errc{} || end != text.data() + text.size() || value < low || value > high)
    {
        return false;
    }
    out = value;
    return true;
}

bool IsName(const std::string& text)
{
    if (text.empty() || text.size() > 64)
    {
        return false;
    }
    for (const char c : text)
    {
        // A space (0x20) is refused along with control characters. Bytes from 0x80 up fail whether
        // char is signed (they are negative, so below 0x21) or unsigned (they are above 0x7F).
        if (c < 0x21 || c >= 0x7F)
        {
            return false;
        }
    }
    return true;
}

/// "scheme://host[:port]" as a browser writes a page's Origin header.
bool IsOrigin(const std::string& text)
{
    const size_t separator = text.find("://");
    if (separator == std::string::npos || separator == 0 || separator + 3 >= text.size() || text.size() > 200)
    {
        return false;
    }
    for (const char c : text)
    {
        if (c < 0x21 || c >= 0x7F || c == ',')
        {
            return false;
        }
    }
    return text.find('/', separator + 3) == std::string::npos;
}

// Keeps empty items and trims nothing, leaving the judgement to the callers: "A,,B" gives "A", ""
// and "B", and "A, B" gives " B", which the name and origin checks both refuse.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // The comparison includes size() so that a trailing comma yields a last empty item: for "A,"
    // start becomes 2, equal to the size, and "" is added. An empty text likewise gives one empty
    // item, not an empty list. Without a comma left, start moves to size() + 1 and the loop ends.
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

using Setter = std::function<bool(ServerOptions&, const std::string&)>;

// Builds a setter for one numeric field. The member pointer and bounds are captured by value
// because the setter lives on in the table after this call returns.
template <class T> Setter Number(T ServerOptions::*field, double low, double high)
{
    return [field, low, high](ServerOptions& options, const std::string& text)
    {
        double value = 0.0;
        if (!ParseNumber(text, low, high, value))
        {
            return false;
        }
        // The range was checked on the double, so the bounds given in the table must fit T. For an
        // integer field the cast drops a fraction: "80.9" is stored as 80.
        options.*field = static_cast<T>(value);
        return true;
    };
}

Setter Name(std::string ServerOptions::*field)
{
    return [field](ServerOptions& options, const std::string& text)
    {
        // Storing before checking is harmless here, since Parse drops the whole options object
        // when a setter returns false. The list setters below rely on the same rule.
        options.*field = text;
        return IsName(text);
    };
}

// The map is built on the first call and the same object is returned afterwards, which lets Parse
// compare an iterator from one call with end() from another.
const std::map<std::string, std::pair<Setter, std::string>>& Flags()
{
    static const std::map<std::string, std::pair<Setter, std::string>> flags{
        {"--port", {Number(&ServerOptions::port, 0, 65535), "a port from 0 to 65535"}},
        {"--bind", {Name(&ServerOptions::bindAddress), "an IPv4 address"}},
        {"--region", {Name(&ServerOptions::region), "a name of 1 to 64 printable characters"}},
        {"--app-id", {Name(&ServerOptions::appId), "a name of 1 to 64 printable characters"}},
        {"--game-version", {Name(&ServerOptions::gameVersion), "a name of 1 to 64 printable characters"}},
        {"--templates",
         {[](ServerOptions& options, const std::string& text)
          {
              // Replaces the list instead of adding to it, so a repeated flag keeps only its last
              // value.
              options.templates = SplitList(text);
              for (const std::string& name : options.templates)
              {
                  if (!IsName(name))
                  {
                      return false;
                  }
              }
              return true;
          },
          "a comma-separated list of template names"}},
        {"--max-peers", {Number(&ServerOptions::maxPeers, 1, 4095), "a number from 1 to 4095"}},
        {"--max-per-address",
         {Number(&ServerOptions::maxPeersPerAddress, 1, 4095), "a number from 1 to 4095"}},
        {"--receive-buffer",
         {Number(&ServerOptions::receiveBufferBytes, 16384, 1 << 30), "bytes from 16384 to 1073741824"}},
        {"--log-burst", {Number(&ServerOptions::logBurst, 1, 100000), "a number from 1 to 100000"}},
        {"--log-rate",
         {Number(&ServerOptions::logLinesPerSecond, 0.001, 100000), "lines a second from 0.001 to 100000"}},
        {"--peer-timeout-ms",
         {Number(&ServerOptions::peerTimeoutMs, 200, 120000), "a number from 200 to 120000"}},
        {"--hello-timeout-ms",
         {Number(&ServerOptions::helloTimeoutMs, 100, 60000), "a number from 100 to 60000"}},
        {"--stats-seconds", {Number(&ServerOptions::statsSeconds, 0, 86400), "seconds from 0 to 86400"}},
        {"--rate", {Number(&ServerOptions::messagesPerSecond, 1, 100000), "a number from 1 to 100000"}},
        {"--burst", {Number(&ServerOptions::messageBurst, 1, 100000), "a number from 1 to 100000"}},
        {"--tick-hz",
         {[](ServerOptions& options, const std::string& text)
          {
              double value = 0.0;
              // The accepted values are 0 or 1 to 1000, which a single range cannot express: 0.5
              // passes the range check and is refused by the second condition.
              if (!ParseNumber(text, 0, 1000, value) || (value > 0 && value < 1))
              {
                  return false;
              }
              options.tickHz = value;
              return true;
          },
          "0 (each record at once) or ticks a second from 1 to 1000"}},
        {"--max-objects", {Number(&ServerOptions::maxObjectsPerPlayer, 1, 1000), "a number from 1 to 1000"}},
        {"--levels",
         {[](ServerOptions& options, const std::string& text)
          {
              // Only an empty text is refused; whether the folder exists is not looked at here.
              options.levelsFolder = text;
              return !text.empty();
          },
          "the folder of the level files records may name"}},
        {"--verify-queue", {Number(&ServerOptions::verifyQueue, 1, 10000), "a number from 1 to 10000"}},
        {"--record-rate",
         {Number(&ServerOptions::recordsPerSecond, 0.001, 1000), "records a second from 0.001 to 1000"}},
        {"--record-burst", {Number(&ServerOptions::recordBurst, 1, 1000), "a number from 1 to 1000"}},
        {"--longest-run", {Number(&ServerOptions::longestRunSeconds, 1, 86400), "seconds from 1 to 86400"}},
        {"--redis",
         {[](ServerOptions& options, const std::string& text)
          {
              std::string error;
              // The error text from ParseAddress is dropped, because Parse reports a refused value
              // with the phrase from the table.
              return RedisClient::ParseAddress(text, options.redisHost, options.redisPort, error);
          },
          "HOST:PORT of a Redis server, port 1 to 65535"}},
        {"--board-size", {Number(&ServerOptions::boardSize, 10, 1000000), "a number from 10 to 1000000"}},
        {"--ws-port",
         {[](ServerOptions& options, const std::string& text)
          {
              double value = 0.0;
              if (!ParseNumber(text, 0, 65535, value))
              {
                  return false;
              }
              options.webSocketPort = static_cast<uint16_t>(value);
              return true;
          },
          "a port from 0 to 65535"}},
        {"--advertise", {Name(&ServerOptions::advertiseHost), "a host name or address"}},
        {"--ws-origins",
         {[](ServerOptions& options, const std::string& text)
          {
              options.webSocketOrigins = SplitList(text);
              for (const std::string& origin : options.webSocketOrigins)
              {
                  if (!IsOrigin(origin))
                  {
                      return false;
                  }
              }
              return true;
          },
          "a comma-separated list of origins such as https://play.example.com"}},
    };
    return flags;
}

} // namespace

// Stops at the first problem. A flag given twice runs its setter twice, so the later value stands.
std::optional<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& arguments,
                                                  std::string& error)
{
    ServerOptions options;
    for (size_t index = 0; index < arguments.size(); ++index)
    {
        const std::string& flag = arguments[index];
        if (flag == "--help" || flag == "-h")
        {
            // An empty error is how the caller tells a request for help from a failure, as both
            // return nullopt.
            error.clear();
            return std::nullopt;
        }
        const auto found = Flags().find(flag);
        if (found == Flags().end())
        {
            error = "unknown argument '" + flag + "'";
            return std::nullopt;
        }
        if (index + 1 >= arguments.size())
        {
            error = flag + " needs " + found->second.second;
            return std::nullopt;
        }
        // Advancing index here makes the loop step over the value. Whatever follows a flag is
        // taken as its value, even if it looks like a flag: "--region --help" sets the region to
        // "--help".
        const std::string& value = arguments[++index];
        if (!found->second.first(options, value))
        {
            error = flag + " '" + value + "': expected " + found->second.second;
            return std::nullopt;
        }
    }
    if (!options.redisHost.empty() && options.advertiseHost.empty() && options.bindAddress == "0.0.0.0")
    {
        error =
            "--redis needs --advertise HOST (the address other nodes send players to) when bound to 0.0.0.0";
        return std::nullopt;
    }
    return options;
}

// The adjacent literals join into one string. The defaults are written out by hand and not read
// from ServerOptions, so both must be kept in step.
std::string ServerOptions::Usage()
{
    return "usage: handhold-server [--port P] [--region NAME] [--bind ADDR] [--app-id ID] [--game-version "
           "V]\n"
           "                       [--templates A,B] [--max-peers N] [--peer-timeout-ms MS] "
           "[--hello-timeout-ms MS]\n"
           "                       [--stats-seconds S] [--rate N] [--burst N] [--max-objects N]\n"
           "                       [--max-per-address N] [--receive-buffer BYTES] [--log-burst N] "
           "[--log-rate N]\n"
           "                       [--tick-hz HZ] [--levels DIR] [--verify-queue N] [--record-rate N]\n"
           "                       [--record-burst N] [--longest-run S] [--board-size N] [--redis "
           "HOST:PORT]\n"
           "                       [--ws-port P] [--ws-origins https://a.example,https://b.example]\n"
           "                       [--advertise HOST]\n"
           "defaults: --port 5055 --region eu --bind 0.0.0.0 --app-id handhold --game-version 0.01b\n"
           "          --templates Player --max-peers 4000 --peer-timeout-ms 10000 --hello-timeout-ms 5000\n"
           "          --stats-seconds 60 --rate 100 --burst 200 --max-objects 16\n"
           "          --max-per-address 64 --receive-buffer 4194304 --log-burst 5 --log-rate 0.2 --tick-hz "
           "20\n"
           "          --levels: the game's levels --verify-queue 16 --record-rate 0.2 --record-burst 3\n"
           "          --longest-run 600 --board-size 1000\n"
           "          no WebSocket port; --ws-origins empty: pages of every origin may connect\n"
           "          no --redis: records and the room directory are this process's own, in memory\n";
}

} // namespace hh
