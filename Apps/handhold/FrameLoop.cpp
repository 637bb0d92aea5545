/*
 * Drives a per-frame callback with measured wall-clock seconds until it answers false. The
 * callback and its timer travel together in one state object, on the stack for the desktop loop
 * and on the heap for the browser.
 */
#include "Apps/handhold/FrameLoop.h"

#include <chrono>
#include <memory>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace hh
{

namespace
{

/// Wall-clock time between calls.
class FrameTimer
{
public:
    float Next()
    {
        const auto now = std::chrono::steady_clock::now();
        const float seconds = std::chrono::duration<float>(now - _last).count();
        _last = now;
        return seconds;
    }

private:
    // Starts at construction, so the first Next() measures the time since the timer was made, not
    // since some arbitrary epoch.
    std::chrono::steady_clock::time_point _last = std::chrono::steady_clock::now();
};

struct LoopState
{
    std::function<bool(float)> frame;
    FrameTimer timer;
};

} // namespace

#if defined(__EMSCRIPTEN__)

void RunFrameLoop(std::function<bool(float frameSeconds)> frame)
{
    // Released never: the page keeps calling it until the tab closes.
    auto* state = new LoopState{std::move(frame), {}};
    // The lambda captures nothing, so it converts to the plain function pointer this call takes;
    // the state arrives through the void pointer instead.
    emscripten_set_main_loop_arg(
        [](void* argument)
        {
            auto* loop = static_cast<LoopState*>(argument);
            if (!loop->frame(loop->timer.Next()))
            {
                emscripten_cancel_main_loop();
            }
        },
        state, 0, 1);
}

#else

void RunFrameLoop(std::function<bool(float frameSeconds)> frame)
{
    LoopState state{std::move(frame), {}};
    while (state.frame(state.timer.Next()))
    {
    }
}

#endif

} // namespace hh
