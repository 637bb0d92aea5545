#include "Assets/Scripts/Components/Mover.h"

#include "Assets/Scripts/Components/RequirePart.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{
/// Vertical speed that keeps a grounded capsule pressed to the ground (m/s).
constexpr float GroundStickSpeed = -5.0f;
/// Below this vertical speed a capsule touching ground is taken to rest on it rather than to leave it.
constexpr float LeavingGroundSpeed = 2.0f;
/// Seconds after the last camera-relative move at which the walking speed falls to zero.
constexpr float ResetTimeout = 0.5f;
/// Half-width of the band around the target speed inside which the speed snaps to its goal (m/s).
constexpr float SpeedOffset = 0.1f;
/// Surfaces whose normal is closer to up than this are walkable for the depenetration (about 45 degrees).
constexpr float WalkableNormalUp = 0.7f;
/// Surfaces whose normal is farther from up than this (60 degrees) push the character off.
constexpr float SteepNormalUp = 0.5f;
/// The room test's capsule starts this far above the feet, so that the ground it stands on (a slope up to
/// the walkable limit, a step's rim) does not count as being in the way (metres).
constexpr float RoomFloorClearance = 0.05f;
} // namespace

Mover::Mover()
    : _animIDSpeed(hh::AnimationController::StringToHash("Speed")),
      _animIDMotionSpeed(hh::AnimationController::StringToHash("Motion Speed"))
{
}

void Mover::Awake()
{
    _mainCamera = GetScene().MainCamera();
    _controller = GetComponent<hh::CharacterController>();
    RequirePart(*this, "Mover", _controller, "CharacterController");
    _physics = &hh::PhysicsWorld::Of(GetScene());
    if (const hh::CharacterController* controller = _controller.Get())
    {
        _initialCapsuleHeight = controller->Height();
        _initialCapsuleRadius = controller->Radius();
    }
}

void Mover::Start()
{
    _animator = GetComponent<hh::AnimationController>();
    _hasAnimator = static_cast<bool>(_animator);
}

void Mover::Update()
{
    if (!_controller)
    {
        return;
    }
    const float deltaTime = GetScene().Clock().DeltaTime();
    const float verticalBeforeGravity = ApplyGravity();
    GroundedCheck();
    CountDownReset(deltaTime);
    if (!_useRootMotion && _controller->IsEnabled())
    {
        // The vertical move takes the mean of the velocity before and after this frame's gravity: exact under
        // constant gravity, so a jump peaks at its height at every frame rate. (Moving by the velocity after
        // gravity lost half a frame of it: 1.10 m instead of 1.2 at 30 frames a second.)
        hh::Vec3 displacement = _velocity * deltaTime;
        displacement.y = 0.5f * (verticalBeforeGravity + _velocity.y) * deltaTime;
        _controller->Move(displacement);
    }
}

float Mover::ApplyGravity()
{
    if (_controller->IsGrounded() && _velocity.y < LeavingGroundSpeed)
    {
        _velocity.y = GroundStickSpeed;
    }
    const float before = _velocity.y;
    // The bound is positive and falling velocities are negative, so a fall is never capped by it.
    if (UseGravity && _velocity.y < _terminalVelocity)
    {
        _velocity.y += Gravity * GetScene().Clock().DeltaTime();
    }
    return before;
}

hh::Vec3 Mover::GroundTestCentre() const
{
    const hh::Vec3 position = Node().Position();
    return {position.x, position.y - GroundedOffset, position.z};
}

void Mover::GroundedCheck()
{
    Grounded = _physics->CheckSphere(GroundTestCentre(), _controller->Radius(), GroundLayers,
                                     hh::QueryTriggers::Ignore);
    if (Grounded || _controller->IsGrounded())
    {
        Depenetrate();
    }
}

