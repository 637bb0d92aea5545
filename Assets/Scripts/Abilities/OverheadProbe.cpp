/*
 * Both checks run the same upward sphere sweep and differ only in how they read its hit.
 */
#include "Assets/Scripts/Abilities/OverheadProbe.h"

#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

bool Sweep(const hh::Component& character, float radius, float reach, hh::PhysicsLayerMask mask,
           hh::CastHit& hit)
{
    // The sphere's centre starts at the feet, so its top gets to `reach` plus `radius`: 1.5 and
    // 0.3 cover 1.8 m.
    hh::PhysicsWorld& physics = hh::PhysicsWorld::Of(character.GetScene());
    return physics.SphereCast(character.Node().Position(), radius, hh::Vec3::Up(), hit, reach, mask,
                              hh::QueryTriggers::Ignore);
}

} // namespace

bool OverheadProbe::CeilingAbove(const hh::Component& character, float radius, float reach,
                                 hh::PhysicsLayerMask mask, float aboveHeight)
{
    hh::CastHit hit;
    if (!Sweep(character, radius, reach, mask, hit))
    {
        return false;
    }
    // False does not mean clear: with an `aboveHeight` of 1.0, a hit 1.2 m up gives true, but one
    // at 0.8 m gives false, just like no hit.
    return hit.point.y - character.Node().Position().y > aboveHeight;
}

bool OverheadProbe::IsClear(const hh::Component& character, float radius, float reach,
                            hh::PhysicsLayerMask mask)
{
    hh::CastHit hit;
    return !Sweep(character, radius, reach, mask, hit);
}

} // namespace hh
