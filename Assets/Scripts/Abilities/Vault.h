#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/StatePlayout.h"
#include "Engine/Core/Curve.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class ICapsule;
class IMover;

class SceneNode;

/// Jumps the character over a low obstacle in front of it (one whose top is at most `maxVaultHeight` above
/// the feet) and lands it `distanceAfterVault` beyond the obstacle's far face. Ready while the stick is
/// pushed or Sprint is held, on the ground or in the air. With collision off, the character is first
/// tweened along a quadratic Bezier curve that bends over the obstacle's top to the landing point, turning
/// to face away from the far face; then the vault animation's root motion carries it on until the
/// animation has played to 90 % (or out, after a frame longer than its last stretch).
class Vault : public AbstractAbility
{
public:
    /// Layers of vaultable obstacles.
    hh::PhysicsLayerMask vaultMask;
    /// Radius of the detection capsule and of the top sphere cast (metres).
    float capsuleCastRadius = 0.2f;
    /// How far ahead the detection capsule starts, and how far it is swept back (metres).
    float capsuleCastDistance = 1.2f;
    /// Highest obstacle top above the feet that can be vaulted (metres).
    float maxVaultHeight = 1.5f;
    /// Distance of the landing point beyond the obstacle's far face (metres).
    float distanceAfterVault = 0.5f;
    /// Animation state played.
    std::string vaultAnimationState = "Vault";
    /// Tween time constant (seconds per metre of the way squared, see `OnStartAbility`).
    float vaultDuration = 0.4f;
    /// Maps the tween weight (0 to 1) to the interpolation factor of position and rotation; it should run
    /// from 0 at weight 0 to 1 at weight 1. A straight line until the level shapes it.
    hh::Curve movementCurve = hh::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    /// Looks for a vaultable obstacle ahead and, when it finds one with room to land behind it, prepares the
    /// landing point, the landing rotation and the curve's control point.
    bool FoundVault();
    /// One frame of the tween; once the weight is 1, hands the move to the animation's root motion.
    void UpdateTween();
    /// The quadratic Bezier curve from start to end bent towards bezier, at t (not clamped).
    static hh::Vec3 BezierLerp(const hh::Vec3& start, const hh::Vec3& end, const hh::Vec3& bezier, float t);

    /// The obstacle's far face as the last successful search met it.
    const hh::CastHit& FarFaceHit() const { return _farFace; }
    const hh::Vec3& TargetPosition() const { return _targetPosition; }
    const hh::Quat& TargetRotation() const { return _targetRotation; }
    const hh::Vec3& BezierPoint() const { return _tweenBezierPoint; }

protected:
    void Awake() override;

private:
    bool FindFarFace(hh::CastHit& farFace);
    bool FindTop(const hh::CastHit& farFace, hh::CastHit& top);
    void PlaceLandingOnGround(float fallbackHeight);
    bool HasLandingRoom();
    /// Whether the standing capsule fits at every point of the tween's curve, the obstacle aside.
    bool HasRoomAlongTween(const hh::SceneNode* obstacle);

    hh::CastHit _farFace;
    float _currentTweenWeight = 0.0f;
    /// Tween weight gained per second.
    float _tweenStep = 0.0f;
    hh::Vec3 _tweenStartPosition;
    hh::Quat _tweenStartRotation;
    hh::Vec3 _tweenBezierPoint;
    hh::Vec3 _targetPosition;
    hh::Quat _targetRotation;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<IMover> _mover;
    StatePlayout _playout;
};

} // namespace hh
