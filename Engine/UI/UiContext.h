#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/UI/SafeArea.h"

struct ImGuiContext;

namespace hh
{

/// The on-screen user interface's frame, on Dear ImGui: owns its own ImGui context, font and style, so
/// that several can live at once (two windows, a benchmark, tests) and each destroys only its own. Each frame
/// runs `BeginFrame` ... UI calls ... `EndFrame`; the UI types draw only while a frame is open, so the same
/// gameplay code runs headless, where no context exists, without effect.
///
/// A platform backend (the render layer's window) feeds the pointer and the screen size; without one the
/// caller gives them (`SetPointer`, `BeginFrame`), which is how tests and scripted runs drive the UI.
class UiContext
{
public:
    UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;
    ~UiContext();

    /// The live context, or nullptr (headless).
    static UiContext* Current();

    /// Opens the frame. screenSize in pixels; deltaTime in seconds (values <= 0 count as 1/60). When a
    /// platform backend has already set the screen size and time for this frame, they are kept.
    void BeginFrame(Vec2 screenSize, float deltaTime);
    /// Closes the frame and builds its draw lists (see `DrawData`).
    void EndFrame();
    bool IsFrameOpen() const { return _frameOpen; }

    /// Puts the primary pointer (mouse or first touch) at a screen position, pressed or not; takes effect
    /// at the next `BeginFrame`.
    void SetPointer(Vec2 position, bool down);

    /// While an owner holds the pointer (a full-screen ad), only the `UiPointer`s made with that owner see
    /// it; every other one sees it up and away. Each owner releases only its own hold.
    void CapturePointer(const void* owner) { _pointerOwner = owner; }
    void ReleasePointer(const void* owner);
    const void* PointerOwner() const { return _pointerOwner; }

    /// The safe area of the current screen; `BeginFrame` keeps its screen size current.
    const SafeArea& GetSafeArea() const { return _safeArea; }
    /// Sets the insets (pixels from each edge); the screen size comes from the frame. May be called at any
    /// time, as a phone is turned or a page reports new insets: what is laid out in the safe area follows
    /// from the next frame on.
    void SetSafeAreaInsets(float left, float top, float right, float bottom);

    /// The closed frame's ImGui draw data (ImDrawData*), for the renderer backend; nullptr before a frame.
    void* DrawData() const;
    /// Makes this context's ImGui state the current one, for the renderer backend's set-up and shut-down:
    /// with two windows in one process, the other's may be current, or none once it is gone.
    void MakeCurrent() const;

private:
    /// This context's own ImGui state, made current by each of its operations.
    ImGuiContext* _context = nullptr;
    SafeArea _safeArea;
    const void* _pointerOwner = nullptr;
    bool _frameOpen = false;
    bool _hasFrame = false;
};

} // namespace hh
