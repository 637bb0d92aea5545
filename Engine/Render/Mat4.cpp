/*
 * Builds transform matrices and applies them to points and directions. The factories start from a
 * default `Mat4`, which is the identity, and write just the entries that differ. In a product the
 * right-hand matrix acts first, so world to clip space is `Perspective(...) * View(...)`.
 * `ProjectPoint` then carries a world point through such a product to normalized device
 * coordinates.
 */
#include "Engine/Render/Mat4.h"

#include "Engine/Core/MathUtil.h"

#include <cmath>

namespace hh
{

Mat4 Mat4::Translation(const Vec3& offset)
{
    Mat4 result;
    result.At(0, 3) = offset.x;
    result.At(1, 3) = offset.y;
    result.At(2, 3) = offset.z;
    return result;
}

Mat4 Mat4::Rotation(const Quat& rotation)
{
    // The columns are the rotated axes, which keeps this in step with Quat's own vector rotation.
    const Vec3 axes[3] = {rotation * Vec3::Right(), rotation * Vec3::Up(), rotation * Vec3::Forward()};
    Mat4 result;
    for (int column = 0; column < 3; ++column)
    {
        result.At(0, column) = axes[column].x;
        result.At(1, column) = axes[column].y;
        result.At(2, column) = axes[column].z;
    }
    return result;
}

Mat4 Mat4::Scale(const Vec3& scale)
{
    Mat4 result;
    result.At(0, 0) = scale.x;
    result.At(1, 1) = scale.y;
    result.At(2, 2) = scale.z;
    return result;
}

// Multiplying whole columns by the factors gives rotation times scale, so the shape is stretched
// along its own axes before it is turned; scaling rows would stretch it along the world's axes.
// With no rotation, scale (2, 1, 1) and position (5, 0, 0), the point (1, 0, 0) lands at (7, 0,
// 0).
Mat4 Mat4::TRS(const Vec3& position, const Quat& rotation, const Vec3& scale)
{
    Mat4 result = Rotation(rotation);
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            result.At(row, column) *= factors[column];
        }
    }
    result.At(0, 3) = position.x;
    result.At(1, 3) = position.y;
    result.At(2, 3) = position.z;
    return result;
}

Mat4 Mat4::View(const Vec3& position, const Quat& rotation)
{
    // The inverse of a rigid placement: the transposed rotation, then the rotated, negated position.
    const Mat4 placed = Rotation(rotation);
    Mat4 result;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            result.At(row, column) = placed.At(column, row);
        }
    }
    // The position has to go through the transposed rotation, since the translation is applied
    // after it. An unrotated camera at (0, 4, -8) gets the translation (0, -4, 8), which puts the
    // world origin 8 ahead and 4 below.
    const Vec3 moved = result.TransformDirection(position);
    result.At(0, 3) = -moved.x;
    result.At(1, 3) = -moved.y;
    result.At(2, 3) = -moved.z;
    return result;
}

// Needs a non-zero aspect and two different plane distances, as both are divided by. With near 1
// and far 3 the depth row is 2z - 3 and w is z: depth 1 gives -1 / 1 = -1, depth 3 gives 3 / 3 =
// 1.
Mat4 Mat4::Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane)
{
    const float focal = 1.0f / std::tan(verticalFovDegrees * MathUtil::DegToRad * 0.5f);
    Mat4 result;
    result.At(0, 0) = focal / aspect;
    result.At(1, 1) = focal;
    result.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    result.At(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    result.At(3, 2) = 1.0f;
    // Clears the identity's 1 so that w is exactly the camera-space depth.
    result.At(3, 3) = 0.0f;
    return result;
}

Mat4 Mat4::operator*(const Mat4& other) const
{
    Mat4 result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += At(row, k) * other.At(k, column);
            }
            result.At(row, column) = sum;
        }
    }
    return result;
}

Vec3 Mat4::TransformPoint(const Vec3& point) const
{
    return {At(0, 0) * point.x + At(0, 1) * point.y + At(0, 2) * point.z + At(0, 3),
            At(1, 0) * point.x + At(1, 1) * point.y + At(1, 2) * point.z + At(1, 3),
            At(2, 0) * point.x + At(2, 1) * point.y + At(2, 2) * point.z + At(2, 3)};
}

bool Mat4::ProjectPoint(const Vec3& point, Vec3& outNdc) const
{
    const float w = At(3, 0) * point.x + At(3, 1) * point.y + At(3, 2) * point.z + At(3, 3);
    // Tested before the division, because a negative w would mirror a point behind the camera into
    // the picture.
    if (w <= 0.0f)
    {
        return false;
    }
    outNdc = TransformPoint(point) / w;
    return true;
}

Vec3 Mat4::TransformDirection(const Vec3& direction) const
{
    return {At(0, 0) * direction.x + At(0, 1) * direction.y + At(0, 2) * direction.z,
            At(1, 0) * direction.x + At(1, 1) * direction.y + At(1, 2) * direction.z,
            At(2, 0) * direction.x + At(2, 1) * direction.y + At(2, 2) * direction.z};
}

} // namespace hh
