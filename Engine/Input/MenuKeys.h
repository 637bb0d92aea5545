#pragma once

namespace hh
{

/// What the keyboard's menu keys asked for in one frame: Tab and Down step the focus forward, Shift+Tab and
/// Up back, Enter presses the focused button, Escape (or a phone's back button) goes back: pauses a game,
/// leaves a panel. Held keys repeat as the system repeats them.
struct MenuKeys
{
    /// Focus steps, forward positive.
    int steps = 0;
    bool confirm = false;
    bool back = false;

    constexpr bool Any() const { return steps != 0 || confirm || back; }
};

} // namespace hh
