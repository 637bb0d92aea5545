#include "Engine/Scene/GameClock.h"

namespace hh
{

int GameClock::BeginFrame(float unscaledDeltaTime)
{
    _unscaledDeltaTime = unscaledDeltaTime > 0.0f ? unscaledDeltaTime : 0.0f;
    // Only the game's time is clamped: what counts real time (the network's timers, input repeat) gets the
    // frame as it came.
    const float simulated = _unscaledDeltaTime < _maximumDeltaTime ? _unscaledDeltaTime : _maximumDeltaTime;
    _deltaTime = simulated * _timeScale;
    _time += _deltaTime;
    ++_frameCount;

    _fixedAccumulator += _deltaTime;
    // A frame that is a hair short of a whole step because of rounding still owes that step; without the
    // tolerance a 1/50 s frame would sometimes run no step at all.
    const double tolerance = 1e-6;
    int steps = 0;
    while (_fixedAccumulator + tolerance >= _fixedDeltaTime)
    {
        _fixedAccumulator -= _fixedDeltaTime;
        ++steps;
    }
    return steps;
}

} // namespace hh
