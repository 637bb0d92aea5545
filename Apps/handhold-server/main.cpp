/*
 * Runs the room server from the command line until a signal stops it. The exit code is 0 after a
 * normal stop or `--help`, 2 for bad arguments and 1 when the server cannot start.
 */
#include "Apps/handhold-server/RoomServer.h"
#include "Apps/handhold-server/ServerOptions.h"
#include "Engine/Core/Log.h"

#include <csignal>
#include <iostream>

namespace
{

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    // Only sets a flag, since a signal handler may do very little; the loop in main does the
    // stopping.
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = hh::ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options)
    {
        if (error.empty())
        {
            std::cout << hh::ServerOptions::Usage();
            return 0;
        }
        std::cerr << "handhold-server: " << error << "\n" << hh::ServerOptions::Usage();
        return 2;
    }
    hh::RoomServer server(*options);
    if (!server.Start(error))
    {
        std::cerr << "handhold-server: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    while (stopRequested == 0)
    {
        server.Service(20);
    }
    server.Shutdown();
    hh::Log::Info("server: stopped; ", server.StatsLine());
    return 0;
}
