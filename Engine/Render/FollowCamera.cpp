#include "Engine/Render/FollowCamera.h"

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
        _currentDistance = distance;
        _returnVelocity = 0.0f;
    }
    else if (deltaTime > 0.0f)
    {
        _pivot = Smoothing::SmoothDamp(_pivot, targetPosition, _pivotVelocity, positionDamping, deltaTime);
        const float ease = 1.0f - PortableMath::Exp(-deltaTime / std::max(rotationDamping, 1e-4f));
        _rotation = Quat::Slerp(_rotation, targetRotation, ease);
        _currentDistance =
            Smoothing::SmoothDamp(_currentDistance, distance, _returnVelocity, returnDamping, deltaTime);
    }
    _placed = true;

    // The wanted place hangs behind the smoothed pivot; the check runs from the target itself, so that
    // the line from what the camera looks at to the camera is free even while the pivot lags.
    const Vec3 wanted = _pivot + _rotation * Vec3::Back() * _currentDistance;
    const Vec3 offset = wanted - targetPosition;
    const float reach = offset.Length();
    Vec3 position = wanted;
    if (reach > 1e-4f)
    {
        const Vec3 direction = offset / reach;
        const float clear = ClearDistance(targetPosition, direction, reach);
        if (clear < reach)
        {
            position = LiftedOutOfTheTarget(targetPosition + direction * clear, clear);
            // Later frames ease out from here rather than jump back.
            _currentDistance = std::min(_currentDistance, Vec3::Distance(position, _pivot));
            _returnVelocity = 0.0f;
        }
    }
    Node().SetPositionAndRotation(position, _rotation);
}

float FollowCamera::ClearDistance(const Vec3& from, const Vec3& direction, float wanted) const
{
    PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>();
    if (world == nullptr)
    {
        return wanted;
    }
    float clear = wanted;
    CastHit hit;
    if (world->SphereCast(from, collisionRadius, direction, hit, wanted, collisionMask,
                          QueryTriggers::Ignore))
    {
        clear = hit.distance;
    }
    // The sphere cast passes over a wall the sphere starts in: a target right against a wall (a character
    // hanging from it, stepping off its back edge) had the camera stay on the wall's far side, showing only
    // the wall. The line itself tells whether such a wall stands between.
    if (world->Raycast(from, direction, hit, clear, collisionMask, QueryTriggers::Ignore))
    {
        clear = std::max(0.0f, hit.distance - collisionRadius);
    }
    return clear;
}

Vec3 FollowCamera::LiftedOutOfTheTarget(const Vec3& pulledIn, float clear) const
{
    // Closer than minDistance the camera would sit inside the followed character: it rises over the target
    // instead, as far as the way up is free.
    const float lift = minDistance - clear;
    PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>();
    if (lift <= 0.0f || world == nullptr)
    {
        return pulledIn;
    }
    CastHit hit;
    const float room = world->SphereCast(pulledIn, collisionRadius, Vec3::Up(), hit, lift, collisionMask,
                                         QueryTriggers::Ignore)
                           ? hit.distance
                           : lift;
    return pulledIn + Vec3::Up() * room;
}

} // namespace hh
