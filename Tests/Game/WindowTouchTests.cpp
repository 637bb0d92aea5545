#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Input/SdlInputSource.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>

using namespace hh;
using namespace hh::test;

namespace
{

/// A phone held sideways, as the layout tests have it.
constexpr int Width = 844;
constexpr int Height = 390;

/// The game in a phone-sized window with the player's own devices: SDL's events pushed onto its queue reach
/// the game as the window's mouse (standing in for a finger, as with --touch) or as the touch screen's
/// fingers (as a phone's browser delivers them) do.
class WindowTouch : public testing::Test
{
protected:
    void Open()
    {
        game = std::make_unique<GameLoop>("window-touch");
        WindowSettings settings;
        settings.width = Width;
        settings.height = Height;
        settings.vsync = false;
        settings.resizable = false;
        std::string error;
        render = RenderSystem::Attach(game->GetScene(), settings, error);
        ASSERT_NE(render, nullptr) << error;
        SdlInputSource& devices = InputSystem::Of(game->GetScene())->AddDevices();
        render->SetPumpsEvents(false);
        devices.AddEventListener([this](const SDL_Event& event) { render->GetWindow().HandleEvent(event); });
        UiTouchInput::Of(game->GetScene()).SetMouseActsAsFinger(true);
        game->Run(0.5f);
        ASSERT_TRUE(game->Tap("Menu/Main Menu/Singleplayer"));
        game->Run(0.5f);
        ASSERT_NE(game->Player(), nullptr);
    }

    Uint32 WindowId() const { return SDL_GetWindowID(render->GetWindow().NativeWindow()); }

    void Mouse(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.windowID = WindowId();
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            event.button.windowID = WindowId();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }

    void Finger(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.windowID = WindowId();
        event.tfinger.touchId = 7;
        event.tfinger.fingerId = 3;
        event.tfinger.x = static_cast<float>(x) / Width;
        event.tfinger.y = static_cast<float>(y) / Height;
        SDL_PushEvent(&event);
    }

    float Yaw() { return game->Player()->GetComponent<CameraFollow>()->TargetYaw(); }

    std::unique_ptr<GameLoop> game;
    RenderSystem* render = nullptr;
};

enum class Pointer
{
    Mouse,
    Finger
};

/// A fast swipe from the look zone (the right half) into the left half, lifted there, by the mouse or by a
/// finger: answers the yaw just after the lift and a second later, and whether the swipe turned at all.
struct Swipe
{
    float turnedWhileInside = 0.0f;
    float afterLift = 0.0f;
    float aSecondLater = 0.0f;
};

} // namespace

TEST_F(WindowTouch, ASwipeOutOfTheLookZoneByTheMouseOrAFingerStopsTheCameraWhenItLeaves)
{
    HH_REQUIRE_VIRTUAL_DISPLAY();
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Pointer pointer : {Pointer::Mouse, Pointer::Finger})
    {
        const auto send = [&](Uint32 mouseType, Uint32 fingerType, int x)
        { pointer == Pointer::Mouse ? Mouse(mouseType, x, 100) : Finger(fingerType, x, 100); };
        const char* name = pointer == Pointer::Mouse ? "mouse" : "finger";
        const float before = Yaw();
        send(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, 600);
        game->Run(GameLoop::Frame);
        Swipe swipe;
        for (int x = 560; x >= 280; x -= 40)
        {
            send(SDL_MOUSEMOTION, SDL_FINGERMOTION, x);
            game->Run(GameLoop::Frame);
            if (x == 480)
            {
                swipe.turnedWhileInside = Yaw() - before;
            }
        }
        send(SDL_MOUSEBUTTONUP, SDL_FINGERUP, 280);
        game->Run(2 * GameLoop::Frame);
        swipe.afterLift = Yaw();
        game->Run(1.0f);
        swipe.aSecondLater = Yaw();
        EXPECT_NE(swipe.turnedWhileInside, 0.0f) << name << ": the swipe turned the camera inside the zone";
        EXPECT_EQ(swipe.aSecondLater, swipe.afterLift) << name << ": nothing turns it after it left";
    }
}
