#pragma once

#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"

#include <optional>
#include <vector>

namespace hh
{

class Collider;

class ClimbDebugDraw;
class ILedgeClimber;

/// Follows the held edge from one hanging frame to the next: whether the edge already held is still in front
/// of the hands, and where. It is not a `LedgeSearch`, which looks for an edge to take: what decides whether
/// an edge may be taken (room for the hands, the overhang limit) was settled when it was taken, so tracking
/// does not ask it again and a shimmy does not drop the held edge where a new grab would be refused. Its rays
/// go down ahead of the hands along the facing, where a probe straight above a wall hit can graze the face of
/// a thin or turned wall and miss the top.
class HangTracker
{
public:
    /// Where the hands are and how far the probes reach.
    struct Hands
    {
        hh::Vec3 grab;
        hh::Vec3 forward;
        /// Radius of the sphere drawn at a wall hit.
        float wallMarkRadius = 0.0f;
        /// Length of the drawn top probe.
        float probeMarkLength = 0.0f;
    };

    /// The held edge found again.
    struct Found
    {
        hh::CastHit wall;
        hh::CastHit top;
    };

    /// A top hit is a ledge top when normal . up >= 0.5 (no steeper than 60 degrees).
    static constexpr float LedgeTopMinUp = 0.5f;
    static bool IsLedgeTop(const hh::Vec3& topNormal);

    /// Sweeps for the held collider's face and probes down ahead of the hands for its top; the first pair
    /// whose top is a ledge top with room for the body wins.
    std::optional<Found> Track(ILedgeClimber& climber, const LedgeSearch::WallSweep& sweep,
                               const hh::Collider& held, const Hands& hands, ClimbDebugDraw& draw);

private:
    std::optional<Found> TrackTopAbove(ILedgeClimber& climber, const hh::CastHit& wall, const Hands& hands,
                                       ClimbDebugDraw& draw);

    // Cast results, kept so that a hanging frame does not allocate once they have grown.
    std::vector<hh::CastHit> _wallHits;
    std::vector<hh::CastHit> _topHits;
};

} // namespace hh
