/*
 * Runs the whole game twice in its screenshot mode, for 30 and for 240 frames, and judges it by
 * what it leaves behind: the final position printed to standard output and the PNG picture. The
 * pictures are not compared with stored ones. Three counters look for many colours, the
 * mannequin's hue and text edges, and each count only has to pass a threshold, so small changes in
 * shading do not fail the test.
 */
#include "Apps/handhold/Game.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Render/Palette.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace hh;

namespace
{

/// Runs the game's scripted screenshot mode on the demo route and answers the character's final position.
Vec3 ScreenshotOfTheDemoRoute(const std::string& picture, int frames)
{
    // Capturing has to start before the game runs and be ended before the checks, so that their
    // messages are not swallowed.
    testing::internal::CaptureStdout();
    const int exitCode = RunGame({"--screenshot", picture, "--frames", std::to_string(frames)});
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0) << output;
    Vec3 position;
    const size_t at = output.find("final position: (");
    EXPECT_NE(at, std::string::npos) << output;
    if (at != std::string::npos)
    {
        std::sscanf(output.c_str() + at, "final position: (%f, %f, %f)", &position.x, &position.y,
                    &position.z);
    }
    return position;
}

int CountColours(const Image& image)
{
    std::set<uint32_t> colours;
    // Every fourth pixel of every fourth row, one in sixteen, is enough to tell a shaded scene
    // from a blank one.
    for (int y = 0; y < image.height; y += 4)
    {
        for (int x = 0; x < image.width; x += 4)
        {
            const uint8_t* p = image.At(x, y);
            // Packs the three channels into one number, so that 255, 128, 0 becomes 0xFF8000.
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return static_cast<int>(colours.size());
}

/// Pixels whose hue matches the palette colour whatever the lighting: same share of red, green and blue.
int CountPixelsOfHue(const Image& image, const Rgba& colour)
{
    const float sum = colour.r + colour.g + colour.b;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = image.At(x, y);
            const float total = float(p[0]) + float(p[1]) + float(p[2]);
            // In nearly black pixels a rounding step shifts the shares a lot, and a total of 0
            // could not be divided by.
            if (total < 60.0f)
            {
                continue;
            }
            // Dividing by the total removes the brightness: 200, 100, 100 and 100, 50, 50 both
            // give 0.5, 0.25, 0.25.
            const float dr = float(p[0]) / total - colour.r / sum;
            const float dg = float(p[1]) / total - colour.g / sum;
            const float db = float(p[2]) / total - colour.b / sum;
            count += dr * dr + dg * dg + db * db < 0.03f * 0.03f ? 1 : 0;
        }
    }
    return count;
}

/// Text on a dark panel in the bottom right corner, where the controls help stands: near-white pixels with a
/// dark one beside them (the light floor there has no such edges).
int CountTextPixelsBottomRight(const Image& image)
{
    const auto white = [](const uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; };
    const auto dark = [](const uint8_t* p) { return p[0] < 120 && p[1] < 120 && p[2] < 120; };
    int count = 0;
    for (int y = image.height / 2; y < image.height; ++y)
    {
        // The margin of 2 keeps both neighbours inside the right quarter: at a width of 1280, x
        // runs from 962 to 1277 and the neighbours from 960 to 1279.
        for (int x = image.width * 3 / 4 + 2; x < image.width - 2; ++x)
        {
            count += white(image.At(x, y)) && (dark(image.At(x - 2, y)) || dark(image.At(x + 2, y))) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(DemoRoute, ScreenshotsShowLevelMannequinAndOverlayWhileTheCharacterMoves)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    const test::TemporaryDirectory pictures("demo-route");
    const Vec3 early = ScreenshotOfTheDemoRoute(pictures / "early.png", 30);
    const Vec3 late = ScreenshotOfTheDemoRoute(pictures / "late.png", 240);
    EXPECT_GT(Vec3::Distance(early, late), 1.0f) << "the route moves the character";

    // Taken from the game's own palette, so a recoloured character needs no change here.
    const Rgba mannequin = Palette().ColorOf(Surface::Character);
    for (const char* name : {"early.png", "late.png"})
    {
        const Image image = test::LoadPng(pictures / name);
        ASSERT_FALSE(image.IsEmpty()) << name;
        EXPECT_GT(CountColours(image), 50) << name << ": a shaded level, not a blank picture";
        EXPECT_GT(CountPixelsOfHue(image, mannequin), 200) << name << ": the mannequin is in view";
        EXPECT_GT(CountTextPixelsBottomRight(image), 100) << name << ": the controls help is drawn";
    }
}
