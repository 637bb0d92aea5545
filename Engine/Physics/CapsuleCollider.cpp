/*
 * Setters store the value, then mark the shape changed; radius and height are not checked against
 * each other here, so their order does not matter.
 */
#include "Engine/Physics/CapsuleCollider.h"

#include <cmath>

namespace hh
{

void CapsuleCollider::SetCenter(const Vec3& center)
{
    _center = center;
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float radius)
{
    _radius = std::fabs(radius);
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    _height = std::fabs(height);
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction)
{
    _direction = direction;
    MarkShapeChanged();
}

} // namespace hh
