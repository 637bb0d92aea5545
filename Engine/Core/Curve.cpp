#include "Engine/Core/Curve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace hh
{
namespace
{

float Hermite(const Keyframe& from, const Keyframe& to, float time)
{
    const float span = to.time - from.time;
    const float s = (time - from.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * from.value + h10 * span * from.outTangent + h01 * to.value + h11 * span * to.inTangent;
}

} // namespace

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys))
{
    std::erase_if(_keys, [](const Keyframe& key) { return !std::isfinite(key.time); });
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Constant(float timeStart, float timeEnd, float value)
{
    return Curve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    if (timeStart == timeEnd)
    {
        return Curve({{timeStart, valueStart, 0.0f, 0.0f}});
    }
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return Curve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

Curve Curve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    if (timeStart == timeEnd)
    {
        return Curve({{timeStart, valueStart, 0.0f, 0.0f}});
    }
    return Curve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

float Curve::Evaluate(float time) const
{
    if (_keys.empty())
    {
        return 0.0f;
    }
    // Written as negations so that a NaN time takes the first key instead of reaching the search below.
    if (!(time > _keys.front().time))
    {
        return _keys.front().value;
    }
    if (!(time < _keys.back().time))
    {
        return _keys.back().value;
    }
    // The first key strictly later than time: its predecessor is at or before time, so the span is never 0
    // even when several keys share a time.
    const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                       [](float t, const Keyframe& key) { return t < key.time; });
    return Hermite(*std::prev(next), *next, time);
}

} // namespace hh
