#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"

namespace hh
{

/// Moves its object back and forth between where the level put it and that place plus `travel`, easing in
/// and out at both ends: a moving platform of a level (a ledge that travels, a lift). The motion is in the
/// parent's frame, so a platform inside a moving group moves with the group too.
class MovingPlatform : public hh::Component
{
public:
    /// Metres from the start position to the far end, in the parent's frame.
    hh::Vec3 travel;
    /// Seconds of one round trip; 0 or less keeps the platform still.
    float period = 4.0f;

    /// Where the platform is after elapsed seconds of travel: start + travel * (1 - cos(2 pi t / period))
    /// / 2.
    hh::Vec3 PositionAt(float elapsed) const;

protected:
    void Awake() override;
    void Update() override;

private:
    hh::Vec3 _start;
    float _elapsed = 0.0f;
};

} // namespace hh
