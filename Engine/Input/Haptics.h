#pragma once

#include <functional>

namespace hh
{

/// Short vibrations of the device in the player's hands, where the platform offers them (a phone's browser,
/// through `navigator.vibrate`); elsewhere a pulse does nothing. The player's setting switches them off
/// (`SetEnabled`, from the preference "Haptics"). Tests see the pulses through a sink of their own.
class Haptics
{
public:
    using Sink = std::function<void(int milliseconds)>;

    /// Vibrates for that many milliseconds, unless switched off.
    static void Pulse(int milliseconds);
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// Installs a sink in place of the platform's vibration and returns the one it replaces; an empty
    /// function restores the platform's.
    static Sink SetSink(Sink sink);
};

} // namespace hh
