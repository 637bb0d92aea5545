#include "Assets/Scripts/Abilities/PushAbility.h"

#include "Assets/Scripts/Collision/DraggableObject.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IDraggableObject.h"
#include "Assets/Scripts/Interfaces/IIKScheduler.h"
#include "Assets/Scripts/Interfaces/IKPass.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"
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

/// A horizontal direction of length 1, or zero when it is too short to have one.
hh::Vec3 Flattened(hh::Vec3 direction)
{
    // Height is removed before normalising, so the result has full length along the ground.
    direction.y = 0.0f;
    return direction.Normalized();
}

/// The block gives up half its move at a time, down to this share of it, before it stops for the holder.
constexpr float MinRoomShare = 0.125f;

} // namespace

PushAbility::PushAbility() : _animMotionSpeedID(hh::AnimationController::StringToHash("Motion Speed")) {}

void PushAbility::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    _ikScheduler = GetComponent<IIKScheduler>();
    RequirePart(*this, "PushAbility", _mover, "IMover");
    RequirePart(*this, "PushAbility", _capsule, "ICapsule");
    _camera = GetScene().MainCamera();
    _animHorizontalID = hh::AnimationController::StringToHash(horizontalFloatParam);
    _animVerticalID = hh::AnimationController::StringToHash(verticalFloatParam);
}

// ---- Grab zones -----------------------------------------------------------------------------------------

bool PushAbility::IsCoolingDown() const
{
    // Before the first stop there is nothing to cool down from; counting from time 0 instead would drop the
    // zone a character starts in, whose entry arrives with the first physics step.
    return StopTime > 0.0f && GameTime() - StopTime < CoolDown;
}

// Both trigger notices obey this, so the list stays as it was at the grab until the cooldown has
// passed. IsStillInside makes up for exits missed meanwhile.
bool PushAbility::IsRecordingZones() const
{
    return !IsAbilityRunning && !IsCoolingDown();
}

void PushAbility::OnTriggerEnter(hh::Collider& other)
{
    if (IsRecordingZones())
    {
        _triggeredObjs.emplace_back(&other);
    }
}

void PushAbility::OnTriggerExit(hh::Collider& other)
{
    if (!IsRecordingZones())
    {
        return;
    }
    const auto found = std::find(_triggeredObjs.begin(), _triggeredObjs.end(), &other);
    if (found != _triggeredObjs.end())
    {
        _triggeredObjs.erase(found);
    }
}

bool PushAbility::IsDraggable()
{
    for (const hh::Ref<hh::Collider>& zone : _triggeredObjs)
    {
        if (!zone)
        {
            continue;
        }
        IDraggableObject* draggable = zone->GetGameObject().GetComponent<IDraggableObject>();
        // The cheap height test comes first, so the physics overlap query runs only for a zone at
        // the right level.
        if (draggable != nullptr && IsWithinReach(draggable->GetTarget()) && IsStillInside(*zone))
        {
            // The search has this side effect on purpose: OnStartAbility uses the stored object
            // without searching again. A failed search leaves the previous one in place.
            _draggable = draggable;
            return true;
        }
    }
    return false;
}

bool PushAbility::IsWithinReach(const hh::SceneNode* grab) const
{
    // With feet at 1.0 and a tolerance of 0.1, a grab position at 1.08 is in reach and one at 1.2
    // is not.
    return grab != nullptr && std::fabs(grab->Position().y - Node().Position().y) <= grabHeightTolerance;
}

bool PushAbility::IsStillInside(hh::Collider& zone) const
{
    // The list is not kept up during a push, so a zone that moved away with its block (one pushed off an
    // edge) would otherwise stay grabbable from anywhere.
    if (!_capsule)
    {
        // Without a capsule there is no shape to test, so the recorded list alone decides.
        return true;
    }
    const float radius = _capsule->GetCapsuleRadius();
    // Keeps the upper sphere centre from falling below the lower one: radius 0.5 and height 0.8
    // become height 1.0, with both centres at 0.5.
    const float height = std::max(_capsule->GetCapsuleHeight(), 2.0f * radius);
    const hh::Vec3 feet = Node().Position();
    // Limiting the query to the zone's own layer keeps the result list short; triggers must be
    // included because the zones are triggers.
    const auto mask = hh::PhysicsLayerMask::Of({zone.GetGameObject().Layer()});
    hh::PhysicsWorld::Of(GetScene())
        .OverlapCapsule(feet + hh::Vec3{0.0f, radius, 0.0f}, feet + hh::Vec3{0.0f, height - radius, 0.0f},
                        radius, _overlaps, mask, hh::QueryTriggers::Collide);
    return std::find(_overlaps.begin(), _overlaps.end(), &zone) != _overlaps.end();
}

// ---- The ability ----------------------------------------------------------------------------------------

