/*
 * Holds the capsule's settings and hands each move to CharacterMotion, which reads them and writes
 * the results back. Setters ignore non-finite input and keep the old value; those for radius,
 * height and centre also mark the shape changed.
 */
#include "Engine/Physics/CharacterController.h"

#include "Engine/Physics/CharacterMotion.h"

#include <algorithm>
#include <cmath>

namespace hh
{

CharacterController::CharacterController() = default;

CharacterController::~CharacterController() = default;

CollisionFlags CharacterController::Move(const Vec3& displacement)
{
    return CharacterMotion::Move(*this, displacement);
}

void CharacterController::SetRadius(float radius)
{
    if (!std::isfinite(radius))
    {
        return;
    }
    _radius = std::fabs(radius);
    // Growing the radius can raise the height for good: at height 2, radius 1.5 gives 3, and a
    // later radius of 0.5 leaves it 3.
    _height = std::max(_height, 2.0f * _radius);
    MarkShapeChanged();
}

void CharacterController::SetHeight(float height)
{
    if (!std::isfinite(height))
    {
        return;
    }
    _height = std::max(std::fabs(height), 2.0f * _radius);
    MarkShapeChanged();
}

void CharacterController::SetCenter(const Vec3& center)
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
    {
        return;
    }
    _center = center;
    MarkShapeChanged();
}

void CharacterController::SetSkinWidth(float skinWidth)
{
    if (!std::isfinite(skinWidth))
    {
        return;
    }
    // The shape is not marked changed: the skin is added to the radius only when a move builds its
    // sweep capsule.
    _skinWidth = std::max(0.0f, skinWidth);
}

void CharacterController::SetStepOffset(float stepOffset)
{
    if (!std::isfinite(stepOffset))
    {
        return;
    }
    _stepOffset = std::max(0.0f, stepOffset);
}

void CharacterController::SetSlopeLimit(float degrees)
{
    if (!std::isfinite(degrees))
    {
        return;
    }
    _slopeLimit = std::clamp(degrees, 0.0f, 90.0f);
}

Vec3 CharacterController::WorldCenter() const
{
    return Node().TransformPoint(_center);
}

void CharacterController::OnDisable()
{
    Collider::OnDisable();
    _groundCollider = nullptr;
}

} // namespace hh
