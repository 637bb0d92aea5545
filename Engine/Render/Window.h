#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace hh
{

/// What kind of window to open.
struct WindowSettings
{
    std::string title = "Handhold";
    /// Size of the window's drawing area in screen pixels.
    int width = 1280;
    int height = 720;
    /// Wait for the display's refresh on present (off for benchmarks and tests).
    bool vsync = true;
    bool resizable = true;
    /// Accept SDL's offscreen video driver, which SDL falls back to when there is no display: the picture
    /// is drawn but shown nowhere (benchmarks, screenshots). Off, such a machine counts as having no display.
    bool allowOffscreen = false;
};

class Window;

/// A window, or the sentence that says why none could be opened.
struct WindowResult
{
    std::unique_ptr<Window> window;
    std::string error;
};

/// An SDL window with an OpenGL 3.3 core context, current on the calling (frame) thread for the window's
/// life. Opening fails cleanly, with a message, on a machine without a display or without OpenGL 3.3.
///
/// SDL's event queue has one reader per frame. Either the window empties it itself (`PumpEvents`), or the
/// input layer does and hands each event to `HandleEvent`. Either way the window remembers the keys
/// pressed and whether closing was asked for until `ForgetFrameEvents`, and passes every event on to its
/// listeners (the UI).
class Window
{
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    static WindowResult Open(const WindowSettings& settings = {});

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// Empties SDL's event queue into `HandleEvent`.
    void PumpEvents();
    /// Takes one event read from SDL's queue by whoever reads it: remembers key presses and close
    /// requests, then hands the event to the listeners.
    void HandleEvent(const SDL_Event& event);
    /// Drops the key presses and the close request remembered so far; the frame calls it once it has
    /// looked at them.
    void ForgetFrameEvents();
    /// Whether the key was pressed since the last `ForgetFrameEvents`. keyName is SDL's key name ("F3",
    /// "Space", "`").
    bool WasKeyPressed(std::string_view keyName) const;
    /// The window's close box was used (or the system asked the application to quit) since the last
    /// `ForgetFrameEvents`.
    bool IsCloseRequested() const { return _closeRequested; }
    /// Adds a listener for every event of later pumps; answers the number that removes it again.
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int listenerId);

    /// Size of the drawing area in pixels (the back buffer), which may differ from the window size on
    /// high-density screens.
    int DrawableWidth() const;
    int DrawableHeight() const;
    /// Shows the back buffer.
    void Present();
    /// Waits until everything drawn so far has been drawn. A benchmark that times single frames calls it:
    /// the software renderer otherwise goes on rasterising one frame while the next is being timed.
    void Finish();

    /// "3.3 (Core Profile) Mesa 22.3.6" and the like.
    std::string GlVersion() const;
    std::string GlRenderer() const;

    SDL_Window* NativeWindow() const { return _window; }
    void* NativeContext() const { return _context; }

private:
    Window() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::vector<std::pair<int, EventListener>> _listeners;
    int _nextListenerId = 1;
    std::vector<int> _pressedKeys;
    bool _closeRequested = false;
};

} // namespace hh
