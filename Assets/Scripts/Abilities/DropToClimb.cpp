#include "Assets/Scripts/Abilities/DropToClimb.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Components/Ledge.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <cmath>

namespace hh
{

namespace
{

/// The drop ends once its animation has played past this fraction.
constexpr float DropEndTime = 0.95f;
/// Metres above the feet from which the ground under them is probed, and by which the placement's body sweep
/// clears that ground.
constexpr float GroundProbeLift = 0.1f;
/// Metres the edge may lie above or below the feet: a step's height.
constexpr float EdgeHeightTolerance = 0.3f;
/// The edge face must look this squarely where the stick points: the character is walking off it.
constexpr float MinLeavingAlignment = 0.5f;

} // namespace

bool DropToClimb::AcceptsGrabPoint(const hh::Vec3& grabPointForward, const hh::Vec3& hitNormal)
{
    return hh::Vec3::Dot(grabPointForward, hitNormal) > 0.3f;
}

void DropToClimb::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    _climb = GetComponent<ClimbAbility>();
    RequirePart(*this, "DropToClimb", _mover, "IMover");
    RequirePart(*this, "DropToClimb", _climb, "ClimbAbility");
}

bool DropToClimb::ReadyToRun()
{
    if (!_mover || !_mover->IsGrounded() || holdWalkButtonToDrop || !_action)
    {
        return false;
    }
    if (_action->Move.SqrLength() < 1e-10f)
    {
        return false;
    }
    return CanDrop();
}

bool DropToClimb::CanDrop()
{
    if (!_mover || !_action || !_climb)
    {
        return false;
    }
    const hh::Vec3 ahead = _mover->GetRelativeInput(_action->Move);
    const hh::Vec3 origin = Node().Position() + hh::Vec3::Down() * SphereCastRadius + ahead;
    // Over solid floor the probe starts inside it; a first-hit cast never reports that, so only an edge
    // face between the probe and the character is found.
    if (!hh::PhysicsWorld::Of(GetScene())
             .SphereCast(origin, SphereCastRadius, -ahead, _hit, 1.0f, ClimbLayerMask,
                         hh::QueryTriggers::Collide))
    {
        return false;
    }
    if (!_hit.collider)
    {
        return false;
    }
    if (const Ledge* ledge = _hit.collider->GetGameObject().GetComponent<Ledge>())
    {
        const hh::SceneNode* grabPoint = ledge->GetClosestPoint(_hit.point);
        if (grabPoint != nullptr && AcceptsGrabPoint(grabPoint->Forward(), _hit.normal))
        {
            _hit.point = grabPoint->Position();
            _hit.normal = grabPoint->Forward();
        }
    }
    return IsEdgeBeingLeft(ahead) && IsPlacementPathFree() && _climb->PositionFreeToClimb(_hit, _hit);
}

bool DropToClimb::IsEdgeBeingLeft(const hh::Vec3& ahead)
{
    // The probe also meets faces that are no edge of this ground: the back of a thin wall the stick points
    // through, the base of a wall the character stands at. Only the edge of the top the character stands
    // on, at its feet, facing where the stick points, is one to step off into the hang below.
    const hh::Vec3 feet = Node().Position();
    hh::CastHit ground;
    if (!hh::PhysicsWorld::Of(GetScene())
             .Raycast(feet + hh::Vec3::Up() * GroundProbeLift, hh::Vec3::Down(), ground,
                      GroundProbeLift + EdgeHeightTolerance, ClimbLayerMask, hh::QueryTriggers::Ignore))
    {
        return false;
    }
    const hh::Vec3 leaving(ahead.x, 0.0f, ahead.z);
    return ground.collider == _hit.collider && std::fabs(_hit.point.y - feet.y) <= EdgeHeightTolerance &&
           hh::Vec3::Dot(LedgeSearch::Flat(_hit.normal), leaving.Normalized()) > MinLeavingAlignment;
}

