#include "Assets/Scripts/Abilities/ClimbAbility.h"

#include "Assets/Scripts/Components/CastDebug.h"
#include "Assets/Scripts/Components/ClimbIK.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

const int HangWeightId = hh::AnimationController::StringToHash("HangWeight");
const int HorizontalId = hh::AnimationController::StringToHash("Horizontal");
const int VerticalId = hh::AnimationController::StringToHash("Vertical");

constexpr const char* StartClimbState = "Climb.Start Climb";
constexpr float StartClimbCrossFade = 0.1f;

/// Squared length below which the stick counts as centred.
constexpr float ZeroSqr = 1e-10f;

// Detection thresholds.
/// The stick's sideways value beyond which the grab point follows the hands along the edge.
constexpr float ShimmyRefreshInput = 0.4f;
/// Seconds after the start during which the grab point is refreshed every frame.
constexpr float StartRefreshTime = 0.1f;
/// Metres the re-acquisition probe reaches down.
constexpr float TopProbeLength = 3.0f;
/// Metres behind the hands from which the hanging frames' forward sweeps start. The hands hang 0.2 m in front
/// of the face, closer than a sweep's radius to the edge of a face that leans out over them; a sweep that
/// starts inside the wall reports it at distance 0, unusable, and the ledge would be lost. From here, inside
/// the hanging body, no wall can be in the way.
constexpr float HangingSweepBackoff = 0.3f;
/// The hanging blend's sideways value below which it no longer moves the character along the edge.
constexpr float ShimmyBlendAtRest = 1e-3f;

// Runtime constants.
constexpr float FollowMaxJump = 0.25f;
constexpr float ParameterDampTime = 0.1f;
constexpr float HangWeightSmoothTime = 0.12f;
constexpr float ClimbUpMaxSideInput = 0.5f;
constexpr float DropFallSpeed = 3.0f;

constexpr hh::Rgba TrackColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr hh::Rgba FootCastColor{0.0f, 1.0f, 1.0f, 1.0f};
constexpr hh::Rgba FootHitColor{0.0f, 0.0f, 1.0f, 1.0f};

} // namespace

ClimbAbility::ClimbAbility() = default;

ClimbAbility::~ClimbAbility() = default;

// ---------------------------------------------------------------------------------------------------------
// Creation

void ClimbAbility::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    _climbIK = GetComponent<ClimbIK>();
    _body.Attach(GetScene(), _capsule.Get());
    _draw.Attach(GetComponent<CastDebug>());
    _mainCamera = GetScene().MainCamera();
    CreateTransforms();
}

void ClimbAbility::CreateTransforms()
{
    // The nodes ride on the held ledge's collider, so a ledge that is destroyed takes them along; they are
    // made anew when that has happened.
    if (!_targetClimbCharPos)
    {
        _targetClimbCharPos = &CreateHelperObject("Climb Char Target");
    }
    if (!_tweenTarget)
    {
        _tweenTarget = &CreateHelperObject("Climb Tween Target");
    }
    if (!_climbTargetHit)
    {
        _climbTargetHit = &CreateHelperObject("Climb Hit");
    }
}

hh::GameObject& ClimbAbility::CreateHelperObject(const char* name)
{
    return GetScene().CreateObject(name);
}

