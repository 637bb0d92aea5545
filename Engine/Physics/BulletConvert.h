#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace hh
{

// Both sides use the same quaternion algebra (q v q*), so rotations map component by component; only the
// handedness of the drawn picture differs, which Bullet never sees.
inline btVector3 ToBt(const Vec3& v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(const Vec3& position, const Quat& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

} // namespace hh
