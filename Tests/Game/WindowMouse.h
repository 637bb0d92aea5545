#pragma once

#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/Window.h"
#include "Tests/Game/GameLoopFixture.h"

#include <SDL.h>

namespace hh::test
{

/// A click of the window's mouse at a point of the window: the pointer is moved there first (the UI reads
/// where the system's pointer is, once the move has arrived), then the button goes down and up.
inline void ClickAt(GameLoop& game, RenderSystem& render, Vec2 point)
{
    SDL_Window* window = render.GetWindow().NativeWindow();
    SDL_WarpMouseInWindow(window, static_cast<int>(point.x), static_cast<int>(point.y));
    game.Run(4 * GameLoop::Frame);
    SDL_Event event{};
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = static_cast<int>(point.x);
    event.button.y = static_cast<int>(point.y);
    event.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&event);
    game.Run(2 * GameLoop::Frame);
}

} // namespace hh::test
