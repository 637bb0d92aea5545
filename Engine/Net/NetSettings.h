#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hh
{

/// The room client's stored settings: where the server is and who we are to it. Shipped as
/// Assets/Net/NetSettings.json; `--server HOST:PORT` on the command line overrides the address.
struct NetSettings
{
    /// Empty: no server is set (a page opened without one), and nothing is connected to.
    std::string host = "127.0.0.1";
    uint16_t port = 5055;
    std::string appId = "handhold";
    /// The region asked for; the server in use reports its own.
    std::string region = "eu";
    /// How long a connection attempt may take, in milliseconds (100 to 60000).
    uint32_t connectTimeoutMs = 5000;
    /// How long an established connection may stay silent before it counts as lost, in ms (500 to 120000).
    uint32_t timeoutMs = 10000;
    /// Stream records per second for each owned object (1 to 60).
    int sendRate = 20;

    /// Reads a settings file; on a fault, nothing and `error` naming the file, the key and what is wrong.
    static std::optional<NetSettings> Load(const std::string& path, std::string& error);
    /// Takes "HOST:PORT" (a name or an IPv4 address, a port from 1 to 65535); false and `error` otherwise.
    bool SetServerAddress(std::string_view address, std::string& error);
    bool HasServer() const { return !host.empty(); }
};

} // namespace hh
