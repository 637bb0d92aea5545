#pragma once

#include "Engine/Core/MathUtil.h"
#include "Engine/Core/PortableMath.h"

#include <cmath>

namespace hh
{

/// A 3D vector of 32-bit floats. World axes: +Y up, +Z forward, +X right; lengths in metres.
struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Left() { return {-1.0f, 0.0f, 0.0f}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }

    /// Unit vector in the same direction; zero when the length is 0.00001 or less.
    Vec3 Normalized() const
    {
        const float length = Length();
        return length > 0.00001f ? *this / length : Zero();
    }

    static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// Component-wise product.
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }

    /// Linear interpolation with t clamped to [0, 1].
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t)
    {
        return LerpUnclamped(a, b, MathUtil::Clamp01(t));
    }
    static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

    /// b if it is within maxDistance of a, otherwise a step of maxDistance from a towards b.
    static Vec3 MoveTowards(const Vec3& a, const Vec3& b, float maxDistance)
    {
        const Vec3 delta = b - a;
        const float distance = delta.Length();
        if (distance <= maxDistance || distance == 0.0f)
        {
            return b;
        }
        return a + delta / distance * maxDistance;
    }

    /// The part of v along normal (normal need not be unit length; a zero normal gives zero).
    static Vec3 Project(const Vec3& v, const Vec3& normal)
    {
        const float normalSqr = normal.SqrLength();
        if (normalSqr < 1e-15f)
        {
            return Zero();
        }
        return normal * (Dot(v, normal) / normalSqr);
    }

    /// v with its part along the plane's normal removed.
    static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - Project(v, planeNormal); }

    /// Unsigned angle between two directions in degrees [0, 180]; 0 if either is (nearly) zero.
    static float Angle(const Vec3& from, const Vec3& to)
    {
        const float denominator = std::sqrt(from.SqrLength() * to.SqrLength());
        if (denominator < 1e-15f)
        {
            return 0.0f;
        }
        const float cosine = MathUtil::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
        return PortableMath::Acos(cosine) * MathUtil::RadToDeg;
    }

    /// Angle in degrees, positive when turning from `from` to `to` is clockwise seen from the tip of axis.
    static float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis)
    {
        const float angle = Angle(from, to);
        return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
    }

    static Vec3 ClampMagnitude(const Vec3& v, float maxLength)
    {
        return v.SqrLength() > maxLength * maxLength ? v.Normalized() * maxLength : v;
    }

    static constexpr Vec3 Reflect(const Vec3& direction, const Vec3& normal)
    {
        return direction - normal * (2.0f * Dot(direction, normal));
    }
};

constexpr Vec3 operator*(float s, const Vec3& v)
{
    return v * s;
}

} // namespace hh
