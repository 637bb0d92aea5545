#pragma once

#include <algorithm>
#include <vector>

namespace hh
{

/// One key of a `KeyTrack`: a value at a normalised time of a clip.
template <class T> struct TrackKey
{
    float time = 0.0f;
    T value{};
};

/// Keys of one animated value (a pose point, a parameter curve) over a clip's normalised time [0, 1].
/// Between two keys the value moves linearly, so authored poses are met exactly; before the first key and
/// after the last it holds that key's value.
template <class T> class KeyTrack
{
public:
    KeyTrack() = default;
    /// Keys in any order; they are sorted by time (equal times keep their order, giving a step).
    explicit KeyTrack(std::vector<TrackKey<T>> keys) : _keys(std::move(keys))
    {
        std::stable_sort(_keys.begin(), _keys.end(),
                         [](const TrackKey<T>& a, const TrackKey<T>& b) { return a.time < b.time; });
    }

    bool IsEmpty() const { return _keys.empty(); }
    const std::vector<TrackKey<T>>& Keys() const { return _keys; }

    /// The value at normalised time t; a default value for an empty track.
    T Evaluate(float t) const
    {
        if (_keys.empty())
        {
            return T{};
        }
        if (t <= _keys.front().time)
        {
            return _keys.front().value;
        }
        for (size_t index = 1; index < _keys.size(); ++index)
        {
            const TrackKey<T>& next = _keys[index];
            if (t < next.time)
            {
                const TrackKey<T>& previous = _keys[index - 1];
                const float span = next.time - previous.time;
                const float s = span > 0.0f ? (t - previous.time) / span : 1.0f;
                return previous.value + (next.value - previous.value) * s;
            }
        }
        return _keys.back().value;
    }

private:
    std::vector<TrackKey<T>> _keys;
};

} // namespace hh
