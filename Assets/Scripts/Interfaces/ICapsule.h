#pragma once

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
};
