/*
 * Passes a single request on to the referenced PlayerInput, or does nothing when the reference is
 * empty.
 */
#include "Assets/Scripts/Inputs/Utilities/MobileDisableAutoSwitchControls.h"

#include "Engine/Input/PlayerInput.h"

namespace hh
{

void MobileDisableAutoSwitchControls::DisableAutoSwitchControls()
{
    if (hh::PlayerInput* input = playerInput.Get())
    {
        input->DisableAutoSwitchControls();
    }
}

} // namespace hh
