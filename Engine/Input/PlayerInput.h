#pragma once

#include "Engine/Input/ActionState.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class IInputReceiver;

/// The engine's input component: put it on the player's object, next to the components that implement
/// `IInputReceiver`. While it is enabled the scene's `InputSystem` hands it the actions each frame, and it
/// passes every change on to those receivers (only to enabled ones; a receiver that was off catches up with
/// all values when it comes back).
///
/// Its control scheme follows the device used last, unless switching is turned off (on phones, so that
/// touches on the on-screen controls do not change the scheme).
class PlayerInput : public Component
{
public:
    /// Keep the current control scheme whatever device is used.
    void DisableAutoSwitchControls() { _autoSwitch = false; }
    void SetAutoSwitchControls(bool enabled) { _autoSwitch = enabled; }
    bool IsAutoSwitchingControls() const { return _autoSwitch; }
    InputDevice ControlScheme() const { return _scheme; }
    void SetControlScheme(InputDevice scheme) { _scheme = scheme; }

    /// Called by the input system in frame step 1.
    void Deliver(const ActionState& actions, InputDevice lastUsedDevice);

    /// Operations level events may call: "DisableAutoSwitchControls".
    bool ReceiveMessage(std::string_view operation, const Message& message) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Delivered
    {
        Ref<Component> component;
        IInputReceiver* receiver = nullptr;
        ActionState last;
    };

    void DeliverTo(IInputReceiver& receiver, const ActionState& actions, const ActionState* previous) const;
    Delivered* Find(const Component& component);

    std::vector<Delivered> _delivered;
    InputDevice _scheme = InputDevice::None;
    bool _autoSwitch = true;
};

} // namespace hh
