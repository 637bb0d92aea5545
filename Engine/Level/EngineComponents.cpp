#include "Engine/Level/EngineComponents.h"

#include "Engine/Input/PlayerInput.h"
#include "Engine/Level/ComponentRegistry.h"

namespace hh
{
namespace
{

void RegisterInput(ComponentRegistry& registry)
{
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

} // namespace

void RegisterEngineComponents(ComponentRegistry& registry)
{
    RegisterInput(registry);
}

} // namespace hh
