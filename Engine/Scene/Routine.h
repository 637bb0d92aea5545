#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace hh
{

/// Suspends a routine until the next frame, after all per-frame updates.
struct WaitFrame
{
};

/// Suspends a routine until the first frame at least `seconds` of game clock later.
struct WaitSeconds
{
    float seconds = 0.0f;
};

/// A delayed routine: a coroutine that runs over several frames (`co_await WaitFrame{}`,
/// `co_await WaitSeconds{0.5f}`). It is started with `Component::StartRoutine`, which runs its first step at
/// once; the scene resumes it after the frame's late updates. Nothing cancels it but the end of its host.
class Routine
{
public:
    enum class WaitKind
    {
        None,
        Frame,
        Seconds
    };

    struct promise_type
    {
        WaitKind waitKind = WaitKind::None;
        float waitSeconds = 0.0f;

        Routine get_return_object()
        {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Routines run inside the frame, which no exception may cross.
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(WaitFrame)
        {
            waitKind = WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds wait)
        {
            waitKind = WaitKind::Seconds;
            waitSeconds = wait.seconds;
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(_handle); }
    bool IsDone() const { return !_handle || _handle.done(); }
    /// Runs the routine up to its next wait (or its end) and tells what it now waits for.
    WaitKind Resume()
    {
        _handle.promise().waitKind = WaitKind::None;
        _handle.resume();
        return _handle.done() ? WaitKind::None : _handle.promise().waitKind;
    }
    float WaitSecondsRequested() const { return _handle.promise().waitSeconds; }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
    void Reset()
    {
        if (_handle)
        {
            _handle.destroy();
            _handle = {};
        }
    }

    std::coroutine_handle<promise_type> _handle;
};

} // namespace hh
