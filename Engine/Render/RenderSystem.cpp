/*
 * Ties the window, renderer, UI and debug view to the scene's frame. OnInput opens the UI frame
 * and OnRender closes it, so input has to run first; between them other code may add UI. The error
 * text set during construction acts as a switch: while it is not empty, both steps return before
 * touching the renderer or UI, but window requests are still handled.
 */
#include "Engine/Render/RenderSystem.h"

#include "Engine/Render/FollowCamera.h"
#include "Engine/Render/ImGuiLayer.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneDrawer.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiContext.h"

namespace hh
{

namespace
{

/// Where the picture is taken from in a scene without a main camera: behind and above the origin.
CameraView DefaultCamera()
{
    CameraView camera;
    camera.position = {0.0f, 4.0f, -8.0f};
    camera.rotation = Quat::LookRotation(Vec3::Zero() - camera.position);
    return camera;
}

} // namespace

RenderSystem* RenderSystem::Attach(Scene& scene, const WindowSettings& settings, std::string& outError)
{
    WindowResult opened = Window::Open(settings);
    // The window comes first, so a failure here returns before the scene is touched. A renderer
    // failure comes later, in the constructor: the system is still added and reports it through
    // Error().
    if (!opened.window)
    {
        outError = opened.error;
        return nullptr;
    }
    return &scene.AddSystem<RenderSystem>(std::move(opened.window));
}

RenderSystem::RenderSystem(std::unique_ptr<Window> window) : _window(std::move(window))
{
    _renderer = Renderer::Create(_error);
    if (!_renderer)
    {
        // Leaves the drawer, UI and ImGui layer null; the error checks in OnInput and OnRender
        // keep them from being used.
        return;
    }
    _drawer = std::make_unique<SceneDrawer>(*_renderer);
    _ui = std::make_unique<UiContext>();
    _imgui = std::make_unique<ImGuiLayer>(*_window, *_ui);
    if (!_imgui->IsReady())
    {
        _error = "the UI could not start on this window";
    }
}

RenderSystem::~RenderSystem()
{
    // Everything that holds OpenGL objects goes while the window's context still exists.
    _drawer.reset();
    // The drawer was built on the renderer, and the ImGui layer on the UI context, so each is
    // destroyed before what it refers to.
    _renderer.reset();
    _imgui.reset();
    _ui.reset();
}

void RenderSystem::RequestScreenshot(std::string path)
{
    _pendingScreenshots.push_back(std::move(path));
}

void RenderSystem::OnInput(Scene& scene)
{
    if (_pumpsEvents)
    {
        _window->PumpEvents();
    }
    if (!_error.empty())
    {
        return;
    }
    _imgui->NewFrame();
    // The unscaled frame time keeps the UI's timing independent of the scene's time scale.
    _ui->BeginFrame(
        {static_cast<float>(_window->DrawableWidth()), static_cast<float>(_window->DrawableHeight())},
        scene.Clock().UnscaledDeltaTime());
}

void RenderSystem::OnRender(Scene& scene)
{
    const float frameSeconds = MeasureFrameSeconds();
    // Comes before the error check so that the window can still be closed when drawing does not
    // work.
    HandleWindowRequests(scene);
    if (!_error.empty())
    {
        return;
    }
    const int width = _window->DrawableWidth();
    const int height = _window->DrawableHeight();
    _camera = FindCamera(scene);
    _renderer->BeginFrame(_camera, width, height);
    _drawer->Draw(scene, _palette);
    _drawer->DrawNameTags(_ui->GetSafeArea().screenSize);
    _debugView.Draw(scene, *_renderer, _ui->GetSafeArea().screenSize, frameSeconds);
    _renderer->EndFrame();
    _ui->EndFrame();
    _imgui->Render();
    // Taken after the UI is drawn, so it is in the picture, and before Present, after which the
    // back buffer's contents can no longer be relied on.
    TakeScreenshots(width, height);
    _window->Present();
}

void RenderSystem::HandleWindowRequests(Scene& scene)
{
    if (_window->IsCloseRequested())
    {
        scene.RequestQuit();
    }
    if (_window->WasKeyPressed(DebugView::ToggleKey))
    {
        _debugView.Toggle();
    }
    // Must follow both checks above, which read this frame's events.
    _window->ForgetFrameEvents();
}

CameraView RenderSystem::FindCamera(const Scene& scene) const
{
    const GameObject* object = scene.MainCamera();
    if (object == nullptr)
    {
        return DefaultCamera();
    }
    CameraView camera;
    camera.position = object->Node().Position();
    camera.rotation = object->Node().Rotation();
    if (const auto* follow = object->GetComponent<FollowCamera>())
    {
        camera.verticalFov = follow->VerticalFov();
        // The follow camera's view rotation replaces the node's, while the position still comes
        // from the node.
        camera.rotation = follow->ViewRotation();
    }
    return camera;
}

void RenderSystem::TakeScreenshots(int width, int height)
{
    if (_pendingScreenshots.empty())
    {
        return;
    }
    // One capture serves the whole queue: two paths requested in a frame give two files of the
    // same picture.
    _lastScreenshot = Screenshot::CaptureBackBuffer(width, height);
    _screenshotError.clear();
    for (const std::string& path : _pendingScreenshots)
    {
        if (std::string error = Screenshot::SavePng(_lastScreenshot, path); !error.empty())
        {
            // A later failure overwrites an earlier one, and the remaining paths are still tried.
            // The queue is then emptied either way, so a failed save is not repeated.
            _screenshotError = std::move(error);
        }
    }
    _pendingScreenshots.clear();
}

float RenderSystem::MeasureFrameSeconds()
{
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to compare with and gives 0.
    const float seconds = _hasFrameTime ? std::chrono::duration<float>(now - _lastFrameTime).count() : 0.0f;
    _lastFrameTime = now;
    _hasFrameTime = true;
    return seconds;
}

} // namespace hh
