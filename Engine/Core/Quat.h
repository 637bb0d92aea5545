#pragma once

#include "Engine/Core/Vec3.h"

namespace hh
{

/// A rotation quaternion (x, y, z, w). Angles are in degrees. Euler angles follow the engine's
/// convention: applied roll (z) first, then pitch (x), then yaw (y); a positive yaw turns +Z towards +X.
struct Quat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quat Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    constexpr bool operator==(const Quat&) const = default;

    /// Composition: (a * b) rotates by b first, then by a.
    constexpr Quat operator*(const Quat& b) const
    {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }

    /// Rotates a vector.
    Vec3 operator*(const Vec3& v) const;

    static constexpr float Dot(const Quat& a, const Quat& b)
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quat Normalized() const;
    /// The opposite rotation (for unit quaternions).
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }

    /// Rotation of angleDegrees around axis (any length; a zero axis gives the identity).
    static Quat AngleAxis(float angleDegrees, const Vec3& axis);
    /// Rotation from Euler angles in degrees (see the type's convention).
    static Quat Euler(float pitchX, float yawY, float rollZ);
    static Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;

    /// Rotation that maps +Z to forward and +Y as close to up as possible. A zero forward gives the identity;
    /// a forward parallel to up keeps the shortest turn from +Z.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    /// Shortest rotation that turns direction `from` onto direction `to`.
    static Quat FromToRotation(const Vec3& from, const Vec3& to);

    /// Angle between two rotations in degrees [0, 180].
    static float Angle(const Quat& a, const Quat& b);
    /// Normalised linear interpolation along the shorter way, t clamped to [0, 1].
    static Quat Lerp(const Quat& a, const Quat& b, float t);
    /// Spherical interpolation along the shorter way, t clamped to [0, 1].
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    /// Turns from towards to by at most maxDegrees; returns `to` itself once it is within reach.
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

    Vec3 Forward() const { return *this * Vec3::Forward(); }
    Vec3 Right() const { return *this * Vec3::Right(); }
    Vec3 Up() const { return *this * Vec3::Up(); }
};

} // namespace hh
