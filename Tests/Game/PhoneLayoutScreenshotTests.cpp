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

using namespace hh;
using namespace hh::test;
using QUIL::Mobile::Inputs::UIVirtualButton;

namespace
{

struct Phone
{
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
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y) && y < image.height; ++y)
    {
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x) && x < image.width; ++x)
        {
            const uint8_t* p = image.At(x, y);
            light += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
            ++total;
        }
    }
    return total > 0 ? static_cast<float>(light) / static_cast<float>(total) : 0.0f;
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
        const std::string path =
            kept != nullptr ? std::string(kept) + "/" + phone.picture : pictures / phone.picture;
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
            EXPECT_GT(LightShare(image, rect), 0.01f) << phone.picture << ": the rim and word of " << button;
        }
    }
}
