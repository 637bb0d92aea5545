/*
 * Stores the sphere's centre and radius, then marks the shape changed after each set.
 */
#include "Engine/Physics/SphereCollider.h"

#include <cmath>

namespace hh
{

void SphereCollider::SetCenter(const Vec3& center)
{
    _center = center;
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float radius)
{
    _radius = std::fabs(radius);
    MarkShapeChanged();
}

} // namespace hh
