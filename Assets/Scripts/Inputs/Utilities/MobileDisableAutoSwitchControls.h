#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{
class PlayerInput;
}

namespace hh
{

/// Keeps the player's input component on its control scheme, so that touches on the on-screen controls do
/// not make it switch to another device's scheme.
class MobileDisableAutoSwitchControls : public hh::Component
{
public:
    /// The engine's input component (level data, heading "Target").
    hh::Ref<hh::PlayerInput> playerInput;

    /// Tells `playerInput` never to switch control schemes by itself.
    void DisableAutoSwitchControls();

protected:
    void Start() override { DisableAutoSwitchControls(); }
};

} // namespace hh
