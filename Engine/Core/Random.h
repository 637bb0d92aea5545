#pragma once

#include "Engine/Core/Vec2.h"

#include <cstdint>

namespace hh
{

/// A seeded pseudo-random generator (PCG32). The same seed gives the same sequence on every platform and
/// compiler, which keeps headless runs and replays repeatable.
class Random
{
public:
    static constexpr std::uint64_t DefaultSeed = 0x853c49e6748fea9bull;

    explicit Random(std::uint64_t seed = DefaultSeed) { SetSeed(seed); }

    /// Restarts the sequence that `seed` selects.
    void SetSeed(std::uint64_t seed);

    /// Where the sequence stands: two generators with the same state give the same numbers from here on.
    std::uint64_t State() const { return _state; }

    /// The next 32 random bits.
    std::uint32_t NextUInt();

    /// A whole number in [minInclusive, maxExclusive), every one equally likely; minInclusive when the range
    /// is empty (maxExclusive <= minInclusive).
    int Range(int minInclusive, int maxExclusive);
    /// A number between min and max, both included (the order of the bounds does not matter).
    float Range(float min, float max);
    /// A number in [0, 1], both included.
    float Value01();
    /// A point inside or on the circle of radius 1 around the origin, uniformly spread over its area.
    Vec2 InsideUnitCircle();

    /// A seed that differs from launch to launch (from the system's entropy source), for what must not repeat
    /// between games: room names, where the interactive game spawns its players.
    static std::uint64_t LaunchSeed();

    /// The generator that gameplay code shares (spawn offsets, footstep sounds); seed it with
    /// SetSeed for a repeatable run. It starts at DefaultSeed: scripted runs repeat; the interactive game
    /// seeds it with LaunchSeed.
    static Random& Shared();

private:
    std::uint64_t _state = 0;
};

} // namespace hh
