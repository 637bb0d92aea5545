#include "Engine/UI/UiContext.h"

#include <imgui.h>

namespace hh
{

namespace
{

UiContext* g_current = nullptr;

constexpr float DefaultDeltaTime = 1.0f / 60.0f;

} // namespace

UiContext::UiContext()
{
    IMGUI_CHECKVERSION();
    // ImGui makes a new context current only when none is; this one's frames and drawing are its own.
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // A game keeps no window layout between runs, and must not drop files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The game owns the mouse cursor (mouse look hides and captures it); the UI must not reshow it.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    ImGui::StyleColorsDark();
    // Built here so that a frame can open without a renderer backend (headless tests); a backend that
    // uploads the font later finds it ready.
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    g_current = this;
}

UiContext::~UiContext()
{
    ImGuiContext* const previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(_context);
    if (_frameOpen)
    {
        ImGui::GetForegroundDrawList()->ChannelsMerge();
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(_context);
    // Another context that was current stays current; this one's is gone.
    ImGui::SetCurrentContext(previous != _context ? previous : nullptr);
    if (g_current == this)
    {
        g_current = nullptr;
    }
}

void UiContext::MakeCurrent() const
{
    ImGui::SetCurrentContext(_context);
}

UiContext* UiContext::Current()
{
    return g_current;
}

void UiContext::BeginFrame(Vec2 screenSize, float deltaTime)
{
    if (_frameOpen)
    {
        return;
    }
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    if (io.BackendPlatformName == nullptr)
    {
        io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
        io.DeltaTime = deltaTime > 0.0f ? deltaTime : DefaultDeltaTime;
    }
    _safeArea.screenSize = Vec2(io.DisplaySize.x, io.DisplaySize.y);
    ImGui::NewFrame();
    // The free drawing's two layers (UiCanvas): the game's, and the top one above it whatever the order of
    // the calls.
    ImGui::GetForegroundDrawList()->ChannelsSplit(2);
    _frameOpen = true;
}

void UiContext::EndFrame()
{
    if (!_frameOpen)
    {
        return;
    }
    ImGui::SetCurrentContext(_context);
    ImGui::GetForegroundDrawList()->ChannelsMerge();
    ImGui::Render();
    _frameOpen = false;
    _hasFrame = true;
}

void UiContext::SetPointer(Vec2 position, bool down)
{
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(position.x, position.y);
    io.MouseDown[0] = down;
}

void UiContext::ReleasePointer(const void* owner)
{
    if (_pointerOwner == owner)
    {
        _pointerOwner = nullptr;
    }
}

void UiContext::SetSafeAreaInsets(float left, float top, float right, float bottom)
{
    _safeArea.left = left;
    _safeArea.top = top;
    _safeArea.right = right;
    _safeArea.bottom = bottom;
}

void* UiContext::DrawData() const
{
    if (!_hasFrame)
    {
        return nullptr;
    }
    ImGui::SetCurrentContext(_context);
    return ImGui::GetDrawData();
}

} // namespace hh
