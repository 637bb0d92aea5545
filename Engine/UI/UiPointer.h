#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiRect.h"

namespace hh
{

/// What the primary pointer did to one rectangle this frame.
struct PointerEvents
{
    /// The pointer went down inside the rectangle this frame.
    bool pressed = false;
    /// A press that began inside the rectangle ended this frame (wherever the pointer is now).
    bool released = false;
    /// Released inside the rectangle after a press that began inside it.
    bool clicked = false;
    /// A press that began inside the rectangle is still held.
    bool held = false;
    /// Pointer position in screen pixels.
    Vec2 position;
    /// Movement of a held press since the last frame, in pixels (zero when not held).
    Vec2 dragDelta;
};

/// Turns the primary pointer (mouse or first touch) into press, release, click and drag events for one
/// rectangle: the UI's buttons and touch zones each keep one, and call `Update` once per open UI frame.
/// A press belongs to the rectangle it began in, so dragging out and back still ends in one release.
class UiPointer
{
public:
    /// owner names whoever may hold the pointer alone (`UiContext::CapturePointer`); nobody by default.
    explicit UiPointer(const void* owner = nullptr) : _owner(owner) {}

    /// The events of this frame for the rectangle; all false when no UI frame is open. While someone else
    /// holds the pointer, it counts as up and outside: a press in progress ends without a click.
    PointerEvents Update(const UiRect& rect);

private:
    const void* _owner;
    Vec2 _lastPosition;
    bool _holding = false;
};

} // namespace hh
