#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

#include <cstdint>

namespace hh
{

/// What the last `CharacterController::Move` ran into, as a set of bits.
enum class CollisionFlags : uint8_t
{
    None = 0,
    /// A wall or a slope steeper than the slope limit.
    Sides = 1,
    /// Something above the capsule's upper half (a ceiling).
    Above = 2,
    /// Ground below the capsule's lower half.
    Below = 4
};

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b)
{
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b)
{
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag)
{
    return (flags & flag) != CollisionFlags::None;
}

/// The character's upright capsule, moved by collide-and-slide. It is a collider too (casts, overlaps and
/// triggers see it), but no rigid body: nothing pushes it, it moves only through `Move` or its node.
///
/// The capsule is centred at `Center` in the node's frame, upright along world +Y, `Height` tall from tip to
/// tip. `Move` keeps a gap of `SkinWidth` between the capsule and what it touches: a capsule that reads as
/// resting on the ground floats up to one skin width above it. Disabled (`SetEnabled(false)`), the
/// controller neither collides nor moves: `Move` does nothing and other queries do not see it. A move or a
/// size that is not finite (NaN, infinite) is refused and leaves the controller as it was.
class CharacterController : public Collider
{
public:
    CharacterController();
    ~CharacterController() override;

    /// Moves the capsule by a world displacement (metres), sliding along what it meets: up to a few slide
    /// iterations, steps up to `StepOffset`, no walking up slopes steeper than `SlopeLimit`, and first pushes
    /// the capsule out of anything it starts inside. Writes the new position to the node, sends a touch
    /// notice for each collider touched (see `IControllerHitListener`) and answers the collision flags.
    /// The reported velocity becomes the actual displacement after that push-out divided by the game clock's
    /// delta time.
    CollisionFlags Move(const Vec3& displacement);

    /// Whether the last move ended on ground (its flags hold `Below`).
    bool IsGrounded() const { return HasFlag(_flags, CollisionFlags::Below); }
    /// The flags of the last move.
    CollisionFlags Flags() const { return _flags; }
    /// Actual displacement of the last move, without its push out of what it started in, divided by the delta
    /// time of its frame (m/s); zero before any move and after a move in a frame of zero duration.
    const Vec3& Velocity() const { return _velocity; }
    /// Whether the last move came down onto the inside of a walkable face: standing on the ground, rather
    /// than resting on an edge or corner of it (a capsule rolling over a rim) or not landing at all.
    bool StandsOnFace() const { return IsGrounded() && _standsOnFace; }
    /// The collider under the capsule after the last move, or nullptr when not grounded.
    Collider* GroundCollider() const { return IsGrounded() ? _groundCollider.Get() : nullptr; }

    /// Capsule radius in metres; default 0.5.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Capsule height from tip to tip in metres; default 2. Raised to twice the radius if smaller.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// Capsule centre in the node's local frame (metres); default (0, 0, 0).
    const Vec3& Center() const { return _center; }
    void SetCenter(const Vec3& center);
    /// Gap kept between the capsule and other colliders (metres); default 0.08.
    float SkinWidth() const { return _skinWidth; }
    void SetSkinWidth(float skinWidth);
    /// Highest step the capsule climbs without a jump (metres); default 0.3.
    float StepOffset() const { return _stepOffset; }
    void SetStepOffset(float stepOffset);
    /// Steepest slope the capsule walks up, in degrees from horizontal; default 45.
    float SlopeLimit() const { return _slopeLimit; }
    void SetSlopeLimit(float degrees);
    /// Layers the capsule collides with; default all. Triggers never block it.
    PhysicsLayerMask CollisionMask() const { return _collisionMask; }
    void SetCollisionMask(PhysicsLayerMask mask) { _collisionMask = mask; }

    /// World position of the capsule's centre.
    Vec3 WorldCenter() const;

protected:
    void OnDisable() override;

private:
    friend class CharacterMotion;

    Ref<Collider> _groundCollider;
    Vec3 _velocity;
    Vec3 _center;
    float _radius = 0.5f;
    float _height = 2.0f;
    float _skinWidth = 0.08f;
    float _stepOffset = 0.3f;
    float _slopeLimit = 45.0f;
    PhysicsLayerMask _collisionMask = PhysicsLayerMask::All();
    CollisionFlags _flags = CollisionFlags::None;
    bool _standsOnFace = false;
};

} // namespace hh