void Mover::Depenetrate()
{
    if (!_controller->IsEnabled())
    {
        return;
    }
    const hh::Vec3 origin = Node().Position() + hh::Vec3::Up();
    const float radius = _controller->Radius();
    const float distance = 1.0f - GroundedOffset;
    _physics->SphereCastAll(origin, radius, hh::Vec3::Down(), _hits, distance, hh::PhysicsLayerMask::All(),
                            hh::QueryTriggers::Ignore);
    for (const hh::CastHit& hit : _hits)
    {
        // A zero distance is a collider the sphere starts inside (the character's own capsule among them):
        // it has no usable normal.
        if (hit.distance == 0.0f)
        {
            continue;
        }
        if (hh::Vec3::Dot(hit.normal, hh::Vec3::Up()) > WalkableNormalUp)
        {
            return;
        }
    }
    hh::CastHit nearest;
    if (!_physics->SphereCast(origin, radius, hh::Vec3::Down(), nearest, distance,
                              hh::PhysicsLayerMask::All(), hh::QueryTriggers::Ignore))
    {
        return;
    }
    if (hh::Vec3::Dot(nearest.normal, hh::Vec3::Up()) >= SteepNormalUp)
    {
        return;
    }
    Grounded = false;
    const hh::Vec3 push = hh::Vec3(nearest.normal.x, -1.0f, nearest.normal.z).Normalized();
    _controller->Move(push * (3.0f * _controller->SkinWidth()));
}

void Mover::CountDownReset(float deltaTime)
{
    if (_timeoutToResetVars > 0.0f)
    {
        _timeoutToResetVars -= deltaTime;
        return;
    }
    _speed = 0.0f;
    _animationBlend = 0.0f;
    SetAnimationFloat(_animIDSpeed, 0.0f);
    _timeoutToResetVars = 0.0f;
}

void Mover::Move(hh::Vec2 moveInput, float targetSpeed, bool sprint, bool rotateCharacter)
{
    Move(moveInput, targetSpeed, CameraRotation(), sprint, rotateCharacter);
}

void Mover::Move(hh::Vec2 moveInput, float targetSpeed, const hh::Quat& cameraRotation, bool sprint,
                 bool rotateCharacter)
{
    const float deltaTime = GetScene().Clock().DeltaTime();
    hh::Vec2 input = moveInput;
    // Sprinting always pushes forward; the stick's x keeps steering.
    if (sprint)
    {
        input.y = 1.0f;
    }
    const float target = input.SqrLength() < 1e-10f ? 0.0f : targetSpeed;
    const float inputMagnitude = std::min(input.Length(), 1.0f);
    const float goal = inputMagnitude * target;

    const float currentSpeed = CurrentSpeed();
    const float rate = hh::MathUtil::Clamp01(deltaTime * SpeedChangeRate);
    // The band is around the target, not the goal: a half-pushed stick keeps easing towards its goal.
    if (currentSpeed < target - SpeedOffset || currentSpeed > target + SpeedOffset)
    {
        _speed = std::nearbyint((currentSpeed + (goal - currentSpeed) * rate) * 1000.0f) / 1000.0f;
    }
    else
    {
        _speed = goal;
    }
    _animationBlend += (goal - _animationBlend) * rate;

    const hh::Vec3 inputDirection = hh::Vec3(input.x, 0.0f, input.y).Normalized();
    const float inputAngle =
        hh::PortableMath::Atan2(inputDirection.x, inputDirection.z) * hh::MathUtil::RadToDeg;
    // With no input the target is the camera's yaw itself, so an idle character turns to face the view.
    _targetRotation = inputAngle + (_useCameraOrientation ? cameraRotation.EulerAngles().y : 0.0f);
    const float yaw = hh::Smoothing::SmoothDampAngle(Node().Rotation().EulerAngles().y, _targetRotation,
                                                     _rotationVelocity, RotationSmoothTime, deltaTime);
    if (rotateCharacter)
    {
        Node().SetRotation(hh::Quat::Euler(0.0f, yaw, 0.0f));
    }
    SetAnimationFloat(_animIDSpeed, _animationBlend);
    SetAnimationFloat(_animIDMotionSpeed, inputMagnitude);

    // The character moves along the target yaw at once; only its facing is smoothed. With the stick let go
    // the target is the camera's yaw, and the speed still running out would lurch that way (forward along
    // the view after running sideways, back after running towards the camera): it runs out along the way
    // the character moves.
    const hh::Vec3 direction =
        target > 0.0f ? (hh::Quat::Euler(0.0f, _targetRotation, 0.0f) * hh::Vec3::Forward()).Normalized()
                      : hh::Vec3(_velocity.x, 0.0f, _velocity.z).Normalized();
    _timeoutToResetVars = ResetTimeout;
    _velocity.x = direction.x * _speed;
    _velocity.z = direction.z * _speed;
    _velocity.y += direction.y * _speed;
}

