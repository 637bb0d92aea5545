#include "Engine/Core/Quat.h"

#include "Engine/Core/PortableMath.h"

#include <cmath>

namespace hh
{
namespace
{

/// Builds a rotation from an orthonormal basis given as the images of +X, +Y and +Z.
Quat FromBasis(const Vec3& right, const Vec3& up, const Vec3& forward)
{
    // Shepperd's method: pick the largest diagonal term so the square root never sees a tiny number.
    const float m00 = right.x, m11 = up.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(up.z - forward.y) / s, (forward.x - right.z) / s, (right.y - up.x) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (up.x + right.y) / s, (forward.x + right.z) / s, (up.z - forward.y) / s};
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(up.x + right.y) / s, 0.25f * s, (forward.y + up.z) / s, (forward.x - right.z) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(forward.x + right.z) / s, (forward.y + up.z) / s, 0.25f * s, (right.y - up.x) / s};
    }
    return q.Normalized();
}

float WrapDegrees(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
    {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative number plus 360 rounds to exactly 360, which is outside [0, 360); adding 0
    // turns a -0 (an identity rotation's pitch is asin(-0)) into +0.
    return wrapped >= 360.0f ? 0.0f : wrapped + 0.0f;
}

} // namespace

Vec3 Quat::operator*(const Vec3& v) const
{
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const
{
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-12f)
    {
        return Identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Quat Quat::AngleAxis(float angleDegrees, const Vec3& axis)
{
    const Vec3 unit = axis.Normalized();
    if (unit == Vec3::Zero())
    {
        return Identity();
    }
    const float half = angleDegrees * MathUtil::DegToRad * 0.5f;
    const float s = PortableMath::Sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, PortableMath::Cos(half)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ)
{
    return AngleAxis(yawY, Vec3::Up()) * AngleAxis(pitchX, Vec3::Right()) * AngleAxis(rollZ, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const
{
    const Vec3 right = Right();
    const Vec3 up = Up();
    const Vec3 forward = Forward();
    // Row 1 of the matrix Ry * Rx * Rz is (cos p sin r, cos p cos r, -sin p).
    const float sinPitch = MathUtil::Clamp(-forward.y, -1.0f, 1.0f);
    const float pitch = PortableMath::Asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    if (std::fabs(sinPitch) < 0.99999f)
    {
        yaw = PortableMath::Atan2(forward.x, forward.z);
        roll = PortableMath::Atan2(right.y, up.y);
    }
    else
    {
        // Looking straight up or down, yaw and roll turn about the same axis; put it all in yaw.
        yaw = PortableMath::Atan2(-right.z, right.x);
    }
    return {WrapDegrees(pitch * MathUtil::RadToDeg), WrapDegrees(yaw * MathUtil::RadToDeg),
            WrapDegrees(roll * MathUtil::RadToDeg)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up)
{
    const Vec3 f = forward.Normalized();
    if (f == Vec3::Zero())
    {
        return Identity();
    }
    const Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r == Vec3::Zero())
    {
        return FromToRotation(Vec3::Forward(), f);
    }
    const Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to)
{
    const Vec3 a = from.Normalized();
    const Vec3 b = to.Normalized();
    if (a == Vec3::Zero() || b == Vec3::Zero())
    {
        return Identity();
    }
    const float cosine = Vec3::Dot(a, b);
    if (cosine < -0.999999f)
    {
        // Opposite directions: any axis perpendicular to `from` does; prefer one in the horizontal plane.
        Vec3 axis = Vec3::Cross(Vec3::Up(), a);
        if (axis.SqrLength() < 1e-6f)
        {
            axis = Vec3::Cross(Vec3::Right(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vec3 axis = Vec3::Cross(a, b);
    return Quat{axis.x, axis.y, axis.z, 1.0f + cosine}.Normalized();
}

float Quat::Angle(const Quat& a, const Quat& b)
{
    const float dot = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return dot >= 1.0f ? 0.0f : 2.0f * PortableMath::Acos(dot) * MathUtil::RadToDeg;
}

Quat Quat::Lerp(const Quat& a, const Quat& b, float t)
{
    t = MathUtil::Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quat{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                a.w + (b.w * sign - a.w) * t}
        .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t)
{
    return SlerpUnclamped(a, b, MathUtil::Clamp01(t));
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b, float t)
{
    float cosine = Dot(a, b);
    Quat end = b;
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    // Nearly equal rotations: the sine below would vanish, and the straight line is just as good.
    if (cosine > 0.9995f)
    {
        return Quat{a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t,
                    a.w + (end.w - a.w) * t}
            .Normalized();
    }
    const float theta = PortableMath::Acos(cosine);
    const float sinTheta = PortableMath::Sin(theta);
    const float wa = PortableMath::Sin((1.0f - t) * theta) / sinTheta;
    const float wb = PortableMath::Sin(t * theta) / sinTheta;
    return Quat{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb}
        .Normalized();
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees)
{
    const float angle = Angle(from, to);
    // Covering the whole angle returns the target itself rather than a slerp that misses it in the last bit.
    if (angle == 0.0f || angle <= maxDegrees)
    {
        return to;
    }
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

} // namespace hh
