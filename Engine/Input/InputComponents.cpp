/*
 * Registers the device enumeration and the PlayerInput component under their level-data names,
 * with both fields going through setters.
 */
#include "Engine/Input/InputComponents.h"

#include "Engine/Input/PlayerInput.h"
#include "Engine/Registry/ComponentRegistry.h"

namespace hh
{

void RegisterInputComponents(ComponentRegistry& registry)
{
    // "KeyboardMouse" here has no ampersand, while DeviceName answers "Keyboard&Mouse", so the two
    // spellings are not interchangeable.
    registry.RegisterEnum<InputDevice>("InputDevice", {{"None", InputDevice::None},
                                                       {"KeyboardMouse", InputDevice::KeyboardMouse},
                                                       {"Gamepad", InputDevice::Gamepad},
                                                       {"Touch", InputDevice::Touch},
                                                       {"Script", InputDevice::Script}});
    registry.Register<PlayerInput>("PlayerInput")
        .Field("autoSwitchControls", &PlayerInput::SetAutoSwitchControls)
        .Field("controlScheme", &PlayerInput::SetControlScheme)
        .Operation("DisableAutoSwitchControls");
}

} // namespace hh
