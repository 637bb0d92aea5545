/*
 * Gathers the character's movement limits from a loaded level into one value and works out how far
 * a running jump carries. Of fills that value in layers: the struct's own defaults, then the hop
 * limits and the layer masks found by name, then whatever parts the level's player has. A part the
 * player lacks leaves the earlier value standing, so the player's parts must be read last.
 * JumpReach uses the finished numbers and does not look at the scene.
 */
#include "Apps/handhold/ReachTunables.h"

#include "Assets/Scripts/Abilities/AirControlAbility.h"
#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/Crawl.h"
#include "Assets/Scripts/Abilities/Crouch.h"
#include "Assets/Scripts/Abilities/Locomotion.h"
#include "Assets/Scripts/Abilities/ShortClimb.h"
#include "Assets/Scripts/Abilities/WallRun.h"
#include "Assets/Scripts/ClimbState/ClimbJumpState.h"
#include "Assets/Scripts/Components/Health.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{
namespace
{

/// Damage of a landing rises from nothing at the hard-landing height to this at the kill height.
constexpr float KillOnLandDamage = 200.0f;
/// A margin on the air's reach: the stick is not always held straight, nor the jump pressed at the edge.
constexpr float AirReachShare = 0.8f;

// A name the scene's layer table does not hold is skipped, so a level without some of the layers
// still gets a mask of the others.
PhysicsLayerMask MaskOf(const Scene& scene, std::initializer_list<const char*> names)
{
    PhysicsLayerMask mask;
    for (const char* name : names)
    {
        if (const std::optional<int> layer = scene.Layers().IndexOf(name))
        {
            mask = mask.With(*layer);
        }
    }
    return mask;
}

// Gives the object that carries the Locomotion, which may lie below the root, not the root itself.
// The Take functions start their searches from that object.
GameObject* FindPlayer(Scene& scene)
{
    for (GameObject* root : scene.RootObjects())
    {
        if (root->GetComponentInChildren<Locomotion>() != nullptr)
        {
            return &root->GetComponentInChildren<Locomotion>()->GetGameObject();
        }
    }
    return nullptr;
}

void TakeClimbing(const GameObject& player, ReachTunables& tunables)
{
    const auto* climb = player.GetComponentInChildren<ClimbAbility>();
    if (climb == nullptr)
    {
        return;
    }
    tunables.climbable = climb->settings.climbMask;
    tunables.grabSearchAbove = climb->settings.sphereCastMaxHeight;
    tunables.hangOut = climb->settings.offsetOnLedge.x;
    // The offset points down from the ledge, so its sign is turned: -1.9 becomes 1.9 below the
    // edge.
    tunables.hangBelow = -climb->settings.offsetOnLedge.y;
    if (const SceneNode* hands = climb->settings.grabReference)
    {
        tunables.handHeight = hands->LocalPosition().y;
    }
}

void TakeBody(const GameObject& player, ReachTunables& tunables)
{
    if (const auto* controller = player.GetComponentInChildren<CharacterController>())
    {
        tunables.radius = controller->Radius();
        tunables.height = controller->Height();
        tunables.stepOffset = controller->StepOffset();
        tunables.slopeLimit = controller->SlopeLimit();
    }
    if (const auto* mover = player.GetComponentInChildren<Mover>())
    {
        // The mover's downward gravity is negative; JumpReach takes a root of it and divides by
        // it, so it has to be positive here.
        tunables.gravity = -mover->Gravity;
        tunables.solids = mover->GroundLayers;
    }
}

void TakeMoves(const GameObject& player, ReachTunables& tunables)
{
    if (const auto* walk = player.GetComponentInChildren<Locomotion>())
    {
        tunables.runSpeed = walk->sprintSpeed;
    }
    const auto* air = player.GetComponentInChildren<AirControlAbility>();
    const auto* health = player.GetComponentInChildren<Health>();
    if (air != nullptr)
    {
        tunables.jumpHeight = air->jumpHeight;
        const float points = health != nullptr ? static_cast<float>(health->MaxHP()) : 100.0f;
        // Damage grows evenly between the two heights, so the share of it that the health can bear
        // is also the share of the way to the kill height. With 100 points the share is 0.5;
        // heights of 3 and 7 m then give 3 + 4 * 0.5 = 5 m. The cap at 1 keeps the result from
        // passing the kill height.
        const float share = std::min(points / KillOnLandDamage, 1.0f);
        tunables.hardLanding = air->heightForHardLand;
        tunables.survivableFall =
            air->heightForHardLand + (air->heightForKillOnLand - air->heightForHardLand) * share;
    }
    if (const auto* run = player.GetComponentInChildren<WallRun>())
    {
        tunables.wallRunSpeed = run->wallRunSpeed;
    }
    if (const auto* crouch = player.GetComponentInChildren<Crouch>())
    {
        tunables.crouchHeight = crouch->capsuleHeightOnCrouch;
    }
    if (const auto* crawl = player.GetComponentInChildren<Crawl>())
    {
        tunables.crawlHeight = crawl->capsuleHeightOnCrawl;
    }
    if (const auto* climb = player.GetComponentInChildren<ShortClimb>())
    {
        tunables.shortClimbLow = climb->minClimbHeight;
        tunables.shortClimbHigh = climb->maxClimbHeight;
        tunables.shortClimbable = climb->shortClimbMask;
    }
}

} // namespace

ReachTunables ReachTunables::Of(Scene& scene)
{
    ReachTunables tunables;
    // The hop limits come from a freshly made state, not from the player, so they do not vary with
    // the level.
    const ClimbJumpState hop;
    tunables.hopDistance = hop.maxJumpDistance;
    tunables.hopUp = hop.maxHeight;
    tunables.hopDown = -hop.minHeight;
    // The player template's masks, for a level without a player.
    tunables.solids =
        MaskOf(scene, {"Default", "Ground", "Climbable", "Ledge", "Obstacle", "Movable", "Wall"});
    tunables.climbable = MaskOf(scene, {"Climbable", "Ledge"});
    tunables.shortClimbable = MaskOf(scene, {"Obstacle"});
    if (const GameObject* player = FindPlayer(scene))
    {
        TakeBody(*player, tunables);
        TakeMoves(*player, tunables);
        TakeClimbing(*player, tunables);
    }
    return tunables;
}

float ReachTunables::JumpReach(float rise) const
{
    const float launch = std::sqrt(2.0f * gravity * jumpHeight);
    // The square of the vertical speed left at that height. At a rise of 1.5 m it is 36 - 45 = -9:
    // the jump never gets there.
    const float left = launch * launch - 2.0f * gravity * rise;
    if (left < 0.0f)
    {
        return 0.0f;
    }
    // Adding the root picks the later crossing of that height, on the way down, which is the
    // landing.
    const float flight = (launch + std::sqrt(left)) / gravity;
    return AirReachShare * runSpeed * flight;
}

} // namespace hh
