#pragma once

#include "Engine/Core/Vec3.h"

namespace hh
{

class SceneNode;

/// The collision-capsule side of the character motor: its size (metres) and its collision switch. The
/// capsule always stands on the character's origin.
class ICapsule
{
public:
    virtual ~ICapsule() = default;

    /// Height from tip to tip; the radius is kept at most half the height.
    virtual void SetCapsuleSize(float newHeight, float newRadius) = 0;
    /// Back to the size the capsule had when the character was created.
    virtual void ResetCapsuleSize() = 0;
    virtual float GetCapsuleHeight() const = 0;
    virtual float GetCapsuleRadius() const = 0;
    virtual void EnableCollision() = 0;
    /// Off: the capsule neither collides nor moves by velocity; root motion moves the character directly.
    virtual void DisableCollision() = 0;
    /// Whether a capsule of the given height and radius (at most half the height), standing on `feet`, would
    /// touch no solid the capsule collides with (the character's own colliders, triggers and the colliders
    /// of `except` and its children aside). Abilities ask it before they put a taller capsule, or the
    /// character itself, somewhere.
    virtual bool HasRoomFor(const hh::Vec3& feet, float height, float radius,
                            const hh::SceneNode* except = nullptr) = 0;
    /// The capsule height at the character's creation: the standing height.
    virtual float GetStandingHeight() const = 0;
};

} // namespace hh
