#pragma once

#include <vector>

namespace hh
{

/// One key of a `Curve`. Tangents are slopes in value units per time unit: `inTangent` shapes the
/// segment arriving at the key, `outTangent` the one leaving it.
struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr bool operator==(const Keyframe&) const = default;
};

/// A keyframed float curve (easing of tweens, per-state animation curves). Between two keys it follows the
/// cubic Hermite spline of their values and tangents; before the first key and after the last it holds
/// that key's value. The result is never clamped, so a curve may overshoot its keys' range.
class Curve
{
public:
    /// An empty curve; it evaluates to 0 everywhere.
    Curve() = default;
    /// Keys in any order; they are sorted by time (keys with equal times keep their given order). Keys whose
    /// time is not a finite number cannot be placed and are left out: the level loader reports them.
    explicit Curve(std::vector<Keyframe> keys);

    /// value from timeStart to timeEnd (and beyond, as the curve is flat outside its keys).
    static Curve Constant(float timeStart, float timeEnd, float value);
    /// A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); one key when the times are equal.
    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// An S-shaped ease from (timeStart, valueStart) to (timeEnd, valueEnd) with flat tangents at both ends.
    static Curve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    /// The curve's value at `time`.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    bool IsEmpty() const { return _keys.empty(); }

private:
    std::vector<Keyframe> _keys;
};

} // namespace hh
