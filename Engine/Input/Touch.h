#pragma once

#include "Engine/Core/Vec2.h"

namespace hh
{

enum class TouchPhase
{
    /// The finger came down this frame.
    Began,
    /// It moved this frame.
    Moved,
    /// It is down and did not move this frame.
    Stationary,
    /// It was lifted this frame; the touch is gone next frame.
    Ended,
    /// The system took it away (the window lost focus); gone next frame.
    Cancelled
};

/// One finger on the screen (or the left mouse button, which counts as a finger). Positions are in screen
/// pixels with the origin at the bottom left, y up.
struct Touch
{
    /// The finger id the left mouse button is reported with; real fingers and scripted ones are never
    /// negative.
    static constexpr long long MouseFingerId = -1;

    /// Stays the same for as long as the finger is down.
    long long fingerId = 0;
    Vec2 position;
    /// Movement since the last frame.
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

} // namespace hh
