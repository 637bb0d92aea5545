#pragma once

#include <string>
#include <vector>

namespace hh
{

class Scene;

/// Finds ladders that may be climbed off over their top but cannot be: from the top limit, where the
/// climber stops, there is no walkable top with room for the standing character within the climb-off's
/// reach, so the climb-off never starts. `check-level` warns about each one, so that the author moves the
/// top limit or clears the top. Measured with the shipped player's capsule.
class LadderClimbOffCheck
{
public:
    /// Metres: the shipped player's capsule.
    static constexpr float CapsuleHeight = 1.8f;
    static constexpr float CapsuleRadius = 0.28f;

    /// "warning: ladder 'PATH' ..." for each such ladder, in the order of the objects.
    static std::vector<std::string> Find(Scene& scene);
};

} // namespace hh
