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
    /// Seconds: the longest frame that is simulated as it came. A phone that stalls for longer gets this
    /// much game time for the frame, so that the game slows down for a moment instead of jumping: no move
    /// leaps over the states and checks it waits for, and the physics steps owed stay few.
    static constexpr float DefaultMaximumDeltaTime = 0.1f;

    /// Seconds of game clock since play began.
    float Time() const { return static_cast<float>(_time); }
    /// The same in double precision, for comparisons that must not drift over long sessions.
    double TimePrecise() const { return _time; }
    /// Duration of this frame in seconds (the fixed step inside physics steps).
    float DeltaTime() const { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
    /// The real duration of this frame, unclamped and unscaled.
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float FixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds; }
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    /// Seconds, at least the fixed step (a shorter value is raised to it).
    void SetMaximumDeltaTime(float seconds)
    {
        _maximumDeltaTime = seconds > _fixedDeltaTime ? seconds : _fixedDeltaTime;
    }
    float TimeScale() const { return _timeScale; }
    /// 0 pauses the game clock; 1 is real time.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    /// Number of frames begun so far; the first frame is 1.
    uint64_t FrameCount() const { return _frameCount; }
    bool IsInFixedStep() const { return _inFixedStep; }
    /// Seconds of game time the physics world is behind the frame: since the end of the last physics step.
    /// A body moving at a steady velocity is that much farther on now than where the last step left it.
    float PhysicsLag() const
    {
        return _fixedAccumulator > 0.0 ? static_cast<float>(_fixedAccumulator) : 0.0f;
    }

    /// Starts a frame of the given real duration and answers how many physics steps it owes. The game time
    /// the frame advances is that duration clamped to `MaximumDeltaTime`, times the time scale;
    /// `UnscaledDeltaTime` stays the real duration.
    int BeginFrame(float unscaledDeltaTime);
    void SetInFixedStep(bool inFixedStep) { _inFixedStep = inFixedStep; }

private:
    double _time = 0.0;
    double _fixedAccumulator = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _fixedDeltaTime = DefaultFixedDeltaTime;
    float _maximumDeltaTime = DefaultMaximumDeltaTime;
    float _timeScale = 1.0f;
    uint64_t _frameCount = 0;
    bool _inFixedStep = false;
};

} // namespace hh
