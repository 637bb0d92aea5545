#pragma once

#include "Engine/Scene/Ref.h"

namespace hh
{

class Collider;

/// The ledge the grab from the air refuses for a while after the character let go of it (a drop, a jump
/// away), so that the next airborne frame does not take hold of it again at once.
class ClimbLedgeBlock
{
public:
    /// Seconds a blocked ledge stays refused.
    static constexpr float Duration = 1.0f;

    /// Refuses collider from now on (none: lifts any block).
    void Block(Collider* collider, float now);
    /// Whether collider is the blocked one and the block, set at blockStart, still holds at now.
    bool Refuses(const Collider* collider, float now) const;
    /// Whether a block set at blockStart still holds at time now: now - blockStart < `Duration`.
    static bool IsActive(float now, float blockStart);

    Collider* Blocked() const { return _collider.Get(); }
    float StartTime() const { return _startTime; }

private:
    Ref<Collider> _collider;
    float _startTime = 0.0f;
};

} // namespace hh
