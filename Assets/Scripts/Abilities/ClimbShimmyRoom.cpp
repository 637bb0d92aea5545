/*
 * Sweeps capsules at the wall from points stepped sideways along the held edge, and derives free
 * distances, stop flags and a corner test from them. Measure calls CountHeldFaceHits at each
 * sample, where a count of zero marks the edge as missing. UpdateStops takes one distance per
 * side, and its flags persist between calls.
 */
#include "Assets/Scripts/Abilities/ClimbShimmyRoom.h"

#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/Abilities/ClimbSettings.h"
#include "Engine/Physics/PhysicsWorld.h"

#include <cmath>

namespace hh
{

namespace
{

// For unit normals this allows about 45 degrees between the two faces.
constexpr float SameFaceMinDot = 0.7f;
constexpr float CornerOutMinInput = 0.2f;
constexpr float ResumeRatio = 0.95f;

} // namespace

float ClimbShimmyRoom::Measure(PhysicsWorld& physics, const ClimbSettings& settings, const Hands& hands,
                               int direction, ClimbDebugDraw& draw)
{
    float free = settings.sideCastRange;
    const int samples = settings.sideCastIterations;
    if (samples <= 0)
    {
        return free;
    }
    const float step = settings.sideCastRange / static_cast<float>(samples);
    const Vec3 side = hands.right * static_cast<float>(direction);
    // From the farthest sample inwards: the result is the nearest sampled offset where the face is missing.
    for (int sample = 0; sample < samples; ++sample)
    {
        // With a range of 0.5 and 10 iterations the offsets run from 0.5 down to 0.05, so the
        // hands' own position is not sampled. A miss at the farthest sample alone returns the full
        // range, just as no miss does.
        const float reach = settings.sideCastRange - step * static_cast<float>(sample);
        if (CountHeldFaceHits(physics, settings, hands, hands.grab + side * reach, draw) == 0)
        {
            free = reach;
        }
    }
    return free;
}

int ClimbShimmyRoom::CountHeldFaceHits(PhysicsWorld& physics, const ClimbSettings& settings,
                                       const Hands& hands, const Vec3& origin, ClimbDebugDraw& draw)
{
    // Offset to the end sphere centres: 0.5 / 2 - 0.1 = 0.15, so the whole capsule is
    // sideCastHeight tall.
    const Vec3 up = Vec3::Up() * (settings.sideCastHeight / 2.0f - settings.sideCastRadius);
    const Vec3 back = hands.forward * hands.backoff;
    // The length grows by the backoff, which keeps the reach beyond the hands at
    // capsuleCastDistance.
    physics.CapsuleCastAll(origin + up - back, origin - up - back, settings.sideCastRadius, hands.forward,
                           _hits, settings.capsuleCastDistance + hands.backoff, settings.climbMask,
                           QueryTriggers::Collide);
    draw.Capsule(origin - up, origin + up, settings.sideCastRadius, settings.debugColor, 0.0f);
    int count = 0;
    for (const CastHit& hit : _hits)
    {
        if (hit.distance == 0.0f || !IsSameFace(hit.normal, hands.heldNormal) || !hit.collider ||
            hit.collider.Get() != hands.held)
        {
            continue;
        }
        ++count;
        draw.Sphere(hit.point, settings.sideCastRadius, settings.debugColor, 0.0f);
        draw.Line(origin, hit.point, settings.debugColor, 0.0f);
    }
    return count;
}

void ClimbShimmyRoom::UpdateStops(float leftDistance, float rightDistance, float range)
{
    const float stopDistance = range * MinRatio;
    const float resumeDistance = range * ResumeRatio;
    const auto update = [&](bool& stop, float distance)
    {
        // Between the thresholds the flag keeps its value: for a range of 0.5, 0.2 stops, 0.3
        // changes nothing and 0.5 frees.
        if (distance < stopDistance)
        {
            stop = true;
        }
        else if (distance >= resumeDistance)
        {
            stop = false;
        }
    };
    update(_stopRight, rightDistance);
    update(_stopLeft, leftDistance);
}

bool ClimbShimmyRoom::IsSameFace(const Vec3& normal, const Vec3& heldNormal)
{
    return Vec3::Dot(normal, heldNormal) >= SameFaceMinDot;
}

bool ClimbShimmyRoom::RequestsCornerOut(float shimmyDistance, float range, float minRatio, float inputX,
                                        int direction)
{
    // A distance exactly at the limit passes here, while UpdateStops needs one strictly below it.
    if (shimmyDistance > range * minRatio || std::fabs(inputX) < CornerOutMinInput)
    {
        return false;
    }
    return direction > 0 ? inputX >= 0.0f : inputX <= 0.0f;
}

} // namespace hh
