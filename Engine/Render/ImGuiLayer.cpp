/*
 * Starts ImGui's SDL and OpenGL backends on the UI's context, passes window events to the SDL one
 * and draws the finished lists. NewFrame and Render do nothing unless both backends started.
 */
#include "Engine/Render/ImGuiLayer.h"

#include "Engine/Render/RenderShaders.h"
#include "Engine/Render/Window.h"
#include "Engine/UI/UiContext.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

namespace hh
{

ImGuiLayer::ImGuiLayer(Window& window, UiContext& ui) : _window(window), _ui(ui)
{
    _ui.MakeCurrent();
    _platformReady = ImGui_ImplSDL2_InitForOpenGL(window.NativeWindow(), window.NativeContext());
    _rendererReady = _platformReady && ImGui_ImplOpenGL3_Init(RenderShaders::ImGuiVersionLine);
    if (_platformReady)
    {
        _listenerId =
            window.AddEventListener([](const SDL_Event& event) { ImGui_ImplSDL2_ProcessEvent(&event); });
    }
}

ImGuiLayer::~ImGuiLayer()
{
    // Events stop first, so that none reaches a backend that has been shut down.
    _window.RemoveEventListener(_listenerId);
    // The backends keep their state in the current ImGui context, so the UI's must be current
    // before they shut down.
    _ui.MakeCurrent();
    if (_rendererReady)
    {
        ImGui_ImplOpenGL3_Shutdown();
    }
    if (_platformReady)
    {
        ImGui_ImplSDL2_Shutdown();
    }
}

void ImGuiLayer::NewFrame()
{
    if (!IsReady())
    {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

void ImGuiLayer::Render()
{
    auto* drawData = static_cast<ImDrawData*>(_ui.DrawData());
    if (!IsReady() || drawData == nullptr)
    {
        return;
    }
    ImGui_ImplOpenGL3_RenderDrawData(drawData);
}

} // namespace hh
