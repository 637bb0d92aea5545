#pragma once

#include <string_view>

namespace hh
{

/// Where actions come from; a `PlayerInput`'s control scheme is one of these.
enum class InputDevice
{
    None,
    KeyboardMouse,
    Gamepad,
    Touch,
    Script
};

/// "None", "Keyboard&Mouse", "Gamepad", "Touch", "Script".
std::string_view DeviceName(InputDevice device);

} // namespace hh