bool DropToClimb::IsPlacementPathFree()
{
    // The placement moves the character with its collision off; it must not carry it through anything.
    const hh::Vec3 start = Node().Position();
    const hh::Vec3 target(_hit.point.x - _hit.normal.x * DistanceOnLedgeToDrop, start.y,
                          _hit.point.z - _hit.normal.z * DistanceOnLedgeToDrop);
    const hh::Vec3 path = target - start;
    const float distance = path.Length();
    const float radius = _climb->BodyRadius();
    if (distance <= 0.00001f || radius <= 0.0f)
    {
        return true;
    }
    const hh::Vec3 up = hh::Vec3::Up();
    hh::CastHit blocker;
    return !hh::PhysicsWorld::Of(GetScene())
                .CapsuleCast(start + up * (radius + GroundProbeLift),
                             start + up * (_climb->BodyHeight() - radius), radius, path / distance, blocker,
                             distance, _climb->settings.obstacleMask, hh::QueryTriggers::Ignore);
}

void DropToClimb::OnStartAbility()
{
    const hh::Vec3 position = Node().Position();
    _targetRotation = _mover->GetRotationFromDirection(_hit.normal);
    _targetPosition = _hit.point - _hit.normal * DistanceOnLedgeToDrop;
    _targetPosition.y = position.y;
    SetAnimationState(DropAnimationState, 0.1f);
    // Without the drop state (which the cross-fade then skips) the drop measures whatever layer 0 plays.
    const bool hasDropState =
        _animator && _animator->HasState(0, hh::AnimationController::StringToHash(DropAnimationState));
    _dropWait.Begin(hasDropState ? DropAnimationState : std::string(), std::nextafter(DropEndTime, 1.0f));
    _mover->StopRootMotion();
    if (_capsule)
    {
        _capsule->DisableCollision();
    }
    _startPosition = position;
    _startRotation = Node().Rotation();
    _weightPosition = 0.0f;
    _setTransformOnStart = true;
    _positionStep = 1.0f / positionSmoothTime;
}

void DropToClimb::UpdateAbility()
{
    if (_setTransformOnStart)
    {
        UpdatePlacement();
        return;
    }
    UpdateDrop();
}

void DropToClimb::UpdatePlacement()
{
    _weightPosition = hh::MathUtil::MoveTowards(_weightPosition, 1.0f, _positionStep * DeltaTime());
    if (hh::MathUtil::Approximately(_weightPosition, 1.0f))
    {
        Node().SetPositionAndRotation(_targetPosition, _targetRotation);
        _setTransformOnStart = false;
        return;
    }
    Node().SetPositionAndRotation(hh::Vec3::Lerp(_startPosition, _targetPosition, _weightPosition),
                                  hh::Quat::Lerp(_startRotation, _targetRotation, _weightPosition));
}

void DropToClimb::UpdateDrop()
{
    _mover->ApplyRootMotion(hh::Vec3::One(), true);
    if (!_animator)
    {
        return;
    }
    const bool ended = _dropWait.IsReached(*_animator);
    if (!_animator->IsInTransition(0) && !_animator->IsMatchingTarget())
    {
        _animator->MatchTarget(_climb->GetCharacterPositionOnLedge(_hit, _hit),
                               _climb->GetCharacterRotationOnLedge(_hit), hh::AvatarTarget::Root,
                               hh::MatchTargetWeightMask{hh::Vec3::One(), 1.0f}, 0.4f, 0.95f);
    }
    if (ended)
    {
        StopAbility();
    }
}

void DropToClimb::OnStopAbility()
{
    if (_mover)
    {
        // The character is handed to the hang at rest: the root motion's last velocity, which after a long
        // frame carries the matching's final correction, would otherwise throw it off the wall.
        _mover->StopRootMotion();
        _mover->StopMovement();
    }
    if (_capsule)
    {
        _capsule->EnableCollision();
    }
}

} // namespace hh