float Mover::CurrentSpeed() const
{
    const hh::CharacterController* controller = _controller.Get();
    if (controller == nullptr)
    {
        return 0.0f;
    }
    // Against a wall the controller keeps only the part of the motion along it. Read back as the speed
    // reached, that share would be lost again every frame, so the speed along a wall would fall with the
    // frame rate (2.4 m/s at 30, 0.9 at 120 frames a second, running 45 degrees into it); the wall projects
    // the motion, it does not brake the motor.
    if (HasFlag(controller->Flags(), hh::CollisionFlags::Sides))
    {
        return _speed;
    }
    const hh::Vec3 velocity = controller->Velocity();
    return hh::Vec3(velocity.x, 0.0f, velocity.z).Length();
}

void Mover::Move(const hh::Vec3& velocity)
{
    _velocity.x = velocity.x;
    _velocity.z = velocity.z;
    if (!UseGravity)
    {
        _velocity.y = velocity.y;
    }
}

void Mover::StopMovement()
{
    _speed = 0.0f;
    _velocity = hh::Vec3::Zero();
    SetAnimationFloat(_animIDSpeed, 0.0f);
    SetAnimationFloat(_animIDMotionSpeed, 0.0f);
}

void Mover::SetPosition(const hh::Vec3& newPosition)
{
    hh::CharacterController* controller = _controller.Get();
    const bool wasEnabled = controller != nullptr && controller->IsEnabled();
    if (controller != nullptr)
    {
        controller->SetEnabled(false);
    }
    Node().SetPosition(newPosition);
    if (controller != nullptr)
    {
        controller->SetEnabled(wasEnabled);
    }
}

hh::Quat Mover::GetRotationFromDirection(const hh::Vec3& direction) const
{
    return hh::Quat::Euler(0.0f, hh::PortableMath::Atan2(direction.x, direction.z) * 57.29578f, 0.0f);
}

hh::Collider* Mover::GetGroundCollider()
{
    if (!Grounded || !_controller)
    {
        return nullptr;
    }
    _physics->OverlapSphere(GroundTestCentre(), _controller->Radius(), _overlaps, GroundLayers,
                            hh::QueryTriggers::Ignore);
    return _overlaps.empty() ? nullptr : _overlaps.front();
}

void Mover::ApplyRootMotion(const hh::Vec3& multiplier, bool applyRotation)
{
    _useRotationRootMotion = applyRotation;
    _rootMotionMultiplier = multiplier;
    _useRootMotion = true;
}

void Mover::StopRootMotion()
{
    _useRotationRootMotion = false;
    _useRootMotion = false;
}

hh::Vec3 Mover::GetRelativeInput(hh::Vec2 input) const
{
    const hh::GameObject* camera = Camera();
    const hh::Vec3 right = camera != nullptr ? camera->Node().Right() : hh::Vec3::Right();
    hh::Vec3 forward = camera != nullptr ? camera->Node().Forward() : hh::Vec3::Forward();
    forward.y = 0.0f;
    return right * input.x + forward * input.y;
}

