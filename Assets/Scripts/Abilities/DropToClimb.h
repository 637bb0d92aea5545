#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/AnimationStateWait.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class ClimbAbility;
class ICapsule;
class IMover;

/// The ability that lets a walking character step off the edge of its platform into a hang below it.
/// When the stick points over an edge whose face is climbable and the body fits in the hanging pose below
/// it, the ability places the character a little back from the edge facing away from it, then lets the
/// drop animation's root motion turn it and lower it over the edge, steered by target matching into the
/// hanging pose. The climb ability then takes over through its own readiness test (off the ground, a
/// ledge in reach). Collision is off for the whole drop.
class DropToClimb : public AbstractAbility
{
public:
    /// While set the ability never runs; a character that should drop into hangs clears it.
    bool holdWalkButtonToDrop = true;

    // Cast Parameters
    /// Layers of the platform's edge face.
    hh::PhysicsLayerMask ClimbLayerMask;
    /// Kept for the level data; nothing reads it.
    hh::PhysicsLayerMask ObstacleLayerMask;
    /// Metres: radius of the edge probe.
    float SphereCastRadius = 0.1f;

    // Position
    /// "The distance that character should be on edge to start drop." Metres back from the edge face.
    float DistanceOnLedgeToDrop = 0.5f;
    /// Seconds the placement at the edge takes.
    float positionSmoothTime = 0.1f;

    // Animation
    std::string DropAnimationState = "Climb.Drop to Ledge Bellow";

    DropToClimb() = default;

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    /// The edge probe: a sphere from just below and ahead of the feet (where the stick points) back towards
    /// the character finds the edge face; true when it is the edge of the top the character stands on, at its
    /// feet and facing where the stick points, the way to it is free and the body fits in the hanging pose
    /// below it.
    bool CanDrop();

    /// A grab point near the probe's hit replaces it only when its forward . the hit's normal > 0.3.
    static bool AcceptsGrabPoint(const hh::Vec3& grabPointForward, const hh::Vec3& hitNormal);

    const hh::CastHit& Hit() const { return _hit; }
    const hh::Vec3& TargetPosition() const { return _targetPosition; }
    const hh::Quat& TargetRotation() const { return _targetRotation; }
    bool IsPlacing() const { return _setTransformOnStart; }

protected:
    void Awake() override;

private:
    bool IsEdgeBeingLeft(const hh::Vec3& ahead);
    bool IsPlacementPathFree();
    void UpdatePlacement();
    void UpdateDrop();

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<ClimbAbility> _climb;
    hh::CastHit _hit;
    hh::Vec3 _startPosition;
    hh::Vec3 _targetPosition;
    hh::Quat _startRotation;
    hh::Quat _targetRotation;
    bool _setTransformOnStart = false;
    float _positionStep = 0.0f;
    float _weightPosition = 0.0f;
    /// The drop ends when its animation has played past 95 %.
    AnimationStateWait _dropWait;
};

} // namespace hh
