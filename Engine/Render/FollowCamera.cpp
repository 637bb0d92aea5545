#include "Engine/Render/FollowCamera.h"

#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"
#include "Engine/Core/Smoothing.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

void FollowCamera::SetTarget(GameObject* node)
{
    target = node;
    _placed = false;
}

void FollowCamera::SetFraming(float framedDistance, float framedVerticalFov, float framedViewLift)
{
    _framedDistance = framedDistance;
    _framedVerticalFov = framedVerticalFov;
    _framedViewLift = framedViewLift;
    _framed = true;
}

float FollowCamera::ClearBehind(const Quat& rotation) const
{
    const GameObject* followed = target.Get();
    if (followed == nullptr)
    {
        return Distance();
    }
    return ClearDistance(followed->Node().Position(), rotation * Vec3::Back(), Distance(), collisionRadius);
}

void FollowCamera::OnEnable()
{
    ++_generation;
    _placed = false;
    StartRoutine(FollowAfterUpdates(Ref<FollowCamera>(this), _generation));
}

void FollowCamera::OnDisable()
{
    ++_generation;
}

// The camera rig turns the target in the late updates, whose order among components is their creation
// order; a delayed routine resumes after all of them, so the camera never trails the rig by a frame.
Routine FollowCamera::FollowAfterUpdates(Ref<FollowCamera> camera, int generation)
{
    while (camera && camera->_generation == generation)
    {
        camera->Follow(camera->GetScene().Clock().DeltaTime());
        co_await WaitFrame{};
    }
}

void FollowCamera::SnapToTarget()
{
    _placed = false;
    Follow(0.0f);
}

void FollowCamera::Follow(float deltaTime)
{
    GameObject* followed = target.Get();
    if (followed == nullptr)
    {
        return;
    }
    const Vec3 targetPosition = followed->Node().Position();
    const Quat targetRotation = followed->Node().Rotation();
    if (!_placed)
    {
        _pivot = targetPosition;
        _pivotVelocity = Vec3::Zero();
        _rotation = targetRotation;
        _currentDistance = Distance();
        _returnVelocity = 0.0f;
    }
    else if (deltaTime > 0.0f)
    {
        _pivot = Smoothing::SmoothDamp(_pivot, targetPosition, _pivotVelocity, positionDamping, deltaTime);
        const float ease = 1.0f - PortableMath::Exp(-deltaTime / std::max(rotationDamping, 1e-4f));
        _rotation = Quat::Slerp(_rotation, targetRotation, ease);
        _currentDistance =
            Smoothing::SmoothDamp(_currentDistance, Distance(), _returnVelocity, returnDamping, deltaTime);
    }
    _placed = true;

    // The wanted place hangs behind the smoothed pivot; the check runs from the target itself, so that
    // the line from what the camera looks at to the camera is free even while the pivot lags.
    const Vec3 wanted = _pivot + _rotation * Vec3::Back() * _currentDistance;
    const Vec3 offset = wanted - targetPosition;
    const float reach = offset.Length();
    Vec3 position = wanted;
    _viewRotation = _framed && _framedViewLift != 0.0f ? LiftedView() : _rotation;
    if (reach > 1e-4f)
    {
        Vec3 direction = offset / reach;
        float clear = ClearDistance(targetPosition, direction, reach, collisionRadius);
        const bool displaced = clear < minDistance;
        if (displaced)
        {
            // A roof or a wall close along the tilted line (a crouch under a low roof with the camera
            // raised): level with the target there may be room that the tilt missed.
            const Vec3 level = Vec3(direction.x, 0.0f, direction.z).Normalized();
            const float levelClear =
                level == Vec3::Zero() ? 0.0f : ClearDistance(targetPosition, level, reach, collisionRadius);
            if (levelClear > clear)
            {
                direction = level;
                clear = levelClear;
            }
        }
        position = LiftedOutOfTheTarget(targetPosition + direction * clear, clear);
        if (displaced)
        {
            _viewRotation = FacingTheTarget(position, targetPosition);
        }
        if (clear < reach)
        {
            // Later frames ease out from the free distance rather than jump back; measured along the line
            // from the target, as the cast is, so that a blocked camera finds the same place every frame.
            _currentDistance = std::min(_currentDistance, clear);
            _returnVelocity = 0.0f;
        }
    }
    Node().SetPositionAndRotation(position, _rotation);
}

Quat FollowCamera::LiftedView() const
{
    const Vec3 angles = _rotation.EulerAngles();
    return Quat::Euler(angles.x - _framedViewLift, angles.y, angles.z);
}

Quat FollowCamera::FacingTheTarget(const Vec3& position, const Vec3& targetPosition) const
{
    // Off the line behind the target (risen over it, or levelled under a roof) the picture tilts to keep
    // the target in its middle; its heading stays the rig's.
    constexpr float SteepestPitch = 85.0f;
    const Vec3 toTarget = targetPosition - position;
    const float level = Vec3(toTarget.x, 0.0f, toTarget.z).Length();
    const float pitch = PortableMath::Atan2(-toTarget.y, level) * MathUtil::RadToDeg;
    return Quat::Euler(std::clamp(pitch, -SteepestPitch, SteepestPitch), _rotation.EulerAngles().y, 0.0f);
}

float FollowCamera::ClearDistance(const Vec3& from, const Vec3& direction, float wanted, float radius) const
{
    PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>();
    if (world == nullptr)
    {
        return wanted;
    }
    float clear = wanted;
    CastHit hit;
    if (world->SphereCast(from, radius, direction, hit, wanted, collisionMask, QueryTriggers::Ignore))
    {
        clear = hit.distance;
    }
    // The sphere cast passes over a wall the sphere starts in: a target right against a wall (a character
    // hanging from it, stepping off its back edge) had the camera stay on the wall's far side, showing only
    // the wall. The line itself tells whether such a wall stands between.
    // It stops where the sphere would keep its radius from the surface the line meets, which along a line
    // that grazes a roof is much further back than the radius.
    if (world->Raycast(from, direction, hit, clear, collisionMask, QueryTriggers::Ignore))
    {
        constexpr float FlattestMeeting = 0.1f;
        const float meeting = std::max(std::abs(Vec3::Dot(direction, hit.normal)), FlattestMeeting);
        clear = std::max(0.0f, hit.distance - radius / meeting);
    }
    return clear;
}

Vec3 FollowCamera::LiftedOutOfTheTarget(const Vec3& pulledIn, float clear) const
{
    // Closer than minDistance the camera would sit inside the followed character: it rises over the target
    // instead, as far as the way up is free (a ceiling the camera's sphere already touches included), so
    // that it never ends inside the ceiling or on top of it.
    if (clear >= minDistance)
    {
        return pulledIn;
    }
    // Enough to be minDistance from the target, like the camera that is not pulled in.
    const float lift = std::sqrt(minDistance * minDistance - clear * clear);
    // The pulled-in sphere touches what stopped it; a slightly smaller one slides up along it.
    constexpr float SlideRadius = 0.8f;
    return pulledIn + Vec3::Up() * ClearDistance(pulledIn, Vec3::Up(), lift, collisionRadius * SlideRadius);
}

} // namespace hh
