#pragma once

#include <cstdint>

namespace hh
{

/// The game clock: scaled seconds since play began (constant within a frame) and the scaled duration of
/// the current frame. During the physics steps `DeltaTime` reads the fixed step, so physics-step code and
/// per-frame code can both integrate with it.
class GameClock
{
public:
    /// Physics step length in seconds.
    static constexpr float DefaultFixedDeltaTime = 0.02f;

    /// Seconds of game clock since play began.
    float Time() const { return static_cast<float>(_time); }
    /// The same in double precision, for comparisons that must not drift over long sessions.
    double TimePrecise() const { return _time; }
    /// Duration of this frame in seconds (the fixed step inside physics steps).
    float DeltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds; }
    float TimeScale() const { return _timeScale; }
    /// 0 pauses the game clock; 1 is real time.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    /// Number of frames begun so far; the first frame is 1.
    uint64_t FrameCount() const { return _frameCount; }
    bool IsInFixedStep() const { return _inFixedStep; }

    /// Starts a frame of the given real duration and answers how many physics steps it owes.
    int BeginFrame(float unscaledDeltaTime);
    void SetInFixedStep(bool inFixedStep) { _inFixedStep = inFixedStep; }

private:
    double _time = 0.0;
    double _fixedAccumulator = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _fixedDeltaTime = DefaultFixedDeltaTime;
    float _timeScale = 1.0f;
    uint64_t _frameCount = 0;
    bool _inFixedStep = false;
};

} // namespace hh
