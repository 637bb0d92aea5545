#pragma once

#include "Engine/Render/Screenshot.h"

#include <string>
#include <vector>

namespace hh
{

class Scene;

/// `check-level --reach`: where a player can get to in a built level, from its spawn points, with the level's
/// player tunables (ReachGraph), and what the level asks of the player that cannot be reached: tutorial
/// points, course gates (each course from its own spawn), ledges that can be grabbed but are left only by
/// falling, and spawn points inside solids or above no ground.
class ReachCheck
{
public:
    struct Result
    {
        /// "warning: …" lines, in the order of the checks.
        std::vector<std::string> warnings;
        /// The level from above, north up: reachable tops coloured by the move that first reached them,
        /// unreachable tops dark red, spawns white, points and gates cyan where reached and magenta where
        /// not.
        Image picture;
    };

    static Result Run(Scene& scene);
};

} // namespace hh
