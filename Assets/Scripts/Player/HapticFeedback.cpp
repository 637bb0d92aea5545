/*
 * Maps three named messages to vibration pulses of different lengths. All go through Pulse, the
 * one place that checks whether the component is active.
 */
#include "Assets/Scripts/Player/HapticFeedback.h"

#include "Engine/Input/Haptics.h"

namespace hh
{

void HapticFeedback::OnHardLanding()
{
    Pulse(hardLandingMilliseconds);
}

void HapticFeedback::OnGrab()
{
    Pulse(grabMilliseconds);
}

void HapticFeedback::OnDeath()
{
    Pulse(deathMilliseconds);
}

void HapticFeedback::Pulse(int milliseconds) const
{
    // A remote player's copy, switched off, must not shake this player's phone.
    if (IsActiveAndEnabled())
    {
        hh::Haptics::Pulse(milliseconds);
    }
}

bool HapticFeedback::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "OnHardLanding")
    {
        OnHardLanding();
    }
    else if (operation == "OnGrab")
    {
        OnGrab();
    }
    else if (operation == "OnDeath")
    {
        OnDeath();
    }
    else
    {
        return Component::ReceiveMessage(operation, message);
    }
    // A handled name returns true even when Pulse held the vibration back because the component is
    // switched off.
    return true;
}

} // namespace hh
