/*
 * Draws the game in a real window of a phone's size, saves the picture as a PNG and judges it by
 * counting pixels of a certain colour. LightShare looks for the light rims and words of the touch
 * controls inside their rectangles, and GreenRows finds how high the character stands in the
 * picture. Both tests follow the same order: attach the renderer, set the insets, play up to the
 * moment wanted, request the screenshot and run one more frame before reading the file.
 */
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Inputs/VirtualInputs/UIVirtualButton.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/UiContext.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Support/PngFile.h"
#include "Tests/Support/VirtualDisplay.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

using namespace hh;
using namespace hh::test;

namespace
{

struct Phone
{
    // The file's name, which has to differ between phones, or the second picture would overwrite
    // the first in the same folder.
    const char* picture;
    int width;
    int height;
    float left;
    float top;
    float right;
    float bottom;
};

/// Share of the rectangle's pixels that are the controls' light rims and words.
float LightShare(const Image& image, const UiRect& rect)
{
    int light = 0;
    int total = 0;
    // The far edges are left out, and the loops stop at the picture's border, so a rectangle that
    // reaches past it is judged by its visible part only.
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y) && y < image.height; ++y)
    {
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x) && x < image.width; ++x)
        {
            const uint8_t* p = image.At(x, y);
            // All three channels have to be bright: 210, 210, 210 counts, while a strong yellow
            // such as 255, 255, 100 does not.
            light += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
            ++total;
        }
    }
    // A rectangle without pixels gives 0 instead of a division by zero, and so fails the check for
    // a visible button.
    return total > 0 ? static_cast<float>(light) / static_cast<float>(total) : 0.0f;
}

/// The rows the mannequin's green covers in the picture, top and bottom (y down); both -1 when none.
std::pair<int, int> GreenRows(const Image& image)
{
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height; ++y)
    {
        int green = 0;
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = image.At(x, y);
            // Green has to lead both other channels by more than 40, so 60, 120, 70 counts, while
            // 100, 130, 60 does not because it leads red by only 30.
            green += p[1] > p[0] + 40 && p[1] > p[2] + 40 ? 1 : 0;
        }
        // One or two stray green pixels do not make a row, as they could stretch the figure far
        // beyond its real height.
        if (green >= 3)
        {
            // The top is set once, at the first green row, while the bottom moves on with every
            // later one, so gaps between green rows count as part of the figure.
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return {top, bottom};
}

} // namespace

TEST(PhoneLayoutScreenshots, ThePlayersTouchControlsOnAPhoneHeldUprightAndOnItsSide)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    const TemporaryDirectory pictures("phone-layout");
    for (const Phone& phone : {Phone{"screenshot-phone.png", 390, 844, 0.0f, 47.0f, 0.0f, 34.0f},
                               Phone{"screenshot-phone-sideways.png", 844, 390, 47.0f, 0.0f, 47.0f, 21.0f}})
    {
        GameLoop game(std::string("phone-layout-") + phone.picture);
        WindowSettings settings;
        settings.width = phone.width;
        settings.height = phone.height;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        RenderSystem* render = RenderSystem::Attach(game.GetScene(), settings, error);
        ASSERT_NE(render, nullptr) << error;
        UiContext::Current()->SetSafeAreaInsets(phone.left, phone.top, phone.right, phone.bottom);
        game.Run(1.0f);
        ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer")) << phone.picture;
        game.Run(1.5f);

        const char* kept = std::getenv("HANDHOLD_SCREENSHOT_DIR");
        // With HANDHOLD_SCREENSHOT_DIR set, the pictures go to that folder to be looked at;
        // otherwise they go to the test's temporary directory.
        const std::string path =
            kept != nullptr ? std::string(kept) + "/" + phone.picture : pictures / phone.picture;
        // The request is carried out by the next frame drawn, so the frame has to run before the
        // error is read and the file loaded.
        render->RequestScreenshot(path);
        game.Run(GameLoop::Frame);
        ASSERT_EQ(render->LastScreenshotError(), "");
        const Image image = LoadPng(path);
        ASSERT_EQ(image.width, phone.width);
        for (const char* button :
             {"Jump Button", "Sprint Button", "Roll Button", "Crouch Button", "Crawl Button"})
        {
            const UiRect rect = game.Find(std::string("Player/Touch Controls/") + button)
                                    ->GetComponent<UIVirtualButton>()
                                    ->ScreenRect();
            // Rims and letters are thin, so one percent is enough: on a button of 80 by 80 pixels,
            // more than 64 of the 6400 have to be light.
            EXPECT_GT(LightShare(image, rect), 0.01f) << phone.picture << ": the rim and word of " << button;
        }
    }
}

TEST(PhoneLayoutScreenshots, AHangOnAPhoneHeldUprightIsSeenFromBehindInTheLowerPartOfThePicture)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    const TemporaryDirectory pictures("phone-hang");
    constexpr int Width = 390;
    constexpr int Height = 844;
    GameLoop game("phone-hang");
    WindowSettings settings;
    settings.width = Width;
    settings.height = Height;
    settings.vsync = false;
    settings.resizable = false;
    std::string error;
    RenderSystem* render = RenderSystem::Attach(game.GetScene(), settings, error);
    ASSERT_NE(render, nullptr) << error;
    UiContext::Current()->SetSafeAreaInsets(0.0f, 47.0f, 0.0f, 34.0f);
    game.Run(1.0f);
    ASSERT_TRUE(game.Tap("Menu/Main Menu/Singleplayer"));
    // A jump at the tutorial wall from right in front of it, pushing towards it, then hands off the stick:
    // the camera comes round behind the climber.
    game.Player()->Node().SetRotation(Quat::LookRotation({1.0f, 0.0f, 0.0f}));
    game.Player()->GetComponent<Mover>()->SetPosition({11.4f, 0.0f, -15.0f});
    game.Run(0.5f);
    game.PressJump({1.0f, 0.0f});
    game.Run(2.0f);

    const char* kept = std::getenv("HANDHOLD_SCREENSHOT_DIR");
    const std::string path = kept != nullptr ? std::string(kept) + "/screenshot-phone-hang.png"
                                             : pictures / "screenshot-phone-hang.png";
    render->RequestScreenshot(path);
    game.Run(GameLoop::Frame);
    ASSERT_EQ(render->LastScreenshotError(), "");
    const auto [top, bottom] = GreenRows(LoadPng(path));
    // Without any green both rows are -1 and their difference is 0, which would pass the height
    // check below, so the test stops here.
    ASSERT_GE(top, 0) << "the climber is in the picture";
    // 844 / 3 is 281 in whole numbers, so the first green row has to be 282 or lower down, and the
    // figure has to span fewer than 281 rows.
    EXPECT_GT(top, Height / 3) << "below the upper third, with the ledge and the park beyond it above";
    EXPECT_LT(bottom - top, Height / 3) << "and takes less than a third of the picture's height";
}
