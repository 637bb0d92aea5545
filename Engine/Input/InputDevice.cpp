/*
 * Maps each device to a fixed name; a value outside the enumeration gives an empty view, and every
 * view refers to a literal.
 */
#include "Engine/Input/InputDevice.h"

namespace hh
{

std::string_view DeviceName(InputDevice device)
{
    switch (device)
    {
    case InputDevice::None:
        return "None";
    case InputDevice::KeyboardMouse:
        return "Keyboard&Mouse";
    case InputDevice::Gamepad:
        return "Gamepad";
    case InputDevice::Touch:
        return "Touch";
    case InputDevice::Script:
        return "Script";
    }
    return "";
}

} // namespace hh
