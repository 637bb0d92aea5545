/*
 * Sleeps at each input step until as much wall time has passed since the first call as the game
 * clock shows.
 */
#include "Apps/handhold/RealTimePacer.h"

#include "Engine/Scene/Scene.h"

#include <thread>

namespace hh
{

void RealTimePacer::OnInput(Scene& scene)
{
    const auto now = std::chrono::steady_clock::now();
    if (!_started)
    {
        _start = now;
        _started = true;
    }
    // Measured from the first call, not from the previous frame, so sleep errors do not add up: at
    // game time 2.5 s the frame is due 2.5 s after the start, and a late frame does not sleep.
    const auto due = _start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(scene.Clock().TimePrecise()));
    std::this_thread::sleep_until(due);
}

} // namespace hh