bool PushAbility::ReadyToRun()
{
    if (!_mover || !_action || !_mover->IsGrounded())
    {
        return false;
    }
    // An interact still set just after a release cannot grab the block again at once: after a stop
    // at 5.0 s, starts are refused until about 5.1 s.
    if (IsCoolingDown() || !_action->Interact)
    {
        return false;
    }
    return IsDraggable();
}

void PushAbility::OnStartAbility()
{
    _draggable->StartDrag();
    _mover->StopMovement();
    SetAnimationState(pushAnimationBlendState, 0.1f);
    _isMatchingTarget = true;
    const hh::SceneNode* grab = _draggable->GetTarget();
    // A speed in metres per second: 0.6 m over 0.12 s gives 5. The lower bound on the time avoids
    // a division by zero.
    _step = grab != nullptr ? hh::Vec3::Distance(Node().Position(), grab->Position()) /
                                  std::max(positionSmoothnessTime, 1e-4f)
                            : 0.0f;
}

void PushAbility::UpdateAbility()
{
    const hh::SceneNode* grab = _draggable ? _draggable->GetTarget() : nullptr;
    if (grab == nullptr || !_mover || !_action)
    {
        // The block (or its grab position) is gone: there is nothing left to hold.
        StopAbility();
        return;
    }
    HandleIK();
    UpdateTransform();
    if (_isMatchingTarget)
    {
        return;
    }
    if (_action->Interact || HasDroppedAway(grab->Position()))
    {
        StopAbility();
    }
    const hh::Vec3 direction = InputDirection();
    const hh::Vec3 velocity = WithRoomForTheHolder(*grab, direction * speed);
    _draggable->Move(velocity);
    HoldAhead(*grab, velocity);
    UpdateAnimationParameters(direction);
    _lastPosition = Node().Position();
}

hh::Vec3 PushAbility::WithRoomForTheHolder(const hh::SceneNode& grab, const hh::Vec3& velocity)
{
    if (!_capsule || velocity.SqrLength() < 1e-10f)
    {
        return velocity;
    }
    // The holder goes wherever the block takes its grab position, without a test of its own: a block
    // pulled towards a wall would put the holder into it, and through. The block stops instead, so far
    // short of the solid as it may move before the next frame's look: this frame, what the physics world
    // still owes of it, and a step more.
    const hh::GameClock& clock = GetScene().Clock();
    const float reach = clock.PhysicsLag() + DeltaTime() + clock.FixedDeltaTime();
    const hh::Vec3 feet(grab.Position().x, Node().Position().y, grab.Position().z);
    const hh::SceneNode* block = BlockNode();
    for (float share = 1.0f; share >= MinRoomShare; share *= 0.5f)
    {
        if (_capsule->HasRoomFor(feet + velocity * (share * reach), _capsule->GetCapsuleHeight(),
                                 _capsule->GetCapsuleRadius(), block))
        {
            return velocity * share;
        }
    }
    return hh::Vec3::Zero();
}

void PushAbility::HoldAhead(const hh::SceneNode& grab, const hh::Vec3& velocity)
{
    // The block moves only on physics steps, a frame at 120 frames a second as often none as one: held at
    // the grab position itself, the holder stood still one frame and leapt the next. It stands where the
    // block's motion has taken the grab position by now.
    const hh::Vec3 ahead = velocity * GetScene().Clock().PhysicsLag();
    const hh::Vec3 target = grab.Position();
    _mover->SetPosition({target.x + ahead.x, Node().Position().y, target.z + ahead.z});
    Node().SetRotation(grab.Rotation());
}

const hh::SceneNode* PushAbility::BlockNode() const
{
    // The block and everything on it (its grab zones, a stand-in collider) move together with the holder.
    const auto* zone = dynamic_cast<const hh::Component*>(_draggable.Get());
    if (zone == nullptr)
    {
        return nullptr;
    }
    const hh::SceneNode* node = &zone->Node();
    for (const hh::SceneNode* at = node; at != nullptr; at = at->Parent())
    {
        if (at->Owner().GetComponent<DraggableObject>() != nullptr)
        {
            return at;
        }
    }
    return node;
}

void PushAbility::OnStopAbility()
{
    // The stop may come from UpdateAbility finding the block gone, so the reference is tested
    // again.
    if (_draggable)
    {
        _draggable->StopDrag();
    }
    _isMatchingTarget = false;
    if (_ikScheduler)
    {
        _ikScheduler->StopIK(hh::IKGoal::LeftHand);
        _ikScheduler->StopIK(hh::IKGoal::RightHand);
    }
}

void PushAbility::FixedUpdate()
{
    const hh::SceneNode* grab = _draggable ? _draggable->GetTarget() : nullptr;
    // The held object stays set after a stop, so the running flag is what ends the hold here. The
    // drop test keeps a physics step from carrying the character over the edge before the next
    // update lets go.
    if (!IsAbilityRunning || _isMatchingTarget || grab == nullptr || !_mover ||
        HasDroppedAway(grab->Position()))
    {
        return;
    }
    HoldAtGrabPosition(*grab);
}

