#pragma once

#include "Engine/Core/Vec3.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hh
{

/// What the watched character was and did at the end of one simulated frame.
struct SimFrame
{
    uint64_t frame = 0;
    /// Game clock in seconds.
    double time = 0.0;
    /// False while the level has no character (before one is spawned, between death and respawn).
    bool hasCharacter = false;
    /// World position of the character's object (metres).
    Vec3 position;
    /// World rotation as Euler angles in degrees, each in [0, 360).
    Vec3 rotation;
    /// The ability that drives the character, "" for none or unknown.
    std::string ability;
    std::optional<bool> grounded;
    /// Full name of the current animation state, "" when unknown.
    std::string animationState;
    std::optional<float> hitPoints;
    /// The frame's state hash (`StateDigest`), when the run computes them.
    std::optional<uint64_t> stateHash;

    /// One JSON line with fixed decimals (no newline): the same frame always gives the same bytes.
    std::string ToJsonLine() const;
};

} // namespace hh
