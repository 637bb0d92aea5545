/*
 * Warns about ladders that say they can be climbed off at the top but offer no place to do so. For
 * each such ladder it asks the climbing ability's own search for a top, then tests whether a
 * standing capsule fits there. Sharing that search keeps the check in step with what the ability
 * finds in play.
 */
#include "Apps/handhold/LadderClimbOffCheck.h"

#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Components/Ladder.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cstdio>

namespace hh
{
namespace
{

// Climbs to the root first and adds names on the way back, giving "Root/Child/Ladder".
std::string PathOf(const GameObject& object)
{
    const SceneNode* parent = object.Node().Parent();
    return parent != nullptr ? PathOf(parent->Owner()) + "/" + object.Name() : object.Name();
}

// The walk starts at the collider's own node, so a collider on the ladder object itself counts as
// well as one on a descendant.
bool IsUnder(const Collider& collider, const SceneNode& node)
{
    for (const SceneNode* at = &collider.Node(); at != nullptr; at = at->Parent())
    {
        if (at == &node)
        {
            return true;
        }
    }
    return false;
}

/// Whether the standing capsule fits on the top found, the ladder's own colliders aside.
bool HasRoomOn(PhysicsWorld& physics, const Ladder& ladder, const Vec3& top)
{
    constexpr float height = LadderClimbOffCheck::CapsuleHeight;
    constexpr float radius = LadderClimbOffCheck::CapsuleRadius;
    // Clear of the top itself, as the motor's room test is.
    constexpr float clearance = 0.05f;
    std::vector<Collider*> overlaps;
    // The two points are the centres of the capsule's end spheres. Its lowest point lies 0.05 m
    // above the top, since radius + 0.05 - radius = 0.05, and its highest exactly the capsule
    // height above it.
    physics.OverlapCapsule(top + Vec3::Up() * (radius + clearance), top + Vec3::Up() * (height - radius),
                           radius, overlaps, PhysicsLayerMask::All(), QueryTriggers::Ignore);
    // With no overlaps at all this is true, so empty space counts as room.
    return std::all_of(overlaps.begin(), overlaps.end(),
                       [&](const Collider* collider) { return IsUnder(*collider, ladder.Node()); });
}

} // namespace

std::vector<std::string> LadderClimbOffCheck::Find(Scene& scene)
{
    std::vector<std::string> warnings;
    PhysicsWorld& physics = PhysicsWorld::Of(scene);
    // The climber's offset from the ladder is the ability's default: the player template keeps it.
    constexpr float charOffset = ClimbLadderAbility::DefaultCharOffset;
    for (const GameObject* root : scene.RootObjects())
    {
        for (const Ladder* ladder : root->GetComponentsInChildren<Ladder>(true))
        {
            if (!ladder->CanClimbTop() || !ladder->IsComplete())
            {
                continue;
            }
            // Filled in by the search; the && makes sure the room test reads it only after a top
            // was found.
            Vec3 top;
            if (ClimbLadderAbility::FindClimbOffTop(physics, *ladder, charOffset, CapsuleHeight,
                                                    CapsuleRadius, top) &&
                HasRoomOn(physics, *ladder, top))
            {
                continue;
            }
            char text[256];
            std::snprintf(
                text, sizeof text,
                "' may be climbed off over its top, but from its top limit (%.2f m) there is no top with "
                "room to stand on %.1f m beyond the climber, at least %.1f m above its feet: the climb-off "
                "will not start",
                ladder->TopHeight(), ClimbLadderAbility::ClimbOffReach, ClimbLadderAbility::MinClimbOffRise);
            // The path is joined outside the fixed buffer, so a deeply nested ladder's name is
            // never cut short.
            warnings.push_back("warning: ladder '" + PathOf(ladder->GetGameObject()) + text);
        }
    }
    return warnings;
}

} // namespace hh
