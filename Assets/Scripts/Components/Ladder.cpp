#include "Assets/Scripts/Components/Ladder.h"

#include "Engine/Render/Palette.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

hh::SceneNode* NodeOf(const hh::Ref<hh::GameObject>& object)
{
    return object ? &object->Node() : nullptr;
}

/// Half the width of the drawn limit bars (metres).
constexpr float LimitBarHalfWidth = 0.3f;

} // namespace

hh::SceneNode* Ladder::TopLimit() const
{
    return NodeOf(topLimit);
}

hh::SceneNode* Ladder::BottomLimit() const
{
    return NodeOf(bottomLimit);
}

hh::SceneNode* Ladder::PositionAndDirection() const
{
    return NodeOf(climbDirection);
}

bool Ladder::IsComplete() const
{
    return climbDirection && topLimit && bottomLimit;
}

float Ladder::TopHeight() const
{
    return topLimit->Node().Position().y;
}

float Ladder::BottomHeight() const
{
    return bottomLimit->Node().Position().y;
}

hh::Vec3 Ladder::ClimbPosition() const
{
    return climbDirection->Node().Position();
}

hh::Vec3 Ladder::ClimbForward() const
{
    return climbDirection->Node().Forward();
}

void Ladder::Update()
{
    if (!IsComplete() || !GetScene().Debug().IsShown())
    {
        return;
    }
    // The climbing frame as the ability reads it, in the ladder's colour: where the climber hangs, which way
    // it faces, and the two heights it climbs between.
    static const hh::Rgba color = hh::Palette().ColorOf(hh::Surface::Ladder);
    hh::DebugDraw& debug = GetScene().Debug();
    const hh::Vec3 place = ClimbPosition();
    const hh::Vec3 forward = ClimbForward();
    const hh::Vec3 side = hh::Vec3::Cross(hh::Vec3::Up(), forward).Normalized() * LimitBarHalfWidth;
    debug.Line(place, place + forward * 0.5f, color);
    for (const float height : {TopHeight(), BottomHeight()})
    {
        const hh::Vec3 bar{place.x, height, place.z};
        debug.Line(bar - side, bar + side, color);
    }
}

} // namespace hh
