#pragma once

#include "Engine/Core/Vec3.h"

#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// What the character did over a simulated run.
struct SimSummary
{
    /// An ability starting or stopping, at a game clock time in seconds.
    struct AbilityChange
    {
        double time = 0.0;
        std::string ability;
        bool started = true;
    };

    int frames = 0;
    /// Game clock at the end of the run (seconds).
    double duration = 0.0;
    std::vector<AbilityChange> abilities;
    /// Whether there was a character at the end; the values below are its last ones.
    bool hasCharacter = false;
    Vec3 finalPosition;
    std::optional<float> hitPoints;

    /// Readable lines: the run, every start and stop with its time, the final position and the health.
    std::string ToText() const;
};

} // namespace hh
