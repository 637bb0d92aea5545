/*
 * Opens an SDL window with an OpenGL context and records the input events that one frame needs.
 * `Window::Open` runs in a fixed order: driver choice, video start, context attributes, window,
 * context, version check. When a step fails, it answers a sentence instead of a window. Events
 * then reach `HandleEvent`, from `PumpEvents` or from an outside reader, which fills the key list
 * and close flag that `WasKeyPressed` and `IsCloseRequested` read until `ForgetFrameEvents`
 * empties them.
 */
#include "Engine/Render/Window.h"

#include "Engine/Render/GlHeaders.h"

#include <SDL.h>
#include <algorithm>

namespace hh
{

namespace
{

#if !defined(__EMSCRIPTEN__)
// Major version times ten plus minor, the form `epoxy_gl_version` answers in, so 3.3 is 33.
constexpr int RequiredGlVersion = 33;
#endif

std::string SdlError()
{
    return SDL_GetError();
}

/// SDL's drivers that draw nowhere: chosen by SDL itself when no display is reachable.
bool IsHeadlessDriver(const char* driver)
{
    // SDL answers null while no video driver is running; that becomes an empty name, which counts
    // as not headless.
    const std::string name = driver != nullptr ? driver : "";
    return name == "offscreen" || name == "dummy";
}

/// Without a runtime folder no Wayland compositor can be reached, and trying it makes the Wayland library
/// print an "error:" line although nothing failed (a headless run then goes on as asked). SDL is then told
/// to try its other drivers, in its own order; a driver the user names in SDL_VIDEODRIVER is left alone.
void SkipUnreachableWayland()
{
#if !defined(__EMSCRIPTEN__)
    const char* runtimeFolder = SDL_getenv("XDG_RUNTIME_DIR");
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    // A `WAYLAND_DISPLAY` that starts with a slash is a full socket path, so it works without the
    // runtime folder.
    const bool reachable =
        (runtimeFolder != nullptr && runtimeFolder[0] != '\0') || (display != nullptr && display[0] == '/');
    if (reachable || (named != nullptr && named[0] != '\0'))
    {
        return;
    }
    // With drivers x11, wayland and offscreen the list becomes "x11,offscreen".
    std::string others;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index)
    {
        const std::string driver = SDL_GetVideoDriver(index);
        if (driver != "wayland")
        {
            others += (others.empty() ? "" : ",") + driver;
        }
    }
    // SDL reads this hint while video starts, so it has to be set before `SDL_InitSubSystem`.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
#endif
}

/// OpenGL 3.3 core on the desktop; OpenGL ES 3.0 (WebGL2) in the browser, which draws the same pictures.
void RequestProfile()
{
#if defined(__EMSCRIPTEN__)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // The sizes are minimums, and SDL uses them when it creates the window and context, so they
    // must be set before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

WindowResult Window::Open(const WindowSettings& settings)
{
    SkipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        return {nullptr, "no display found: SDL could not start video (" + SdlError() + ")"};
    }
    if (!settings.allowOffscreen && IsHeadlessDriver(SDL_GetCurrentVideoDriver()))
    {
        // Copied before video is shut down, because SDL no longer names a driver afterwards.
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr, "no display found (SDL could only offer its " + driver + " video driver)"};
    }
    RequestProfile();

    // From here on the destructor cleans up: an early return destroys the half-opened window,
    // which also ends the video subsystem. The returns above have no such object and must undo
    // their own steps.
    std::unique_ptr<Window> window(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable)
    {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    window->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (window->_window == nullptr)
    {
        return {nullptr, "could not open a window: " + SdlError()};
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (window->_context == nullptr)
    {
        return {nullptr, "OpenGL 3.3 core is not available: " + SdlError()};
    }
#if !defined(__EMSCRIPTEN__)
    // Needs a current context, which `SDL_GL_CreateContext` has just provided.
    if (epoxy_gl_version() < RequiredGlVersion)
    {
        return {nullptr, "OpenGL 3.3 core is not available: the context offers " + window->GlVersion()};
    }
#endif
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return {std::move(window), ""};
}

// Also runs on a window whose opening failed midway, hence the null checks. The context goes
// before the window it was created for, and the last call balances the `SDL_InitSubSystem` in
// `Open`.
Window::~Window()
{
    if (_context != nullptr)
    {
        SDL_GL_DeleteContext(_context);
    }
    if (_window != nullptr)
    {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        HandleEvent(event);
    }
}

void Window::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
    {
        _closeRequested = true;
    }
    // Auto-repeat events of a held key are skipped, so holding a key counts as one press.
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0)
    {
        _pressedKeys.push_back(static_cast<int>(event.key.keysym.sym));
    }
    // Listeners run after the state above is updated, so one that asks `WasKeyPressed` already
    // sees this event. They must not add or remove listeners from inside the call, since that
    // would change the vector being walked.
    for (const auto& entry : _listeners)
    {
        entry.second(event);
    }
}

void Window::ForgetFrameEvents()
{
    _pressedKeys.clear();
    _closeRequested = false;
}

int Window::AddEventListener(EventListener listener)
{
    // Numbers only count up, so a removed listener's number is not handed out again.
    const int id = _nextListenerId++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveEventListener(int listenerId)
{
    std::erase_if(_listeners, [listenerId](const auto& entry) { return entry.first == listenerId; });
}

bool Window::WasKeyPressed(std::string_view keyName) const
{
    // The copy supplies the terminating zero that SDL expects and a `string_view` need not have.
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(keyName).c_str());
    // An unrecognised name must stop here, or it would match a pressed key that SDL itself reports
    // as unknown.
    if (key == SDLK_UNKNOWN)
    {
        return false;
    }
    return std::find(_pressedKeys.begin(), _pressedKeys.end(), static_cast<int>(key)) != _pressedKeys.end();
}

int Window::DrawableWidth() const
{
    int width = 0;
    SDL_GL_GetDrawableSize(_window, &width, nullptr);
    return width;
}

int Window::DrawableHeight() const
{
    int height = 0;
    SDL_GL_GetDrawableSize(_window, nullptr, &height);
    return height;
}

void Window::Present()
{
    SDL_GL_SwapWindow(_window);
}

void Window::Finish()
{
    glFinish();
}

std::string Window::GlVersion() const
{
    // `glGetString` answers null on failure, for instance without a current context.
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return text != nullptr ? text : "unknown";
}

std::string Window::GlRenderer() const
{
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text != nullptr ? text : "unknown";
}

} // namespace hh
