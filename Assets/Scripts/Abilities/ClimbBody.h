#pragma once

#include "Assets/Scripts/Interfaces/ILedgeClimber.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class Collider;
class ICapsule;
class PhysicsWorld;
class Scene;
struct ClimbSettings;

/// The hanging character's body as the ledge searches see it: where it hangs below a ledge, whether it fits
/// there and whether the hands have room on the top. It is what `LedgeSearch` asks its climber through
/// `ILedgeClimber`, kept apart from `ClimbAbility`, which holds one and runs the searches, so that the search
/// and the ability do not call each other both ways.
class ClimbBody : public ILedgeClimber
{
public:
    explicit ClimbBody(const ClimbSettings& settings) : _settings(settings) {}

    /// The scene whose physics world the tests ask, and the character's capsule, whose size the body test
    /// takes (none: every position is refused). Called when the ability wakes.
    void Attach(Scene& scene, ICapsule* capsule);

    // ILedgeClimber

    PhysicsWorld& Physics() override;
    PhysicsLayerMask ClimbMask() const override;
    /// Whether the character's capsule at the hanging position of that pair of hits overlaps nothing in
    /// `obstacleMask` (triggers ignored).
    bool PositionFreeToClimb(const CastHit& horHit, const CastHit& topHit) override;
    /// Whether the hands have room on the top at topHit's point: nothing but the top's own collider (in
    /// `climbMask` or `obstacleMask`, triggers ignored) within a sphere of `sphereCastRadius` just above it.
    /// A seam under a stacked box and a covered top are no ledges.
    bool HandsFreeAt(const CastHit& topHit) override;

    /// Hanging position for a wall hit and a top hit: topHit.point + up * offsetOnLedge.y +
    /// flat(horHit.normal) * offsetOnLedge.x.
    Vec3 HangingPosition(const CastHit& horHit, const CastHit& topHit) const;
    /// Hanging rotation for a wall hit: facing the wall, upright (identity for a horizontal normal of zero).
    static Quat HangingRotation(const CastHit& horHit);
    /// Metres: radius and height of the character's capsule (0 without one).
    float Radius() const;
    float Height() const;

private:
    const ClimbSettings& _settings;
    Scene* _scene = nullptr;
    Ref<ICapsule> _capsule;
    PhysicsWorld* _physics = nullptr;
    /// The hands test's overlaps, kept so that a hanging frame does not allocate once they have grown.
    std::vector<Collider*> _overlaps;
};

} // namespace hh
