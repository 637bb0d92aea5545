#pragma once

#include "Assets/Scripts/Player/CameraFollow.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/UI/UiContext.h"
#include "Tests/Game/GameLoopFixture.h"
#include "Tests/Game/LayoutScreens.h"

#include <SDL.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace hh::test
{

/// Screens of the layout tests: the desktop window and a phone in both orientations, notches included.
inline const std::vector<Screen> Screens{
    {"desktop window", {1280.0f, 720.0f}},
    {"phone held upright", {390.0f, 844.0f}, 0.0f, 47.0f, 0.0f, 34.0f},
    {"phone on its side", {844.0f, 390.0f}, 47.0f, 0.0f, 47.0f, 21.0f},
};

/// The game on a screen of that size, with the player's own keyboard (SDL's queue) beside the script's
/// fingers and actions.
struct GameOnScreen
{
    GameOnScreen(const Screen& screen, const std::string& prefsName, const GameLoop::Options& options = {})
    {
        ui.BeginFrame(screen.size, GameLoop::Frame);
        ui.EndFrame();
        ui.SetSafeAreaInsets(screen.left, screen.top, screen.right, screen.bottom);
        game = std::make_unique<GameLoop>(prefsName + "-" + std::to_string(::getpid()), options);
        InputSystem::Of(game->GetScene())->AddDevices();
        game->Run(GameLoop::Frame);
    }

    /// Escape pressed and let go, as the keyboard sends it.
    void PressEscape()
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        SDL_PushEvent(&event);
        game->Run(2 * GameLoop::Frame);
    }

    /// Holds the stick forward, the look action turning and a finger swiping the look zone for that long.
    void WalkLookAndSwipe(float seconds)
    {
        const Vec2 screenSize = UiTouchInput::Of(game->GetScene()).Screen().screenSize;
        const double now = game->GetScene().Clock().TimePrecise();
        std::vector<InputScript::Step> steps;
        const int frames = static_cast<int>(seconds / GameLoop::Frame);
        for (int frame = 0; frame < frames; ++frame)
        {
            InputScript::Step step;
            step.time = now + frame * static_cast<double>(GameLoop::Frame);
            step.actions.move = {0.0f, 1.0f};
            step.actions.look = {4.0f, 0.0f};
            // Up the right edge of the screen, inside the look zone and clear of the buttons low down.
            step.touches.push_back(
                {9, {screenSize.x * 0.85f, screenSize.y * 0.75f - 2.0f * static_cast<float>(frame % 20)}});
            steps.push_back(step);
        }
        InputScript::Step rest;
        rest.time = now + frames * static_cast<double>(GameLoop::Frame);
        steps.push_back(rest);
        game->runner.SetInput(InputScript(std::move(steps)));
        game->Run(seconds + 0.1f);
    }

    Vec3 Position() { return game->Player()->Node().Position(); }
    float Yaw() { return game->Player()->GetComponent<CameraFollow>()->TargetYaw(); }

    UiContext ui;
    std::unique_ptr<GameLoop> game;
};

} // namespace hh::test
