#pragma once

#include <chrono>

// Loops that step a test's world: frame by frame on the game clock, or for as long as the wall clock allows
// when the world also moves outside the frame (a server and its clients exchanging packets).
namespace hh::test
{

/// How many frames of `frame` seconds make `seconds`, to the nearest whole frame.
inline int FramesIn(float seconds, float frame)
{
    return static_cast<int>(seconds / frame + 0.5f);
}

/// Calls `step` the given number of times.
template <class Step> void StepFrames(int frames, Step&& step)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        step();
    }
}

/// Calls `step` at most `frames` times, until `condition` holds after one; answers whether it did.
template <class Step, class Condition> bool StepUntil(int frames, Step&& step, Condition&& condition)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        step();
        if (condition())
        {
            return true;
        }
    }
    return false;
}

/// Calls `step` until `done` holds, asking before each step, or until `seconds` of wall-clock time have
/// passed; answers `done`. The limit is wall-clock time because the loopback network moves on it.
template <class Step, class Done> bool StepUntilDeadline(double seconds, Step&& step, Done&& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        step();
    }
    return true;
}

} // namespace hh::test
