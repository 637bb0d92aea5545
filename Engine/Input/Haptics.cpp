#include "Engine/Input/Haptics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace hh
{

namespace
{

#if defined(__EMSCRIPTEN__)
// A browser without vibration (a desktop one, or one that refuses before the first touch) has no
// navigator.vibrate or answers false, and node (the test suites) may have no navigator: nothing happens.
EM_JS(void, VibratePage, (int milliseconds), {
    if (typeof navigator == "undefined" || !navigator.vibrate)
    {
        return;
    }
    navigator.vibrate(milliseconds);
});

void Vibrate(int milliseconds)
{
    VibratePage(milliseconds);
}
#else
void Vibrate(int) {}
#endif

struct HapticsState
{
    Haptics::Sink sink = Vibrate;
    bool enabled = true;
};

HapticsState& State()
{
    static HapticsState state;
    return state;
}

} // namespace

void Haptics::Pulse(int milliseconds)
{
    if (State().enabled && milliseconds > 0)
    {
        State().sink(milliseconds);
    }
}

void Haptics::SetEnabled(bool enabled)
{
    State().enabled = enabled;
}

bool Haptics::IsEnabled()
{
    return State().enabled;
}

Haptics::Sink Haptics::SetSink(Sink sink)
{
    Sink previous = std::move(State().sink);
    State().sink = sink ? std::move(sink) : Sink(Vibrate);
    return previous;
}

} // namespace hh