bool PushAbility::HasDroppedAway(const hh::Vec3& grabPosition) const
{
    // Unlike the reach test this is one-sided: with feet at 1.0 and tolerance 0.1, the hold ends
    // below 0.9, but a rising block does not end it.
    return grabPosition.y < Node().Position().y - grabHeightTolerance;
}

void PushAbility::HoldAtGrabPosition(const hh::SceneNode& grab)
{
    const hh::Vec3 position = Node().Position();
    const hh::Vec3 target = grab.Position();
    // Only x and z follow the block; the character keeps its own height.
    _mover->SetPosition({target.x, position.y, target.z});
    Node().SetRotation(grab.Rotation());
}

hh::Vec3 PushAbility::InputDirection()
{
    const hh::GameObject* camera = Camera();
    if (camera == nullptr)
    {
        return hh::Vec3::Zero();
    }
    const hh::SceneNode& view = camera->Node();
    const hh::Vec2 move = _action->Move;
    // The forward vector is flattened first so that a camera looking steeply down does not weaken
    // it against the right vector on diagonals. The sum is normalised too, so a stick at (0, 0.5)
    // moves the block as fast as one at (0, 1).
    return Flattened(view.Right() * move.x + Flattened(view.Forward()) * move.y);
}

void PushAbility::UpdateAnimationParameters(const hh::Vec3& direction)
{
    if (!_animator)
    {
        return;
    }
    const float deltaTime = DeltaTime();
    const hh::Vec3 position = Node().Position();
    const float moved = deltaTime > 0.0f ? hh::Vec3::Distance(_lastPosition, position) / deltaTime : 0.0f;
    // Playback follows the real speed: 0.02 m in 0.02 s is 1 m/s, which at speed 2 gives 0.5. At
    // 0.1 m/s or less it returns to 1, so a standing or blocked pose does not freeze.
    const float motionSpeed = moved > 0.1f && speed > 0.0f ? moved / speed : 1.0f;
    _animator->SetFloat(_animMotionSpeedID, motionSpeed, ParameterDampTime, deltaTime);
    _animator->SetFloat(_animHorizontalID, hh::Vec3::Dot(direction, Node().Right()), ParameterDampTime,
                        deltaTime);
    // Input against the character's facing gives a negative value, so pulling straight back tends
    // towards -1.
    _animator->SetFloat(_animVerticalID, hh::Vec3::Dot(direction, Node().Forward()), ParameterDampTime,
                        deltaTime);
}

// ---- Hands and walk-on ----------------------------------------------------------------------------------

void PushAbility::HandleIK()
{
    if (!_draggable || !_ikScheduler)
    {
        return;
    }
    ApplyHandIK(_draggable->GetLeftHandTarget(), hh::IKGoal::LeftHand);
    ApplyHandIK(_draggable->GetRightHandTarget(), hh::IKGoal::RightHand);
}

void PushAbility::ApplyHandIK(const hh::SceneNode* target, hh::IKGoal goal)
{
    if (target != nullptr)
    {
        _ikScheduler->ApplyIK(IKPass(target->Position(), target->Rotation(), goal, 1.0f, 1.0f));
    }
}

void PushAbility::UpdateTransform()
{
    const hh::SceneNode* grab = _draggable ? _draggable->GetTarget() : nullptr;
    if (!_isMatchingTarget || grab == nullptr || !_mover)
    {
        return;
    }
    const hh::Vec3 target = grab->Position();
    // Aiming at the character's own height lets the remaining distance reach zero even when the
    // grab position is slightly higher or lower.
    const hh::Vec3 level{target.x, Node().Position().y, target.z};
    const hh::Vec3 position = hh::Vec3::MoveTowards(Node().Position(), level, _step * DeltaTime());
    _mover->SetPosition(position);
    Node().SetRotation(hh::Quat::Lerp(Node().Rotation(), grab->Rotation(), positionSmoothnessTime));
    // The turn covers only a fraction of the remaining angle per frame and would not finish by
    // itself, so arrival sets the exact rotation along with the position.
    if (hh::Vec3::Distance(position, level) <= SnapDistance)
    {
        _isMatchingTarget = false;
        _mover->SetPosition(level);
        Node().SetRotation(grab->Rotation());
        // The first holding frame measures its motion from here, not from the end of an earlier push.
        _lastPosition = level;
    }
}

const hh::GameObject* PushAbility::Camera()
{
    // The camera may come into the scene after the character (a level that builds it later).
    if (!_camera)
    {
        // Tried again on each request while the reference is empty; until a camera exists,
        // InputDirection answers zero and the block gets no movement.
        _camera = GetScene().MainCamera();
    }
    return _camera.Get();
}

} // namespace hh
