#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Input/InputAction.h"

namespace hh
{

/// The value of every action at one moment: the two sticks and the seven buttons.
struct ActionState
{
    /// Movement, x = right, y = forward, each in [-1, 1].
    Vec2 move;
    /// Look delta of this frame in screen pixels, x = yaw (right), y = pitch (up).
    Vec2 look;
    bool jump = false;
    bool sprint = false;
    bool crouch = false;
    bool drop = false;
    bool crawl = false;
    bool roll = false;
    bool interact = false;

    constexpr bool operator==(const ActionState&) const = default;

    /// A button's state; false for Move and Look.
    bool IsPressed(InputAction action) const;
    /// Sets a button; Move and Look are left alone.
    void SetPressed(InputAction action, bool pressed);
    /// Move's or Look's value; zero for the buttons.
    Vec2 Stick(InputAction action) const;
};

} // namespace hh
