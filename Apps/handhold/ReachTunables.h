#pragma once

#include "Engine/Physics/PhysicsLayerMask.h"

namespace hh
{

class Scene;

/// What the reach check assumes the character can do, taken from the level's player (the first object with
/// the walking ability, with its motor, capsule, air, climbing, wall-run and health parts) or, in a level
/// without one, from those classes' defaults. Metres, seconds, degrees.
struct ReachTunables
{
    float radius = 0.28f;
    float height = 1.8f;
    /// The capsule's heights crouching and crawling, through low tunnels.
    float crouchHeight = 1.0f;
    float crawlHeight = 0.5f;
    float stepOffset = 0.25f;
    float slopeLimit = 45.0f;
    /// Downwards, positive.
    float gravity = 15.0f;
    float runSpeed = 5.3f;
    float jumpHeight = 1.2f;
    /// The hands' height above the feet (the grab reference), and how far above them the ledge search looks.
    float handHeight = 1.9f;
    float grabSearchAbove = 1.0f;
    /// The hanging pose: the root this far out from the face and below the edge.
    float hangOut = 0.4f;
    float hangBelow = 1.9f;
    float wallRunSpeed = 5.0f;
    /// Hops between ledges: the farthest, and the heights up and down they reach.
    float hopDistance = 2.25f;
    float hopUp = 1.0f;
    float hopDown = 1.0f;
    /// The climb onto a waist-high wall: the heights it takes, on the layers it takes them.
    float shortClimbLow = 0.5f;
    float shortClimbHigh = 1.5f;
    PhysicsLayerMask shortClimbable;
    /// The highest fall the character lives through, and the lowest that hurts.
    float survivableFall = 5.0f;
    float hardLanding = 3.0f;
    PhysicsLayerMask solids;
    PhysicsLayerMask climbable;

    static ReachTunables Of(Scene& scene);

    /// The farthest a running jump carries the feet across while landing `rise` metres higher (negative:
    /// lower), or 0 where the jump does not get that high.
    float JumpReach(float rise) const;
    /// The highest edge, above the feet, that a jump's grab surely takes: the hands at the top of the jump
    /// and half of how far above them the search looks (it looks along a sweep that the timing may not fill).
    float GrabReach() const { return jumpHeight + handHeight + grabSearchAbove * 0.5f; }
};

} // namespace hh
