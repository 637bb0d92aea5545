#pragma once

#include <cmath>

namespace hh
{

/// A 2D vector of 32-bit floats: stick and look input, screen points, planar smoothing.
struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float inX, float inY) : x(inX), y(inY) {}

    static constexpr Vec2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 One() { return {1.0f, 1.0f}; }

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float scale) const { return {x * scale, y * scale}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
    constexpr Vec2& operator-=(Vec2 other) { return *this = *this - other; }
    constexpr Vec2& operator*=(float scale) { return *this = *this * scale; }
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }

    /// Unit vector in the same direction; zero when the length is 0.00001 or less.
    Vec2 Normalized() const
    {
        const float length = Length();
        return length > 0.00001f ? *this / length : Zero();
    }

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    /// The vector shortened to at most maxLength, direction kept.
    static Vec2 ClampMagnitude(Vec2 v, float maxLength)
    {
        return v.SqrLength() > maxLength * maxLength ? v.Normalized() * maxLength : v;
    }
};

constexpr Vec2 operator*(float scale, Vec2 v)
{
    return v * scale;
}

} // namespace hh
