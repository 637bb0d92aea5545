/*
 * Uses the renderer directly, without the render system, and checks that screenshots show a lit
 * scene that changes where a box moves and stays the same elsewhere. The fixture opens a window,
 * creates a renderer and draws whole frames, capturing the last. Two further tests cover failures:
 * opening a window without a display, and saving a picture that cannot be written or has no
 * pixels.
 */
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Screenshot.h"
#include "Engine/Render/Window.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace hh
{
namespace
{

constexpr int Width = 320;
constexpr int Height = 240;

// Compares red, green and blue exactly and leaves alpha out.
bool SamePixel(const Image& a, const Image& b, int x, int y)
{
    const uint8_t* pa = a.At(x, y);
    const uint8_t* pb = b.At(x, y);
    return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
}

// Packs each pixel into one number for the set, so (10, 20, 30) becomes 0x0A141E. An image of one
// colour gives 1 and an empty one gives 0.
size_t DistinctColours(const Image& image)
{
    std::set<uint32_t> colours;
    for (size_t index = 0; index + 3 < image.pixels.size(); index += 4)
    {
        colours.insert(static_cast<uint32_t>(image.pixels[index]) << 16 |
                       static_cast<uint32_t>(image.pixels[index + 1]) << 8 | image.pixels[index + 2]);
    }
    return colours.size();
}

/// A window with a renderer, looking at the origin from behind and above.
class RendererScene : public ::testing::Test
{
protected:
    void Open()
    {
        WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.vsync = false;
        settings.resizable = false;
        WindowResult opened = Window::Open(settings);
        ASSERT_TRUE(opened.window) << opened.error;
        // Takes the window over from the result, which would otherwise close it on leaving this
        // method.
        window = std::move(opened.window);
        std::string error;
        renderer = Renderer::Create(error);
        ASSERT_TRUE(renderer) << error;
        camera.position = {0.0f, 3.0f, -6.0f};
        camera.rotation = Quat::LookRotation(Vec3(0.0f, 0.5f, 0.0f) - camera.position);
    }

    /// Draws a floor and a box at boxX, a few frames as a game would, and answers the last one.
    Image DrawFrames(float boxX, int frames)
    {
        // Stays empty if no frames are asked for.
        Image image;
        for (int frame = 0; frame < frames; ++frame)
        {
            renderer->BeginFrame(camera, window->DrawableWidth(), window->DrawableHeight());
            // The floor's top is at y = 0, and the unit box centred at 0.5 rests on it.
            renderer->DrawBox({0.0f, -0.1f, 0.0f}, Quat::Identity(), {10.0f, 0.2f, 10.0f},
                              {0.8f, 0.77f, 0.72f, 1.0f}, 0.14f);
            renderer->DrawBox({boxX, 0.5f, 0.0f}, Quat::Euler(0.0f, 30.0f, 0.0f), Vec3::One(),
                              {0.9f, 0.3f, 0.2f, 1.0f});
            // Set 1 m in front of the box, on the camera's side, so the box does not hide it.
            renderer->DrawBlobShadow({boxX, 0.0f, -1.0f}, Vec3::Up(), 0.6f, 0.5f);
            // Mirrored in x, so the sphere moves the opposite way to the box.
            renderer->DrawWireSphere({-boxX, 1.0f, 0.0f}, 0.3f, Rgba::Yellow());
            renderer->EndFrame();
            if (frame == frames - 1)
            {
                // Captured after the frame is complete but before it is presented, since the back
                // buffer's contents cannot be relied on after that.
                image = Screenshot::CaptureBackBuffer(window->DrawableWidth(), window->DrawableHeight());
            }
            window->Present();
        }
        return image;
    }

    // Declared before the renderer, so it is destroyed after it: the renderer goes away while its
    // window still exists.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    CameraView camera;
};

TEST_F(RendererScene, TwoScreenshotsShowTheSceneAndDifferWhereTheBoxMoved)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Open());
    const test::TemporaryDirectory directory("renderer");
    const std::string firstPath = directory / "first.png";
    const std::string secondPath = directory / "second.png";

    // SavePng answers an empty string on success and a message otherwise.
    ASSERT_EQ(Screenshot::SavePng(DrawFrames(-1.5f, 3), firstPath), "");
    ASSERT_EQ(Screenshot::SavePng(DrawFrames(1.5f, 3), secondPath), "");
    const Image first = test::LoadPng(firstPath);
    const Image second = test::LoadPng(secondPath);
    ASSERT_EQ(first.width, Width);
    ASSERT_EQ(first.height, Height);
    ASSERT_EQ(second.width, Width);

    EXPECT_GT(DistinctColours(first), 20u) << "lit, shaded shapes give many tones, a blank picture one";
    Vec2 oldPlace;
    Vec2 newPlace;
    ASSERT_TRUE(renderer->WorldToScreen({-1.5f, 0.5f, 0.0f}, {Width, Height}, oldPlace));
    ASSERT_TRUE(renderer->WorldToScreen({1.5f, 0.5f, 0.0f}, {Width, Height}, newPlace));
    EXPECT_LT(oldPlace.x, newPlace.x) << "+X is to the right on screen";
    const auto x = [](Vec2 p) { return static_cast<int>(p.x); };
    const auto y = [](Vec2 p) { return static_cast<int>(p.y); };
    EXPECT_FALSE(SamePixel(first, second, x(oldPlace), y(oldPlace))) << "the box left its old place";
    EXPECT_FALSE(SamePixel(first, second, x(newPlace), y(newPlace))) << "the box arrived at its new place";
    // Unchanged places show that the differences above come from the moved shapes and not from the
    // whole picture varying between runs.
    EXPECT_TRUE(SamePixel(first, second, 2, 2)) << "the sky in the corner did not change";
    EXPECT_TRUE(SamePixel(first, second, Width / 2, Height - 3)) << "nor did the floor in front";
}

TEST(Window, WithoutADisplayOpeningFailsWithAMessage)
{
    const char* display = std::getenv("DISPLAY");
    // Copied before the variable is removed, because the pointer from getenv may not outlive
    // unsetenv.
    const std::string saved = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const WindowResult opened = Window::Open();
    // DISPLAY is put back before the expectations, so later tests in this process find it however
    // these turn out.
    if (!saved.empty())
    {
        setenv("DISPLAY", saved.c_str(), 1);
    }
    EXPECT_EQ(opened.window, nullptr);
    EXPECT_NE(opened.error.find("no display"), std::string::npos) << opened.error;
}

TEST(Screenshot, SavingWhereNoFileCanBeWrittenOrWithoutAPictureSaysWhereAndWhy)
{
    // A valid picture of one pixel leaves the path as the only reason to fail; the second case
    // swaps this, with an ordinary file name and no picture.
    Image pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.pixels = {10, 20, 30, 255};
    const std::string unwritable = "/no/such/directory/shot.png";
    const std::string error = Screenshot::SavePng(pixel, unwritable);
    EXPECT_NE(error.find(unwritable), std::string::npos) << error;

    const std::string empty = Screenshot::SavePng(Image{}, "shot.png");
    EXPECT_NE(empty.find("empty"), std::string::npos) << empty;
}

} // namespace
} // namespace hh
