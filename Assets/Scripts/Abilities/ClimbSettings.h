#pragma once

#include "Engine/Core/Curve.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Physics/PhysicsLayerMask.h"

#include <string>
#include <vector>

namespace hh
{

class SceneNode;

/// The tunables of `ClimbAbility`, kept apart from its runtime state: what the ledge detection sweeps and
/// where, the hanging casts, the start tween and the debug colour. Level data sets them under the ability's
/// own field names.
struct ClimbSettings
{
    /// Layers of climbable geometry; every ledge cast uses it.
    hh::PhysicsLayerMask climbMask;
    /// Layers that block the body at a hanging position (`PositionFreeToClimb`).
    hh::PhysicsLayerMask obstacleMask;
    /// Colliders whose object's tag is listed here are never grabbed.
    std::vector<std::string> ignoreTags;
    /// A node on the character at the height of the hands: the origin of every ledge cast.
    hh::SceneNode* grabReference = nullptr;
    /// Metres: radius of the overlap around the hands that gates `HasLedge`.
    float globalRadiusDetection = 0.5f;
    /// Metres from the grab point to the hanging character's position: x along the wall's outward
    /// horizontal normal, y vertical.
    hh::Vec2 offsetOnLedge;

    // Capsule Cast Parameters
    /// Metres: length of the forward sweeps while hanging; `HasLedge` sweeps twice this, centred on the
    /// hands.
    float capsuleCastDistance = 0.75f;
    /// Metres: height of the wall sweep capsule of `HasLedge`.
    float capsuleHeight = 1.0f;
    /// Metres: radius of the wall sweep capsules.
    float capsuleRadius = 0.15f;
    /// Number of world directions swept by `HasLedge`.
    int capsuleCastIterations = 10;

    // Sphere Cast Parameters (For Top Detection)
    /// Metres above the hands from which the top probes start.
    float sphereCastMaxHeight = 1.0f;
    /// Metres: length of the top probe of `HasLedge`.
    float sphereCastDistance = 2.0f;
    /// Metres: radius of the top probe sphere.
    float sphereCastRadius = 0.1f;

    // Shimmy Casting
    /// Samples per side in `CastShimmy`.
    int sideCastIterations = 10;
    /// Metres: how far to each side `CastShimmy` looks.
    float sideCastRange = 0.5f;
    /// Metres: radius of the shimmy capsules; also sets the height of the hanging wall sweep.
    float sideCastRadius = 0.1f;
    /// Metres: height of the shimmy capsules and of the hanging wall sweep.
    float sideCastHeight = 0.5f;

    // Foot Casting
    /// Layers that count as a wall for the feet (`HasWall`) and for the foot IK.
    hh::PhysicsLayerMask footMask;
    /// Metres: radius of the foot wall capsule.
    float footCastRadius = 0.3f;
    /// Metres: height of the foot wall capsule.
    float footCapsuleHeight = 1.0f;
    /// Metres: reach of the foot wall sweep.
    float footCastDistance = 1.0f;

    // Matching Position Parameters
    /// Seconds of the tween that carries the character onto the ledge at the start.
    float startClimbMatchTime = 0.15f;
    /// Easing of tweens given no curve of their own: linear progress 0..1 to interpolation factor.
    hh::Curve defaultMatchingCurve;

    /// Colour of the shimmy debug drawing.
    hh::Rgba debugColor{0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace hh
