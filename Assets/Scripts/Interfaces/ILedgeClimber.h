#pragma once

#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"

namespace hh
{

class PhysicsWorld;

/// What a ledge search asks of the character it searches for: the world to cast in, the layers of climbable
/// geometry, and whether its body and its hands fit at a candidate ledge.
class ILedgeClimber
{
public:
    virtual ~ILedgeClimber() = default;

    /// The physics world of the character's scene.
    virtual hh::PhysicsWorld& Physics() = 0;
    /// Layers of climbable geometry.
    virtual hh::PhysicsLayerMask ClimbMask() const = 0;
    /// Whether the body fits at the hanging position of that pair of hits.
    virtual bool PositionFreeToClimb(const hh::CastHit& horHit, const hh::CastHit& topHit) = 0;
    /// Whether the hands have room on the top at topHit's point.
    virtual bool HandsFreeAt(const hh::CastHit& topHit) = 0;
};

} // namespace hh
