/*
 * Turns the words of the command line into one GameOptions, read left to right in a single pass.
 * Flags stand alone, and each other option takes the word after it as its value. Numbers go
 * through small parsers that answer nothing unless the whole text is valid, and Parse turns that
 * into a message. The first problem ends the reading, so a caller gets either a complete set of
 * options or an error text, never a half-filled set.
 */
#include "Apps/handhold/GameOptions.h"

#include <array>
#include <charconv>

namespace hh
{
namespace
{

/// Ten million frames are two days of play at 60 frames a second: more is a typo.
constexpr int MaxFrames = 10'000'000;

// The whole text must be the number: "60" gives 60, while "60x" stops the reading at the x, short
// of the end, and is refused. Empty text and numbers too large for an int come back as a failure
// from from_chars; "0", "-5" and "10000001" are read but fall outside the range.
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

/// No screen is wider or taller than this many pixels: a larger safe area is a typo.
constexpr int MaxScreenPixels = 16384;

/// "X,Y,W,H": four whole pixel counts, the corner from 0 and the size from 1 up to MaxScreenPixels.
std::optional<GameOptions::SafeAreaRect> ParseSafeArea(const std::string& text)
{
    std::array<int, 4> numbers{};
    // The cursor moves through the text once: each number starts where the last one ended, after
    // its comma. For "0,40,800,600" it stops at the three commas and then at the end.
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    for (size_t index = 0; index < numbers.size(); ++index)
    {
        if (index > 0)
        {
            // Testing for the end first keeps the cursor from being read past the text, as when
            // "0,40,800" runs out before its fourth number.
            if (cursor == end || *cursor != ',')
            {
                return std::nullopt;
            }
            ++cursor;
        }
        const auto [next, failure] = std::from_chars(cursor, end, numbers[index]);
        // The first two numbers are the corner and may be 0; the last two are the size, and a
        // width or height of 0 would leave no area to lay out in. from_chars accepts a minus sign,
        // so this lower bound is also what refuses "-1".
        const int minimum = index < 2 ? 0 : 1;
        if (failure != std::errc{} || numbers[index] < minimum || numbers[index] > MaxScreenPixels)
        {
            return std::nullopt;
        }
        cursor = next;
    }
    // Text left after the fourth number, such as a fifth value or a unit, refuses the whole area.
    if (cursor != end)
    {
        return std::nullopt;
    }
    return GameOptions::SafeAreaRect{static_cast<float>(numbers[0]), static_cast<float>(numbers[1]),
                                     static_cast<float>(numbers[2]), static_cast<float>(numbers[3])};
}

// Reading into an unsigned type makes from_chars refuse "-1" instead of wrapping it round, and
// 18446744073709551616, one above the largest seed, is reported as out of range. 0 is a valid
// seed, so a bad text is answered with an empty optional and not with a special number.
std::optional<std::uint64_t> ParseSeed(const std::string& text)
{
    std::uint64_t seed = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (fault != std::errc{} || end != text.data() + text.size() || text.empty())
    {
        return std::nullopt;
    }
    return seed;
}

} // namespace

// On failure the text in error is ready to print, and the partly filled options are dropped with
// the local variable. An option given twice keeps its last value: "--frames 5 --frames 9" plays 9
// frames. Options are not checked against each other here; RunGame decides which one wins.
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
        // This list and the branches below must agree. A name added here without a branch of its
        // own would fall through to the last else and be stored as the screenshot file.
        if (option != "--level" && option != "--input" && option != "--screenshot" && option != "--frames" &&
            option != "--server" && option != "--data-dir" && option != "--safe-area" && option != "--mode" &&
            option != "--seed")
        {
            error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
        // Has to come before the increment below, which would otherwise step past the last
        // argument.
        if (index + 1 >= arguments.size())
        {
            error = option + " needs a value";
            return std::nullopt;
        }
        // Moving the index here consumes the value, so the loop does not read it again as an
        // option. Whatever word follows is taken, even one that starts with dashes.
        const std::string& value = arguments[++index];
        if (value.empty() && option != "--data-dir" && option != "--safe-area")
        {
            // Taken silently it would name no file or server; the two excepted say what they take.
            error = option + " needs a value";
            return std::nullopt;
        }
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
        else if (option == "--safe-area")
        {
            // The optional is stored before it is tested; that is harmless, because a failure
            // returns without handing out the options.
            options.safeArea = ParseSafeArea(value);
            if (!options.safeArea)
            {
                // The limit is written out here and in the usage text, so a change to
                // MaxScreenPixels needs both changed too; the --frames message builds its limit
                // from the constant.
                error =
                    "--safe-area takes X,Y,W,H in whole pixels from the lower-left corner (X and Y from 0, W "
                    "and H from 1, each at most 16384), not \"" +
                    value + "\"";
                return std::nullopt;
            }
        }
        else if (option == "--seed")
        {
            options.seed = ParseSeed(value);
            if (!options.seed)
            {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not \"" + value + "\"";
                return std::nullopt;
            }
        }
        else if (option == "--mode")
        {
            // The names are checked here, before a level is loaded, so that a misspelt mode ends
            // the launch with a message. A new mode must be added to this test and to the usage
            // text.
            if (value != "offline" && value != "random" && value != "creative")
            {
                error = "--mode must be offline, random or creative, not \"" + value + "\"";
                return std::nullopt;
            }
            options.mode = value;
        }
        else if (option == "--data-dir")
        {
            if (value.empty())
            {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            options.dataDir = value;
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

// Answers a string literal, which the caller must not free. RunGame prints it below the error when
// Parse fails.
const char* GameOptions::Usage()
{
    return "usage: handhold [--headless] [--touch] [--level FILE] [--server HOST:PORT] [--data-dir DIR]\n"
           "                [--safe-area X,Y,W,H] [--mode offline|random|creative] [--seed N]\n"
           "                [--screenshot FILE] [--frames N] [--input SCRIPT]\n"
           "  with a display it opens on the main menu (Singleplayer plays the level, the park by default);\n"
           "  without one, or with --headless, it runs the demo route and prints its summary.\n"
           "  --headless           runs without a window even where there is a display\n"
           "  --touch              shows the on-screen touch controls and lets the mouse act as one finger\n"
           "                       (a touch screen shows them by itself)\n"
           "  --level FILE         the level to play (Assets/Levels/Park.json)\n"
           "  --server HOST:PORT   the room server of online games in place of "
           "Assets/Net/NetSettings.json's;\n"
           "                       a port from 1 to 65535\n"
           "  --data-dir DIR       keeps the preferences (the tutorial's) in DIR instead of the user's data\n"
           "                       folder\n"
           "  --safe-area X,Y,W,H  lays the HUD out in that part of the window, as on a phone with a notch:\n"
           "                       whole pixels from the lower-left corner, X and Y from 0, W and H from 1,\n"
           "                       each at most 16384\n"
           "  --mode offline|random|creative\n"
           "                       starts that game at once instead of showing the menu\n"
           "  --seed N             plays with the random numbers of an earlier launch, which printed N\n"
           "                       (a whole number from 0 to 18446744073709551615)\n"
           "  --screenshot FILE    renders a scripted run and saves its last frame as a PNG\n"
           "  --input SCRIPT       the script of a scripted run (the demo route unless given)\n"
           "  --frames N           frames of a scripted run, from 1 to 10000000 (as long as its script "
           "lasts\n"
           "                       unless given)\n";
}

} // namespace hh
