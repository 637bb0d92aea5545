#include "Apps/handhold/Game.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hh;

namespace
{

/// Pixels that differ clearly between two pictures of the same size inside [x0, x1) x [y0, y1) (y down).
int DifferingPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30 ? 1 : 0;
        }
    }
    return count;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

Image ScreenshotOfRun(const test::TemporaryDirectory& folder, const std::string& name,
                      std::vector<std::string> arguments)
{
    arguments.insert(arguments.end(), {"--screenshot", folder / name, "--frames", "30"});
    testing::internal::CaptureStdout();
    const int exitCode = RunGame(arguments);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exitCode, 0) << output;
    return test::LoadPng(folder / name);
}

} // namespace

TEST(TouchControlsScreenshot, TheControlsAreDrawnWhereTheirFingersWorkAndOnlyWhenAskedFor)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    const test::TemporaryDirectory folder("touch-controls");
    // A finger resting on the stick's centre holds it without moving the character, so both runs play alike.
    Write(folder / "rest.json",
          R"({"steps": [{"time": 0.1, "touches": [{"finger": 0, "position": [190, 190]}]}]})");
    Write(folder / "idle.json", R"({"steps": [{"time": 0.1}]})");
    const Image touch = ScreenshotOfRun(folder, "touch.png", {"--touch", "--input", folder / "rest.json"});
    const Image desktop = ScreenshotOfRun(folder, "desktop.png", {"--input", folder / "idle.json"});
    ASSERT_FALSE(touch.IsEmpty());
    ASSERT_FALSE(desktop.IsEmpty());
    ASSERT_EQ(touch.width, 1280);
    ASSERT_EQ(touch.height, 720);

    // The stick low on the left (its centre at 190, 530 from the top) and the Jump button low on the right.
    EXPECT_GT(DifferingPixels(touch, desktop, 100, 440, 280, 620), 10000) << "the stick and its held handle";
    EXPECT_GT(DifferingPixels(touch, desktop, 1110, 550, 1220, 660), 3000) << "the jump button";
    // The middle of the picture, between the controls and below the tutorial's prompt (which names the
    // touch controls in one and the keys in the other), is the same level in both.
    EXPECT_LT(DifferingPixels(touch, desktop, 420, 190, 800, 300), 50);
}
