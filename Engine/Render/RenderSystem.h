#pragma once

#include "Engine/Render/CameraView.h"
#include "Engine/Render/DebugView.h"
#include "Engine/Render/Palette.h"
#include "Engine/Render/Screenshot.h"
#include "Engine/Render/Window.h"
#include "Engine/Scene/SceneSystem.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace hh
{

class ImGuiLayer;
class Renderer;
class SceneDrawer;
class UiContext;

/// The scene in a window (a `SceneSystem`). In the frame's input step it reads SDL's event queue (unless
/// the input layer reads it: `SetPumpsEvents`) and opens the UI frame, so that any code may add UI during
/// the frame. In the render step it draws the scene from the main camera (the first active object tagged
/// "MainCamera", with the opening angle of its `FollowCamera`), the debug view and the UI, takes the
/// screenshots asked for, and presents; a close request of the window becomes the scene's quit request, and
/// `DebugView::ToggleKey` shows or hides the debug view.
///
/// With the input layer's SDL source, which reads the queue itself: turn pumping off, pass the source's
/// events to `Window::HandleEvent`, and add this system after the input system, so that the UI frame
/// opens with this frame's events. It owns the window; the window's OpenGL context stays current on the
/// frame thread.
class RenderSystem : public SceneSystem
{
public:
    /// Opens a window and adds a render system for it to the scene. On a machine without a display (or
    /// without OpenGL 3.3) answers nullptr and a sentence in outError; the scene is left unchanged.
    static RenderSystem* Attach(Scene& scene, const WindowSettings& settings, std::string& outError);

    explicit RenderSystem(std::unique_ptr<Window> window);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Whether the system empties SDL's event queue itself in the input step (default yes). Turn it off when
    /// another reader (the input layer's SDL source) empties it and hands the events to the window.
    void SetPumpsEvents(bool pumps) { _pumpsEvents = pumps; }

    /// Empty when drawing works; otherwise why not (the system then draws nothing).
    const std::string& Error() const { return _error; }

    Window& GetWindow() { return *_window; }
    Palette& GetPalette() { return _palette; }
    DebugView& GetDebugView() { return _debugView; }
    /// nullptr when the renderer could not start.
    Renderer* GetRenderer() { return _renderer.get(); }
    /// The camera of the last drawn frame.
    const CameraView& LastCamera() const { return _camera; }

    /// Saves the next drawn frame as a PNG file (several requests in one frame each get the picture).
    void RequestScreenshot(std::string path);
    /// Empty, or why the last screenshot could not be saved.
    const std::string& LastScreenshotError() const { return _screenshotError; }
    /// The last frame taken for a screenshot (empty before any).
    const Image& LastScreenshot() const { return _lastScreenshot; }

    void OnInput(Scene& scene) override;
    void OnRender(Scene& scene) override;

private:
    CameraView FindCamera(const Scene& scene) const;
    void HandleWindowRequests(Scene& scene);
    void TakeScreenshots(int width, int height);
    float MeasureFrameSeconds();

    std::unique_ptr<Window> _window;
    std::unique_ptr<UiContext> _ui;
    std::unique_ptr<ImGuiLayer> _imgui;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<SceneDrawer> _drawer;
    Palette _palette;
    DebugView _debugView;
    CameraView _camera;
    std::vector<std::string> _pendingScreenshots;
    std::string _screenshotError;
    Image _lastScreenshot;
    std::string _error;
    std::chrono::steady_clock::time_point _lastFrameTime;
    bool _hasFrameTime = false;
    bool _pumpsEvents = true;
};

} // namespace hh
