#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// What the game was asked for on its command line (no command word):
/// `handhold [--headless] [--touch] [--level FILE] [--server HOST:PORT] [--data-dir DIR] [--safe-area
/// X,Y,W,H]
/// [--screenshot FILE --frames N --input SCRIPT]`.
struct GameOptions
{
    /// A part of the screen left free by a notch, in pixels from the lower-left corner.
    struct SafeAreaRect
    {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
    };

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
    /// The game the level's network manager starts at once ("offline", "random" or "creative"); empty: the
    /// menu on the desktop, the park on the page.
    std::string mode;
    /// Folder of the preferences file; empty: the user's data folder.
    std::string dataDir;
    /// The safe area to lay the HUD out in, as a phone with a notch would report it; empty: the window's.
    std::optional<SafeAreaRect> safeArea;
    /// The seed of the player's game (`--seed`, as the game printed it at an earlier launch); none: a new
    /// one each launch.
    std::optional<std::uint64_t> seed;

    /// Reads the options; on a problem answers nothing and says what is wrong in error.
    static std::optional<GameOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* Usage();
};

} // namespace hh
