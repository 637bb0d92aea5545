#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// What the game was asked for on its command line (no command word):
/// `handhold [--headless] [--touch] [--level FILE] [--server HOST:PORT] [--screenshot FILE --frames N --input
/// SCRIPT]`.
struct GameOptions
{
    /// Run the demo route without a window even where a display exists.
    bool headless = false;
    /// Show the on-screen touch controls and let the mouse act as one finger.
    bool touch = false;
    std::string level;
    /// Input script for a scripted run (screenshots, the demo route); empty: the demo route.
    std::string input;
    /// PNG file that receives the last frame of a scripted windowed run.
    std::string screenshot;
    /// Frames of a scripted run; 0: as long as its script lasts.
    int frames = 0;
    /// The room server to play online with ("HOST:PORT"); empty: the one of the stored settings.
    std::string server;

    /// Reads the options; on a problem answers nothing and says what is wrong in error.
    static std::optional<GameOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* Usage();
};

} // namespace hh
