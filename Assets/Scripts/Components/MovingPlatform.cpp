/*
 * Moves an object along a cosine curve, recomputing its local position from the saved start each
 * frame so that rounding errors don't add up.
 */
#include "Assets/Scripts/Components/MovingPlatform.h"

#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

void MovingPlatform::Awake()
{
    _start = Node().LocalPosition();
}

void MovingPlatform::Update()
{
    if (period <= 0.0f)
    {
        return;
    }
    // Wrapped to one period so that a long session keeps its precision.
    _elapsed = std::fmod(_elapsed + GetScene().Clock().DeltaTime(), period);
    Node().SetLocalPosition(PositionAt(_elapsed));
}

hh::Vec3 MovingPlatform::PositionAt(float elapsed) const
{
    if (period <= 0.0f)
    {
        return _start;
    }
    // With a period of 4 s, 1 s gives phase pi/2 and half of travel, 2 s gives the whole of it.
    const float phase = 2.0f * hh::MathUtil::Pi * elapsed / period;
    return _start + travel * (0.5f - 0.5f * hh::PortableMath::Cos(phase));
}

} // namespace hh
