#pragma once

namespace hh
{

class UiContext;
class Window;

/// Connects the UI's ImGui context to the window: SDL feeds it pointer, keyboard and screen size, and
/// OpenGL draws its lists over the picture. Lives between the window and the UI context it joins.
class ImGuiLayer
{
public:
    ImGuiLayer(Window& window, UiContext& ui);
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;
    ~ImGuiLayer();

    /// Whether both backends started.
    bool IsReady() const { return _platformReady && _rendererReady; }
    /// Reads this frame's screen size, time and input; call before `UiContext::BeginFrame`.
    void NewFrame();
    /// Draws the UI context's closed frame into the back buffer.
    void Render();

private:
    Window& _window;
    UiContext& _ui;
    int _listenerId = 0;
    bool _platformReady = false;
    bool _rendererReady = false;
};

} // namespace hh