void ClimbAbility::OnDestroy()
{
    for (const hh::Ref<hh::GameObject>& helper : {_targetClimbCharPos, _tweenTarget, _climbTargetHit})
    {
        if (helper)
        {
            GetScene().Destroy(*helper);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Ability hooks

bool ClimbAbility::ReadyToRun()
{
    if (!_mover || _mover->IsGrounded())
    {
        return false;
    }
    CreateTransforms();
    return HasLedge();
}

void ClimbAbility::OnStartAbility()
{
    CreateTransforms();
    UpdateContextVars();
    _mover->StopMovement();
    _mover->DisableGravity();
    if (_climbIK)
    {
        _climbIK->RunIK();
        _climbIK->UpdateIKReferences(settings.climbMask, settings.footMask, _currentHorizontalHit);
    }
    _hangWeight = HasWall() ? 0.0f : 1.0f;
    SetHangWeightParameter(_hangWeight);
    _finish.Cancel();
    _updateTransform = true;
    _shimmyRoomStale = true;
    _context.SetState(_context.Idle);
    DoTween(GetCharacterPositionOnLedge(), GetCharacterRotationOnLedge(), settings.startClimbMatchTime,
            settings.defaultMatchingCurve, _currentCollider.Get());
    SetAnimationState(StartClimbState, StartClimbCrossFade);
    _timeWithoutLedge = 0.0f;
    OnGrabbed.Invoke();
}

void ClimbAbility::UpdateAbility()
{
    CreateTransforms();
    if (_climbIK)
    {
        _climbIK->UpdateIKReferences(settings.climbMask, settings.footMask, _currentHorizontalHit);
    }
    UpdateFootWall();
    UpdateTween();
    if (_finish.IsWaiting())
    {
        UpdateFinishing();
        return;
    }
    if (_tween.IsRunning())
    {
        return;
    }
    FollowMovingLedge();
    // The buttons are read with this frame's stick, and the states they reach see it too: on a phone the
    // stick's finger and Jump's often land in the same frame, and the stick of the frame before would turn
    // a hop into a climb-up.
    ProccesMovement();
    UpdateContextVars();
    ProccessInput();
    if (HasCurrentLedge())
    {
        UpdateHanging();
    }
    else
    {
        UpdateLedgeLost();
    }
    UpdateContextVars();
}

void ClimbAbility::OnStopAbility()
{
    if (_climbIK)
    {
        _climbIK->StopIK();
    }
    if (_mover)
    {
        _mover->StopRootMotion();
        _mover->EnableGravity();
        // The awaited state is kept across climbs, so a later climb that loses its ledge after a drop also
        // leaves with the push.
        if (_finish.AwaitedState().find("Drop") != std::string::npos)
        {
            _mover->SetVelocity(hh::Vec3(0.0f, -DropFallSpeed, 0.0f));
        }
    }
    if (_capsule)
    {
        _capsule->EnableCollision();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Runtime steps

void ClimbAbility::UpdateFinishing()
{
    if (!_animator || !_mover)
    {
        return;
    }
    if (_finish.Update({*_animator, *_mover, _capsule.Get(), Transform()}))
    {
        StopAbility();
    }
}

void ClimbAbility::FollowMovingLedge()
{
    hh::SceneNode* target = TargetClimbCharPos();
    if (target == nullptr || !_updateTransform)
    {
        return;
    }
    const hh::Vec3 position = target->Position();
    // A grab point that jumps this far belongs to another ledge: `SetCharacterPosition` pins the character
    // there instead.
    if (hh::Vec3::Distance(_lastHitPoint, position) < FollowMaxJump)
    {
        _mover->SetPosition(Transform().Position() + (position - _lastHitPoint));
    }
    // The motion is followed once: a frame that loses the ledge does not re-sample it, and the next frame
    // would carry the character along this frame's motion a second time.
    _lastHitPoint = position;
}

void ClimbAbility::UpdateHanging()
{
    SetCharacterPosition();
    if (MayShimmy())
    {
        CheckLedgeSide();
        _shimmyRoomStale = false;
    }
    _mover->ApplyRootMotion(hh::Vec3::One(), false);
    Idle();
    if (_context.CurrentClimbState == &_context.Idle)
    {
        UpdateShimmyStops();
    }
    else
    {
        SetFloatParameter(HorizontalId, 0.0f);
    }
    DampFloatParameter(VerticalId, _localCoordMove.y, ParameterDampTime);
    if (_context.CurrentClimbState != nullptr)
    {
        _context.CurrentClimbState->CornerIn(_context);
    }
    if (hh::SceneNode* target = TargetClimbCharPos())
    {
        _lastHitPoint = target->Position();
    }
    _timeWithoutLedge = 0.0f;
}

bool ClimbAbility::MayShimmy() const
{
    // The room to each side only changes while the character moves along the edge: with the stick centred
    // and the hanging blend at rest, the last measurement still holds and the side sweeps are saved. The
    // blend is watched as well as the stick because it carries the character on for a moment after a release.
    const float blend = _animator ? _animator->GetFloat(HorizontalId) : 0.0f;
    return _shimmyRoomStale || !hh::MathUtil::Approximately(_localCoordMove.x, 0.0f) ||
           std::fabs(blend) > ShimmyBlendAtRest;
}

void ClimbAbility::UpdateShimmyStops()
{
    _shimmy.UpdateStops(_leftDistanceToShimmy, _rightDistanceToShimmy, settings.sideCastRange);
    if ((_localCoordMove.x > 0.0f && _shimmy.StopsRight()) ||
        (_localCoordMove.x < 0.0f && _shimmy.StopsLeft()))
    {
        SetFloatParameter(HorizontalId, 0.0f);
    }
    else
    {
        DampFloatParameter(HorizontalId, _localCoordMove.x, ParameterDampTime);
    }
}

void ClimbAbility::UpdateLedgeLost()
{
    if (_updateTransform)
    {
        _timeWithoutLedge += DeltaTime();
    }
    if (hh::SceneNode* grabPoint = ClimbTargetHit())
    {
        grabPoint->SetParent(nullptr, true);
    }
    if (_timeWithoutLedge > MaxTimeWithoutLedge)
    {
        // The failed search has emptied the current collider, so this lifts any earlier block, unless the
        // search failed on an ignored tag, whose collider is then the one blocked.
        BlockCurrentLedge();
        StopAbility();
    }
}

void ClimbAbility::ProccessInput()
{
    if (!_action)
    {
        return;
    }
    if (_action->Jump)
    {
        // A stick pulled away from the wall asks to leave it, never to climb onto it: braced, the jump state
        // jumps back (or off the wall).
        const bool pulledAway = _localCoordMove.y < 0.0f;
        if (!pulledAway &&
            (hh::MathUtil::Approximately(_localCoordMove.x, 0.0f) || _localCoordMove.y > ClimbUpMaxSideInput))
        {
            ClimbUp();
        }
        if (_localCoordMove.SqrLength() >= ZeroSqr)
        {
            Jump();
        }
    }
    if (_action->Drop)
    {
        Drop();
    }
}

void ClimbAbility::ProccesMovement()
{
    const hh::Vec2 move = _action ? _action->Move : hh::Vec2::Zero();
    if (!_mainCamera)
    {
        _mainCamera = GetScene().MainCamera();
    }
    const hh::Vec3 cameraRight = _mainCamera ? _mainCamera->Node().Right() : hh::Vec3::Right();
    const hh::Vec3 cameraForward = _mainCamera ? _mainCamera->Node().Forward() : hh::Vec3::Forward();
    // The camera's forward is flattened but not renormalised: the sum is normalised as a whole.
    const hh::Vec3 direction =
        (cameraRight * move.x + hh::Vec3(cameraForward.x, 0.0f, cameraForward.z) * move.y).Normalized();
    const hh::SceneNode& transform = Transform();
    _localCoordMove =
        hh::Vec2(hh::Vec3::Dot(direction, transform.Right()), hh::Vec3::Dot(direction, transform.Forward()));
}

void ClimbAbility::SetCharacterPosition()
{
    if (_tween.IsRunning() || !_updateTransform)
    {
        return;
    }
    _mover->SetPosition(GetCharacterPositionOnLedge());
    Transform().SetRotation(GetCharacterRotationOnLedge());
}

void ClimbAbility::UpdateFootWall()
{
    const float target = HasWall() ? 0.0f : 1.0f;
    _hangWeight = hh::Smoothing::SmoothDamp(_hangWeight, target, _hangvel, HangWeightSmoothTime, DeltaTime());
    SetHangWeightParameter(_hangWeight);
}

void ClimbAbility::UpdateContextVars()
{
    _context.climb = this;
    _context.ik = _climbIK.Get();
    _context.animator = _animator.Get();
    _context.grabReference = settings.grabReference;
    _context.transform = &Transform();
    _context.currentCollider = _currentCollider.Get();
    _context.horizontalHit = _currentHorizontalHit;
    _context.topHit = _currentTopHit;
    _context.input = _localCoordMove;
}

// ---------------------------------------------------------------------------------------------------------
// Tweens

void ClimbAbility::DoTween(const hh::Vec3& targetPosition, const hh::Quat& targetRotation, float duration,
                           hh::Collider* targetLedge)
{
    DoTween(targetPosition, targetRotation, duration, settings.defaultMatchingCurve, targetLedge);
}

void ClimbAbility::DoTween(const hh::Vec3& targetPosition, const hh::Quat& targetRotation, float duration,
                           const hh::Curve& curve, hh::Collider* targetLedge)
{
    CreateTransforms();
    hh::SceneNode& target = _tweenTarget->Node();
    target.SetParent(targetLedge != nullptr ? &targetLedge->Node() : nullptr, true);
    target.SetPosition(targetPosition);
    target.SetRotation(targetRotation);
    _tween.Begin(target, Transform().Position(), Transform().Rotation(), duration, curve, GameTime());
    if (_mover)
    {
        _mover->StopRootMotion();
    }
}

void ClimbAbility::UpdateTween()
{
    if (!_tween.IsRunning())
    {
        return;
    }
    if (_tween.HasEnded(GameTime()))
    {
        FinishTween();
        return;
    }
    ApplyTweenPose(_tween.Advance(_tweenTarget->Node(), DeltaTime()));
}

void ClimbAbility::ApplyTweenPose(const ClimbTween::Pose& pose)
{
    if (pose.hasPosition)
    {
        _mover->SetPosition(pose.position);
    }
    Transform().SetRotation(pose.rotation);
}

void ClimbAbility::FinishTween()
{
    const hh::SceneNode& target = _tweenTarget->Node();
    const ClimbTween::Pose pose = ClimbTween::End(target);
    ApplyTweenPose(pose);
    hh::SceneNode& hangingPosition = _targetClimbCharPos->Node();
    hangingPosition.SetParent(target.Parent(), true);
    hangingPosition.SetPositionAndRotation(pose.position, pose.rotation);
    _lastHitPoint = pose.position;
    _tween.Stop();
    _tweenMovedGrab = true;
}

// ---------------------------------------------------------------------------------------------------------
// Operations for the climbing states

void ClimbAbility::FinishAfterAnimation(std::string animationState, const hh::Vec3& targetMatchPosition,
                                        const hh::Quat& targetMatchRotation, float targetNormalizedTime)
{
    if (_capsule)
    {
        _capsule->DisableCollision();
    }
    _finish.Begin(std::move(animationState), targetMatchPosition, targetMatchRotation, targetNormalizedTime,
                  _currentCollider.Get());
}

void ClimbAbility::FinishAfterAnimation(std::string animationState, float targetNormalizedTime)
{
    if (_capsule)
    {
        _capsule->DisableCollision();
    }
    _finish.BeginLeavingTheLedge(std::move(animationState), targetNormalizedTime, _currentCollider.Get());
}

void ClimbAbility::SetVelocity(const hh::Vec3& velocity, bool gravity)
{
    if (_capsule)
    {
        _capsule->EnableCollision();
    }
    if (!_mover)
    {
        return;
    }
    _mover->StopRootMotion();
    _mover->SetVelocity(velocity);
    if (gravity)
    {
        _mover->EnableGravity();
    }
}

void ClimbAbility::DisableTransformUpdate()
{
    _updateTransform = false;
}

void ClimbAbility::EnableTransformUpdate()
{
    _hangWeight = 0.0f;
    _updateTransform = true;
    SetHangWeightParameter(0.0f);
}

void ClimbAbility::BlockCurrentLedge()
{
    _block.Block(_currentCollider.Get(), GameTime());
}

// ---------------------------------------------------------------------------------------------------------
// Requests to the current state

void ClimbAbility::Idle()
{
    if (_context.CurrentClimbState != nullptr)
    {
        _context.CurrentClimbState->Idle(_context);
    }
}

void ClimbAbility::ClimbUp()
{
    if (_context.CurrentClimbState != nullptr)
    {
        _context.CurrentClimbState->ClimbUp(_context);
    }
}

void ClimbAbility::Jump()
{
    if (_context.CurrentClimbState != nullptr)
    {
        _context.CurrentClimbState->Jump(_context);
    }
}

void ClimbAbility::Drop()
{
    if (_context.CurrentClimbState != nullptr)
    {
        _context.CurrentClimbState->Drop(_context);
    }
}

void ClimbAbility::CornerOut(CornerSide side)
{
    _context.CornerOut.cornerSide = side;
    if (_context.CurrentClimbState != nullptr)
    {
        _context.CurrentClimbState->CornerOut(_context);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Helpers

float ClimbAbility::BodyRadius() const
{
    return _body.Radius();
}

float ClimbAbility::BodyHeight() const
{
    return _body.Height();
}

hh::PhysicsWorld& ClimbAbility::Physics()
{
    return _body.Physics();
}

hh::SceneNode& ClimbAbility::Transform() const
{
    return Node();
}

hh::Vec3 ClimbAbility::GrabPosition() const
{
    return settings.grabReference != nullptr ? settings.grabReference->Position() : Transform().Position();
}

void ClimbAbility::SetHangWeightParameter(float value)
{
    SetFloatParameter(HangWeightId, value);
}

void ClimbAbility::SetFloatParameter(int id, float value)
{
    if (_animator)
    {
        _animator->SetFloat(id, value);
    }
}

void ClimbAbility::DampFloatParameter(int id, float value, float dampTime)
{
    if (_animator)
    {
        _animator->SetFloat(id, value, dampTime, DeltaTime());
    }
}

hh::SceneNode* ClimbAbility::NodeOf(const hh::Ref<hh::GameObject>& object) const
{
    return object ? &object->Node() : nullptr;
}

hh::SceneNode* ClimbAbility::TargetClimbCharPos() const
{
    return NodeOf(_targetClimbCharPos);
}

hh::SceneNode* ClimbAbility::ClimbTargetHit() const
{
    return NodeOf(_climbTargetHit);
}

hh::SceneNode* ClimbAbility::TweenTarget() const
{
    return NodeOf(_tweenTarget);
}

// ---------------------------------------------------------------------------------------------------------
// Thresholds

// ---------------------------------------------------------------------------------------------------------
// Detection: hanging pose and body test

hh::Vec3 ClimbAbility::GetCharacterPositionOnLedge(const hh::CastHit& horHit, const hh::CastHit& topHit) const
{
    return _body.HangingPosition(horHit, topHit);
}

hh::Quat ClimbAbility::GetCharacterRotationOnLedge(const hh::CastHit& horHit) const
{
    return ClimbBody::HangingRotation(horHit);
}

hh::Vec3 ClimbAbility::GetCharacterPositionOnLedge() const
{
    const hh::SceneNode* grabPoint = ClimbTargetHit();
    if (grabPoint == nullptr)
    {
        return Transform().Position();
    }
    hh::CastHit horHit;
    hh::CastHit topHit;
    horHit.normal = grabPoint->Forward();
    topHit.point = grabPoint->Position();
    return GetCharacterPositionOnLedge(horHit, topHit);
}

hh::Quat ClimbAbility::GetCharacterRotationOnLedge() const
{
    const hh::SceneNode* grabPoint = ClimbTargetHit();
    if (grabPoint == nullptr)
    {
        return Transform().Rotation();
    }
    hh::CastHit horHit;
    horHit.normal = grabPoint->Forward();
    return GetCharacterRotationOnLedge(horHit);
}

bool ClimbAbility::PositionFreeToClimb(const hh::CastHit& horHit, const hh::CastHit& topHit)
{
    return _body.PositionFreeToClimb(horHit, topHit);
}

// ---------------------------------------------------------------------------------------------------------
// Detection: from the air

bool ClimbAbility::HasLedge()
{
    if (!AnyClimbableNearHands())
    {
        return false;
    }
    const hh::Vec3 forward = Transform().Forward();
    const hh::Vec3 grab = GrabPosition();
    LedgeSearch::Rules rules;
    rules.probeStartY = grab.y + settings.sphereCastMaxHeight;
    rules.probeRadius = settings.sphereCastRadius;
    rules.probeLength = settings.sphereCastDistance;
    rules.minTopUp = HangTracker::LedgeTopMinUp;
    rules.grabAtEdge = true;
    rules.grabPointMayNotFace = forward;
    const auto grabbable = [&](const hh::CastHit& wall)
    {
        const hh::Collider* collider = wall.collider.Get();
        return !_block.Refuses(collider, GameTime()) && !IsIgnored(collider) &&
               !LedgeSearch::FacesAwayFromCharacter(wall.normal, forward);
    };
    // The wall facing the character most squarely wins; on equal scores the earlier sweep direction does.
    const auto squareness = [&forward](const hh::CastHit& h, const hh::CastHit&) -> std::optional<float>
    { return -hh::Vec3::Dot(h.normal, forward); };
    _search.Clear();
    for (int iteration = 0; iteration < settings.capsuleCastIterations; ++iteration)
    {
        _search.Collect(_body, DirectionSweep(iteration), rules, grabbable, squareness);
    }
    const ClimbablePoint* best = _search.Best(LedgeSearch::Pick::Highest);
    if (best == nullptr)
    {
        return false;
    }
    SetCurrentLedge(best->horizontalHit, best->verticalHit);
    UpdateClimbHit();
    _lastHitPoint = TargetClimbCharPos()->Position();
    return true;
}

bool ClimbAbility::AnyClimbableNearHands()
{
    return Physics().CheckSphere(GrabPosition(), settings.globalRadiusDetection, settings.climbMask,
                                 hh::QueryTriggers::Collide);
}

LedgeSearch::WallSweep ClimbAbility::DirectionSweep(int iteration) const
{
    // The directions are fixed in the world: direction 0 is +x, turning towards +z.
    const float angle = static_cast<float>(iteration) *
                        (360.0f / static_cast<float>(settings.capsuleCastIterations)) *
                        hh::MathUtil::DegToRad;
    const hh::Vec3 direction =
        hh::Vec3(hh::PortableMath::Cos(angle), 0.0f, hh::PortableMath::Sin(angle)).Normalized();
    const hh::Vec3 grab = GrabPosition();
    const hh::Vec3 up = hh::Vec3::Up();
    const float halfHeight = settings.capsuleHeight / 2.0f - settings.capsuleRadius;
    // The capsule starts behind the hands and ends as far ahead, so a wall touching them from any side is
    // met.
    const hh::Vec3 back = direction * settings.capsuleCastDistance;
    return {grab - up * halfHeight - back, grab + up * halfHeight - back, settings.capsuleRadius, direction,
            2.0f * settings.capsuleCastDistance};
}

bool ClimbAbility::IsIgnored(const hh::Collider* collider) const
{
    const std::string& tag = collider->GetGameObject().Tag();
    return std::find(settings.ignoreTags.begin(), settings.ignoreTags.end(), tag) !=
           settings.ignoreTags.end();
}

void ClimbAbility::SetCurrentLedge(const hh::CastHit& wall, const hh::CastHit& top)
{
    _currentCollider = top.collider;
    _currentHorizontalHit = wall;
    _currentTopHit = top;
}

// ---------------------------------------------------------------------------------------------------------
// Detection: while hanging

bool ClimbAbility::HasCurrentLedge()
{
    _trackedIgnoredLedge = false;
    const LedgeSearch::WallSweep sweep = HangingSweep();
    if (_draw.IsOn())
    {
        _draw.Capsule(sweep.top, sweep.bottom, sweep.radius, TrackColor, 0.0f);
    }
    // A failed search has emptied the current collider: the next one re-acquires any ledge in front.
    if (_currentCollider ? TrackCurrentLedge(sweep) : ReacquireLedge(sweep))
    {
        return true;
    }
    // The ignored-tag return of tracking keeps the collider it found, so that the loss blocks it.
    if (!_trackedIgnoredLedge)
    {
        ResetClimbVars();
    }
    return false;
}

LedgeSearch::WallSweep ClimbAbility::HangingSweep() const
{
    const hh::Vec3 grab = GrabPosition();
    const hh::Vec3 up = hh::Vec3::Up();
    // The capsule's height comes from the shimmy settings, its radius from the wall sweep's.
    const float halfHeight = settings.sideCastHeight / 2.0f - settings.sideCastRadius;
    const hh::Vec3 back = Transform().Forward() * HangingSweepBackoff;
    return {grab - up * halfHeight - back, grab + up * halfHeight - back, settings.capsuleRadius,
            Transform().Forward(), settings.capsuleCastDistance + HangingSweepBackoff};
}

bool ClimbAbility::TrackCurrentLedge(const LedgeSearch::WallSweep& sweep)
{
    const HangTracker::Hands hands{GrabPosition(), Transform().Forward(), settings.capsuleRadius,
                                   settings.sphereCastMaxHeight};
    const std::optional<HangTracker::Found> found =
        _tracker.Track(_body, sweep, *_currentCollider, hands, _draw);
    if (!found)
    {
        return false;
    }
    SetCurrentLedge(found->wall, found->top);
    if (IsIgnored(found->wall.collider.Get()))
    {
        _trackedIgnoredLedge = true;
        return false;
    }
    // The grab point lies straight above the wall hit, at the top's height there.
    _currentTopHit.point = LedgeSearch::AboveWallHit(found->wall, found->top);
    UpdateClimbHit();
    _draw.Sphere(_currentTopHit.point, settings.sphereCastRadius, TrackColor, 0.0f);
    return true;
}

bool ClimbAbility::ReacquireLedge(const LedgeSearch::WallSweep& sweep)
{
    const hh::Vec3 grab = GrabPosition();
    LedgeSearch::Rules rules;
    rules.probeStartY = grab.y + settings.sphereCastMaxHeight;
    rules.probeRadius = settings.sphereCastRadius;
    rules.probeLength = TopProbeLength;
    rules.minTopUp = HangTracker::LedgeTopMinUp;
    rules.grabAboveWallHit = true;
    rules.stopAtFirstWallWithCandidates = true;
    // Of the first wall hit's tops, the one farthest in height from the hands wins.
    const auto heightFromHands = [&grab](const hh::CastHit&, const hh::CastHit& v) -> std::optional<float>
    { return std::fabs(v.point.y - grab.y); };
    _search.Clear();
    _search.Collect(
        _body, sweep, rules, [](const hh::CastHit&) { return true; }, heightFromHands);
    const ClimbablePoint* chosen = _search.Best(LedgeSearch::Pick::Highest);
    if (chosen == nullptr)
    {
        return false;
    }
    SetCurrentLedge(chosen->horizontalHit, chosen->verticalHit);
    UpdateClimbHit();
    return true;
}

void ClimbAbility::HoldLedge(const hh::CastHit& wall, const hh::CastHit& top)
{
    SetCurrentLedge(wall, top);
}

void ClimbAbility::ResetClimbVars()
{
    _currentCollider = nullptr;
    _currentHorizontalHit = hh::CastHit{};
    _currentTopHit = hh::CastHit{};
}

// ---------------------------------------------------------------------------------------------------------
// Detection: the hanging nodes

void ClimbAbility::UpdateClimbHit()
{
    CreateTransforms();
    hh::SceneNode* grabPoint = ClimbTargetHit();
    hh::SceneNode* hangingPosition = TargetClimbCharPos();
    if (grabPoint == nullptr || hangingPosition == nullptr)
    {
        return;
    }
    hh::SceneNode* ledgeNode = _currentCollider ? &_currentCollider->Node() : nullptr;
    // After the first moments of a climb the grab point stays where it was taken unless the player pushes
    // sideways or the ledge changes, so small differences between frames' hits do not make it wander.
    // A finished tween (a corner turn, a hop) has carried the hands to a new grab, on the same collider too.
    const bool refresh = std::fabs(_localCoordMove.x) > ShimmyRefreshInput ||
                         grabPoint->Parent() != ledgeNode || !IsAbilityRunning ||
                         GameTime() - StartTime < StartRefreshTime || _tweenMovedGrab;
    if (refresh)
    {
        _tweenMovedGrab = false;
        _shimmyRoomStale = true;
        grabPoint->SetParent(ledgeNode, true);
        grabPoint->SetPosition(_currentTopHit.point);
        grabPoint->SetForward(_currentHorizontalHit.normal);
    }
    hangingPosition->SetParent(ledgeNode, true);
    hangingPosition->SetPosition(GetCharacterPositionOnLedge());
}

// ---------------------------------------------------------------------------------------------------------
// Detection: the free edge to each side, the wall under the feet

void ClimbAbility::CastShimmy(float& shimmyDistance, int direction)
{
    const ClimbShimmyRoom::Hands hands{
        GrabPosition(),      Transform().Right(),          Transform().Forward(),
        HangingSweepBackoff, _currentHorizontalHit.normal, _currentCollider.Get()};
    shimmyDistance = _shimmy.Measure(Physics(), settings, hands, direction, _draw);
    if (ClimbShimmyRoom::RequestsCornerOut(shimmyDistance, settings.sideCastRange, ClimbShimmyRoom::MinRatio,
                                           _localCoordMove.x, direction))
    {
        CornerOut(direction > 0 ? CornerSide::Right : CornerSide::Left);
    }
}

void ClimbAbility::CheckLedgeSide()
{
    CastShimmy(_leftDistanceToShimmy, -1);
    CastShimmy(_rightDistanceToShimmy, 1);
}

bool ClimbAbility::HasWall()
{
    hh::Vec3 base = Transform().Position();
    hh::Vec3 direction = Transform().Forward();
    if (_currentHorizontalHit.collider && !_tween.IsRunning())
    {
        base = GetCharacterPositionOnLedge();
        direction = -_currentHorizontalHit.normal;
    }
    const hh::Vec3 up = hh::Vec3::Up();
    const hh::Vec3 bottom = base + up * settings.footCastRadius;
    const hh::Vec3 top = base + up * (settings.footCapsuleHeight - settings.footCastRadius);
    _wallHit = hh::CastHit{};
    const bool hit =
        Physics().CapsuleCast(bottom, top, settings.footCastRadius, direction, _wallHit,
                              settings.footCastDistance, settings.footMask, hh::QueryTriggers::Collide);
    _draw.Capsule(bottom, top, settings.footCastRadius, FootCastColor, 0.0f);
    if (hit)
    {
        const hh::Vec3 moved = direction * _wallHit.distance;
        _draw.Capsule(bottom + moved, top + moved, settings.footCastRadius, FootHitColor, 0.0f);
    }
    return hit;
}

} // namespace hh
