#include "Apps/handhold/GameOptions.h"

#include <charconv>

namespace hh
{
namespace
{

/// Ten million frames are two days of play at 60 frames a second: more is a typo.
constexpr int MaxFrames = 10'000'000;

std::optional<int> ParseFrameCount(const std::string& text)
{
    int frames = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (failure != std::errc{} || end != text.data() + text.size() || frames <= 0 || frames > MaxFrames)
    {
        return std::nullopt;
    }
    return frames;
}

} // namespace

std::optional<GameOptions> GameOptions::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    GameOptions options;
    for (size_t index = 0; index < arguments.size(); ++index)
    {
        const std::string& option = arguments[index];
        if (option == "--headless" || option == "--touch")
        {
            (option == "--headless" ? options.headless : options.touch) = true;
            continue;
        }
        if (option != "--level" && option != "--input" && option != "--screenshot" && option != "--frames" &&
            option != "--server")
        {
            error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
        if (index + 1 >= arguments.size())
        {
            error = option + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[++index];
        if (option == "--frames")
        {
            const std::optional<int> frames = ParseFrameCount(value);
            if (!frames)
            {
                error = "--frames takes a whole number from 1 to " + std::to_string(MaxFrames) + ", not \"" +
                        value + "\"";
                return std::nullopt;
            }
            options.frames = *frames;
        }
        else
        {
            (option == "--level"    ? options.level
             : option == "--input"  ? options.input
             : option == "--server" ? options.server
                                    : options.screenshot) = value;
        }
    }
    return options;
}

const char* GameOptions::Usage()
{
    return "usage: handhold [--headless] [--touch] [--level FILE] [--server HOST:PORT] [--screenshot FILE "
           "--frames N "
           "--input "
           "SCRIPT]\n"
           "  with a display: plays the level (the park by default) in a window;\n"
           "  --screenshot renders a scripted run (the demo route unless --input is given) and saves its "
           "last\n"
           "  frame as a PNG; without a display, or with --headless, runs the demo route and prints its "
           "summary;\n"
           "  --touch shows the on-screen touch controls and lets the mouse act as one finger (a touch "
           "screen "
           "shows them by itself);\n"
           "  --server names the room server of online games in place of Assets/Net/NetSettings.json's.\n";
}

} // namespace hh
