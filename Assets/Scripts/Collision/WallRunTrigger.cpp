#include "Assets/Scripts/Collision/WallRunTrigger.h"

#include "Engine/Render/Palette.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

/// Lengths of the drawn wall normal and run direction (metres).
constexpr float NormalLength = 0.5f;
constexpr float DirectionLength = 1.5f;

} // namespace

hh::SceneNode* WallRunTrigger::WallContact() const
{
    return wallContact ? &wallContact->Node() : nullptr;
}

hh::Vec3 WallRunTrigger::WallMoveDirection() const
{
    return wallMovementDirection ? wallMovementDirection->Node().Forward() : hh::Vec3::Zero();
}

void WallRunTrigger::Update()
{
    if (!GetScene().Debug().IsShown())
    {
        return;
    }
    const hh::SceneNode* contact = WallContact();
    if (contact == nullptr)
    {
        return;
    }
    // The wall's outward normal and the run direction from the wall line, in the marker's colour.
    static const hh::Rgba color = hh::Palette().ColorOf(hh::Surface::WallRun);
    hh::DebugDraw& debug = GetScene().Debug();
    const hh::Vec3 place = contact->Position();
    debug.Line(place, place + contact->Forward() * NormalLength, color);
    debug.Line(place, place + WallMoveDirection() * DirectionLength, color);
}

} // namespace hh
