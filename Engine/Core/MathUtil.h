#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace hh
{

/// Scalar helpers shared by the vector types and the gameplay code. Angles are in degrees.
namespace MathUtil
{
inline constexpr float Pi = 3.14159265358979f;
inline constexpr float DegToRad = Pi / 180.0f;
inline constexpr float RadToDeg = 180.0f / Pi;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

inline float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}
inline float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

/// Linear interpolation with t clamped to [0, 1].
inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp01(t);
}

/// Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
inline float InverseLerp(float a, float b, float value)
{
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

/// +1 for zero and positive values, -1 for negative ones.
inline float Sign(float value)
{
    return value >= 0.0f ? 1.0f : -1.0f;
}

/// Wraps value into [0, length).
inline float Repeat(float value, float length)
{
    return Clamp(value - std::floor(value / length) * length, 0.0f, length);
}

/// Shortest signed difference from current to target, in (-180, 180] degrees.
inline float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f)
    {
        delta -= 360.0f;
    }
    return delta;
}

/// |b - a| < max(0.000001 * max(|a|, |b|), 8 * the smallest positive float).
inline bool Approximately(float a, float b)
{
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

/// b if it is within maxDelta of a, otherwise one step of maxDelta from a towards b.
inline float MoveTowards(float a, float b, float maxDelta)
{
    if (std::fabs(b - a) <= maxDelta)
    {
        return b;
    }
    return a + maxDelta * Sign(b - a);
}

/// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace MathUtil
} // namespace hh
