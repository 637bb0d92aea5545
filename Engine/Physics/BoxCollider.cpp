/*
 * Each setter stores its value, then calls MarkShapeChanged, even when the value is the same.
 */
#include "Engine/Physics/BoxCollider.h"

#include <cmath>

namespace hh
{

void BoxCollider::SetCenter(const Vec3& center)
{
    _center = center;
    MarkShapeChanged();
}

void BoxCollider::SetSize(const Vec3& size)
{
    _size = Vec3(std::fabs(size.x), std::fabs(size.y), std::fabs(size.z));
    MarkShapeChanged();
}

} // namespace hh