void Mover::SetCapsuleSize(float newHeight, float newRadius)
{
    hh::CharacterController* controller = _controller.Get();
    if (controller == nullptr)
    {
        return;
    }
    // The capsule always stands on the character's origin.
    controller->SetRadius(std::min(newHeight / 2.0f, newRadius));
    controller->SetHeight(newHeight);
    controller->SetCenter({0.0f, newHeight / 2.0f, 0.0f});
}

void Mover::ResetCapsuleSize()
{
    SetCapsuleSize(_initialCapsuleHeight, _initialCapsuleRadius);
}

float Mover::GetCapsuleHeight() const
{
    return _controller ? _controller->Height() : 0.0f;
}

float Mover::GetCapsuleRadius() const
{
    return _controller ? _controller->Radius() : 0.0f;
}

void Mover::EnableCollision()
{
    if (hh::CharacterController* controller = _controller.Get())
    {
        controller->SetEnabled(true);
    }
}

void Mover::DisableCollision()
{
    if (hh::CharacterController* controller = _controller.Get())
    {
        controller->SetEnabled(false);
    }
}

bool Mover::HasRoomFor(const hh::Vec3& feet, float height, float capsuleRadius, const hh::SceneNode* except)
{
    const hh::CharacterController* controller = _controller.Get();
    if (controller == nullptr)
    {
        return true;
    }
    const float radius = std::min(capsuleRadius, height / 2.0f);
    const hh::Vec3 bottom = feet + hh::Vec3::Up() * (radius + RoomFloorClearance);
    const hh::Vec3 top = feet + hh::Vec3::Up() * std::max(radius + RoomFloorClearance, height - radius);
    _physics->OverlapCapsule(bottom, top, radius, _overlaps, controller->CollisionMask(),
                             hh::QueryTriggers::Ignore);
    // The capsule itself, and the ragdoll's bones under the character's node, are no obstacle.
    return std::all_of(_overlaps.begin(), _overlaps.end(),
                       [this, except](const hh::Collider* collider) {
                           return IsUnder(*collider, Node()) ||
                                  (except != nullptr && IsUnder(*collider, *except));
                       });
}

bool Mover::IsUnder(const hh::Collider& collider, const hh::SceneNode& node)
{
    for (const hh::SceneNode* at = &collider.Node(); at != nullptr; at = at->Parent())
    {
        if (at == &node)
        {
            return true;
        }
    }
    return false;
}

void Mover::DeathEvent()
{
    UseGravity = false;
    StopMovement();
    DisableCollision();
    _rootMotionMultiplier = hh::Vec3::One();
    _useRotationRootMotion = false;
    _useRootMotion = true;
}

void Mover::Resurrection()
{
    UseGravity = true;
    EnableCollision();
}

void Mover::OnAnimatorMove(hh::AnimationController& controller)
{
    if (!_useRootMotion)
    {
        return;
    }
    hh::CharacterController* capsule = _controller.Get();
    if (capsule != nullptr && capsule->IsEnabled())
    {
        capsule->Move(controller.DeltaPosition());
    }
    else
    {
        Node().Translate(controller.DeltaPosition());
    }
    // The rotation delta applies whatever ApplyRootMotion was told.
    Node().SetRotation(Node().Rotation() * controller.DeltaRotation());
}

bool Mover::ReceiveMessage(std::string_view operation, const hh::Message&)
{
    if (operation == "DeathEvent")
    {
        DeathEvent();
        return true;
    }
    if (operation == "Resurrection")
    {
        Resurrection();
        return true;
    }
    return false;
}

hh::Quat Mover::CameraRotation()
{
    // The camera may come into the scene after the character (a level that builds it later).
    if (!_mainCamera)
    {
        _mainCamera = GetScene().MainCamera();
    }
    const hh::GameObject* camera = Camera();
    return camera != nullptr ? camera->Node().Rotation() : hh::Quat::Identity();
}

const hh::GameObject* Mover::Camera() const
{
    return _mainCamera.Get();
}

void Mover::SetAnimationFloat(int id, float value)
{
    if (!_hasAnimator || !_animator)
    {
        return;
    }
    _animator->SetFloat(id, value);
}

} // namespace hh
