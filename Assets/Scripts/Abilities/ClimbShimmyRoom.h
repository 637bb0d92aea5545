#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"

#include <vector>

namespace hh
{

class ClimbDebugDraw;
class Collider;
class PhysicsWorld;
struct ClimbSettings;

/// How far the held edge goes on to each side of the hands, and whether the hanging character must stop
/// shimmying that way: it measures the held face with capsule sweeps stepped sideways along it (`CastShimmy`
/// of `ClimbAbility`), and keeps a side stopped from below half the range until nearly all of it is free
/// again, so that the character does not stutter at the end of an edge.
class ClimbShimmyRoom
{
public:
    /// Where the hands hang and what they hold, for one measurement.
    struct Hands
    {
        Vec3 grab;
        Vec3 right;
        Vec3 forward;
        /// Metres behind the hands the sweeps start from (inside the body, clear of a leaning face).
        float backoff = 0.0f;
        Vec3 heldNormal;
        const Collider* held = nullptr;
    };

    /// Of the side range, the share below which a side stops and the outside corner may be asked for.
    static constexpr float MinRatio = 0.5f;

    /// Metres of the held face free to the side (direction -1 left, +1 right), in steps of
    /// range / iterations: the nearest sampled offset where the face is missing, else the whole range.
    float Measure(PhysicsWorld& physics, const ClimbSettings& settings, const Hands& hands, int direction,
                  ClimbDebugDraw& draw);
    /// Stops a side whose free distance falls below range * `MinRatio` and frees it again from 95 % of range.
    void UpdateStops(float leftDistance, float rightDistance, float range);
    bool StopsLeft() const { return _stopLeft; }
    bool StopsRight() const { return _stopRight; }

    /// A shimmy hit counts as the held face when normal . heldNormal >= 0.7.
    static bool IsSameFace(const Vec3& normal, const Vec3& heldNormal);
    /// The outside-corner rule: the side ends (distance <= range * minRatio), the stick is pushed sideways
    /// (|inputX| >= 0.2) and towards that side (direction +1: inputX not negative; -1: not positive).
    static bool RequestsCornerOut(float shimmyDistance, float range, float minRatio, float inputX,
                                  int direction);

private:
    int CountHeldFaceHits(PhysicsWorld& physics, const ClimbSettings& settings, const Hands& hands,
                          const Vec3& origin, ClimbDebugDraw& draw);

    bool _stopLeft = false;
    bool _stopRight = false;
    /// The sweeps' hits, kept so that a hanging frame does not allocate once they have grown.
    std::vector<CastHit> _hits;
};

} // namespace hh
