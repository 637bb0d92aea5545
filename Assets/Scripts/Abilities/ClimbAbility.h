#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/ClimbBody.h"
#include "Assets/Scripts/Abilities/ClimbDebugDraw.h"
#include "Assets/Scripts/Abilities/ClimbFinish.h"
#include "Assets/Scripts/Abilities/ClimbLedgeBlock.h"
#include "Assets/Scripts/Abilities/ClimbSettings.h"
#include "Assets/Scripts/Abilities/ClimbShimmyRoom.h"
#include "Assets/Scripts/Abilities/ClimbTween.h"
#include "Assets/Scripts/Abilities/HangTracker.h"
#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Assets/Scripts/ClimbState/CornerSide.h"
#include "Assets/Scripts/ClimbState/IClimbStateHost.h"
#include "Engine/Core/Curve.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hh
{

class Collider;
class GameObject;
class PhysicsWorld;
class SceneNode;

class ClimbIK;
class ICapsule;
class IMover;

/// The ability that is current while the character hangs from a ledge. It becomes ready in the air when
/// `HasLedge` finds an edge near the hands, tweens the character into the hanging pose, and then every
/// frame re-finds the edge, pins the character below the grab point (following a moving ledge), measures
/// how far the edge continues to each side, drives the hanging animation from the stick and turns the
/// stick and buttons into requests to the climbing state machine (`_context`). Sideways shimmying is the
/// hanging blend's root motion, applied by the motor. The climb ends when a state hands it a final
/// animation to wait for (`FinishAfterAnimation`), or when the ledge has been lost for more than 0.1 s.
///
/// The climbing states see it only as their `IClimbStateHost`: the hanging pose, body tests, tweens and
/// launches, and their delayed routines hosted on this component, so the routines live as long as the
/// character does.
class ClimbAbility : public AbstractAbility, public IClimbStateHost
{
public:
    /// The tunables of the ledge detection, the hanging casts and the tweens: level data.
    ClimbSettings settings;
    /// Fired when the character takes hold of a ledge from the air or the ground (the grab sound listens).
    hh::LevelEvent OnGrabbed;

    /// The climbing state machine. Its states' tunables are level data too.
    ClimbStateContext _context;

    /// Seconds the held ledge may be missing before the climb ends.
    static constexpr float MaxTimeWithoutLedge = 0.1f;

    ClimbAbility();
    ~ClimbAbility() override;

    // AbstractAbility

    /// False on the ground; in the air, whether `HasLedge` finds a ledge (which it then stores).
    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    // Detection

    /// From the air: sweeps around the hands and takes the ledge most squarely in front of the character.
    /// True when one was found; it is then the current ledge and the hanging nodes are placed on it.
    bool HasLedge();
    /// While hanging: finds the held edge again in front of the hands, or re-acquires one after it was lost.
    /// False clears the current ledge, except when the edge found carries an ignored tag.
    bool HasCurrentLedge();
    /// Whether the character's capsule at the hanging position of that pair of hits overlaps nothing in
    /// `obstacleMask` (triggers ignored).
    bool PositionFreeToClimb(const hh::CastHit& horHit, const hh::CastHit& topHit);
    /// Metres: radius and height of the character's capsule (0 without one).
    float BodyRadius() const override;
    float BodyHeight() const override;
    /// The physics world of the character's scene, for the ledge searches.
    hh::PhysicsWorld& Physics();
    /// The body the ledge searches test candidates against (`LedgeSearch`'s climber).
    ClimbBody& Body() override { return _body; }
    /// Hanging position for a wall hit and a top hit: topHit.point + up * offsetOnLedge.y +
    /// flat(horHit.normal) * offsetOnLedge.x.
    hh::Vec3 GetCharacterPositionOnLedge(const hh::CastHit& horHit, const hh::CastHit& topHit) const override;
    /// Hanging rotation for a wall hit: facing the wall, upright (identity for a horizontal normal of zero).
    hh::Quat GetCharacterRotationOnLedge(const hh::CastHit& horHit) const override;
    /// The hanging pose at the stored grab point ("Climb Hit").
    hh::Vec3 GetCharacterPositionOnLedge() const;
    hh::Quat GetCharacterRotationOnLedge() const;
    /// Re-places the grab point and hanging position nodes on the current ledge's collider.
    void UpdateClimbHit();
    /// Measures the free edge to one side (direction -1 left, +1 right) into shimmyDistance, and asks for an
    /// outside corner when the edge ends there and the stick points that way.
    void CastShimmy(float& shimmyDistance, int direction);
    /// Both sides: left, then right.
    void CheckLedgeSide();
    /// Whether there is a wall in front of the feet (braced hang); the hit goes to the wall hit.
    bool HasWall();
    /// Clears the current collider and both current hits.
    void ResetClimbVars() override;
    /// Makes the ledge a corner turn's tween carries the character to the held one, so that the hanging
    /// frames go on tracking it when the tween ends instead of searching for a ledge anew (a probe that
    /// grazes the new face can miss its top for frames, and the climb would end): the turn keeps one grab
    /// from start to end. The turns are asked for after the frame's search, so nothing clears it before
    /// the tween runs.
    void HoldLedge(const hh::CastHit& wall, const hh::CastHit& top) override;

    /// The climbing code's debug drawing (nothing without a `CastDebug` on the character).
    ClimbDebugDraw& Debug() override { return _draw; }

    // Requests to the current climbing state.

    void Idle();
    void ClimbUp();
    void Jump();
    void Drop();
    /// Sets the outside-corner state's side, then forwards the request.
    void CornerOut(CornerSide side);

    // Operations the climbing states call.

    /// A tween to the pose eased by `defaultMatchingCurve`.
    void DoTween(const hh::Vec3& targetPosition, const hh::Quat& targetRotation, float duration,
                 hh::Collider* targetLedge) override;
    /// Starts a tween of the character to the pose over duration seconds, eased by curve. The goal is a node
    /// on targetLedge's collider (none: the scene root), so a moving ledge carries it along; a large turn
    /// follows a curved path.
    void DoTween(const hh::Vec3& targetPosition, const hh::Quat& targetRotation, float duration,
                 const hh::Curve& curve, hh::Collider* targetLedge) override;
    /// Ends the climb when animationState reaches targetNormalizedTime, matching the right foot onto
    /// targetMatchPosition between 40 % and 90 % of it; collision is off meanwhile.
    void FinishAfterAnimation(std::string animationState, const hh::Vec3& targetMatchPosition,
                              const hh::Quat& targetMatchRotation, float targetNormalizedTime) override;
    /// The same without target matching.
    void FinishAfterAnimation(std::string animationState, float targetNormalizedTime) override;
    /// Launches the character off the wall: collision on, root motion off, the velocity (m/s), gravity on
    /// when asked.
    void SetVelocity(const hh::Vec3& velocity, bool gravity) override;
    /// Stops pinning the character to the ledge (and counting lost-ledge time).
    void DisableTransformUpdate() override;
    /// Resumes pinning, braced ("HangWeight" 0 at once).
    void EnableTransformUpdate() override;
    /// `HasLedge` refuses the current collider for `ClimbLedgeBlock::Duration` seconds.
    void BlockCurrentLedge() override;
    /// The states' delayed routines run on this component, so they live as long as the character does.
    void StartStateRoutine(Routine routine) override { StartRoutine(std::move(routine)); }

    // Read-only properties.

    float CapsuleCastHeight() const { return settings.capsuleHeight; }
    float CapsuleCastRadius() const { return settings.capsuleRadius; }
    float SphereCastHeight() const override { return settings.sphereCastMaxHeight; }
    float SphereCastRadius() const override { return settings.sphereCastRadius; }
    hh::PhysicsLayerMask ClimbMask() const { return settings.climbMask; }
    hh::Collider* CurrentCollider() const override { return _currentCollider.Get(); }
    const std::vector<std::string>& IgnoreTags() const override { return settings.ignoreTags; }

    // Runtime values, for the climbing code's tests and debugging views.

    const hh::CastHit& CurrentHorizontalHit() const { return _currentHorizontalHit; }
    const hh::CastHit& CurrentTopHit() const { return _currentTopHit; }
    const hh::CastHit& WallHit() const { return _wallHit; }
    float HangWeight() const { return _hangWeight; }
    hh::Vec2 LocalCoordMove() const { return _localCoordMove; }
    float LeftDistanceToShimmy() const { return _leftDistanceToShimmy; }
    float RightDistanceToShimmy() const { return _rightDistanceToShimmy; }
    bool StopRightShimmy() const { return _shimmy.StopsRight(); }
    bool StopLeftShimmy() const { return _shimmy.StopsLeft(); }
    bool IsDoingTween() const { return _tween.IsRunning(); }
    float CurrentTweenWeight() const { return _tween.Weight(); }
    bool IsWaitingAnimation() const override { return _finish.IsWaiting(); }
    const std::string& AnimationStateToWait() const { return _finish.AwaitedState(); }
    bool IsUpdatingTransform() const { return _updateTransform; }
    float TimeWithoutLedge() const { return _timeWithoutLedge; }
    hh::Collider* LedgeBlocked() const { return _block.Blocked(); }
    float TimeBlockStarted() const { return _block.StartTime(); }
    /// "Climb Char Target": the hanging position, a child of the held ledge's collider.
    hh::SceneNode* TargetClimbCharPos() const;
    /// "Climb Hit": the grab point (forward = the wall's outward normal), a child of the held ledge's
    /// collider.
    hh::SceneNode* ClimbTargetHit() const;
    /// "Climb Tween Target": the goal pose of the running tween.
    hh::SceneNode* TweenTarget() const;

protected:
    void Awake() override;
    /// The hanging and tween nodes live at the scene root or on a ledge, not under the character: they go
    /// with it, so that respawning characters leave nothing behind.
    void OnDestroy() override;

private:
    // Detection steps.
    bool AnyClimbableNearHands();
    LedgeSearch::WallSweep DirectionSweep(int iteration) const;
    LedgeSearch::WallSweep HangingSweep() const;
    bool IsIgnored(const hh::Collider* collider) const;
    bool TrackCurrentLedge(const LedgeSearch::WallSweep& sweep);
    bool ReacquireLedge(const LedgeSearch::WallSweep& sweep);
    void SetCurrentLedge(const hh::CastHit& wall, const hh::CastHit& top);

    // Runtime steps.
    void UpdateContextVars();
    void ProccessInput();
    void ProccesMovement();
    void SetCharacterPosition();
    void UpdateFootWall();
    void UpdateTween();
    void FinishTween();
    void CreateTransforms();
    void UpdateFinishing();
    void FollowMovingLedge();
    void UpdateHanging();
    bool MayShimmy() const;
    void UpdateShimmyStops();
    void UpdateLedgeLost();
    void ApplyTweenPose(const ClimbTween::Pose& pose);

    hh::SceneNode& Transform() const;
    hh::Vec3 GrabPosition() const;
    void SetHangWeightParameter(float value);
    void SetFloatParameter(int id, float value);
    void DampFloatParameter(int id, float value, float dampTime);
    hh::SceneNode* NodeOf(const hh::Ref<hh::GameObject>& object) const;
    hh::GameObject& CreateHelperObject(const char* name);

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<ClimbIK> _climbIK;
    ClimbDebugDraw _draw;
    hh::Ref<hh::Collider> _currentCollider;
    hh::CastHit _currentHorizontalHit;
    hh::CastHit _currentTopHit;
    hh::CastHit _wallHit;
    float _hangWeight = 0.0f;
    float _hangvel = 0.0f;
    hh::Ref<hh::GameObject> _targetClimbCharPos;
    hh::Ref<hh::GameObject> _climbTargetHit;
    hh::Vec3 _lastHitPoint;
    float _timeWithoutLedge = 0.0f;
    hh::Ref<hh::GameObject> _mainCamera;
    hh::Vec2 _localCoordMove;
    bool _updateTransform = true;
    ClimbFinish _finish;
    ClimbTween _tween;
    hh::Ref<hh::GameObject> _tweenTarget;
    /// The last tween has ended; the next found ledge places the grab point anew.
    bool _tweenMovedGrab = false;
    float _leftDistanceToShimmy = 0.0f;
    float _rightDistanceToShimmy = 0.0f;
    ClimbShimmyRoom _shimmy;
    /// The grab has moved since the room to each side was last measured.
    bool _shimmyRoomStale = true;
    ClimbLedgeBlock _block;

    ClimbBody _body{settings};
    // Cast results and candidate lists, kept so that a hanging frame does not allocate once they have grown.
    std::vector<hh::CastHit> _wallHits;
    LedgeSearch _search;
    HangTracker _tracker;
    /// The last tracking found the held edge on a collider with an ignored tag.
    bool _trackedIgnoredLedge = false;
};

} // namespace hh
