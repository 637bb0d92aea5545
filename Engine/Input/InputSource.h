#pragma once

#include "Engine/Input/ActionState.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Input/MenuKeys.h"
#include "Engine/Input/Touch.h"

#include <vector>

namespace hh
{

class Scene;

/// Something that produces actions: the SDL devices, or a script. The input system asks every source once
/// per frame, at the start of frame step 1.
class InputSource
{
public:
    virtual ~InputSource() = default;

    /// Reads the device and writes this frame's actions into `actions` (which starts neutral) and its touches
    /// into `touches` (which starts empty).
    virtual void Poll(Scene& scene, ActionState& actions, std::vector<Touch>& touches) = 0;
    /// The device that was used last (it sets the control scheme of players that follow the devices).
    virtual InputDevice LastUsedDevice() const = 0;
    /// Whether the device has a touch screen (the on-screen controls then show without being asked).
    virtual bool HasTouchScreen() const { return false; }
    /// The menu keys pressed since the previous `Poll`, read after it.
    virtual MenuKeys MenuKeysPressed() const { return {}; }

protected:
    InputSource() = default;
    InputSource(const InputSource&) = default;
    InputSource& operator=(const InputSource&) = default;
};

} // namespace hh
