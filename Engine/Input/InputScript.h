#pragma once

#include "Engine/Input/ActionState.h"
#include "Engine/Input/Touch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

/// A timeline of held actions for headless runs: "from time t, hold these actions and stick values".
///
///     {"steps": [
///         {"time": 0.0, "move": [0, 1]},
///         {"time": 1.0, "move": [0, 1], "hold": ["Jump", "Sprint"]},
///         {"time": 1.1, "move": [0, 1], "hold": ["Sprint"]},
///         {"time": 3.0}
///     ]}
///
/// Each step holds exactly what it lists until the next step begins: buttons it does not name are released
/// and sticks it does not give are centred. Before the first step everything is neutral. Times are seconds
/// of game clock, in order; "look" is a delta per frame in screen pixels.
///
/// Fingers are held the same way: `"touches": [{"finger": 0, "position": [x, y]}]` keeps finger 0 down at
/// that point (screen pixels from the bottom left, y up) until a step no longer lists it, which lifts it
/// there. A finger listed with `"phase": "Ended"` is lifted at the given point, one with `"phase":
/// "Cancelled"` is taken away by the system; either way it is gone from the next step on unless listed
/// again. Whether a held finger began, moved or stood still is worked out frame by frame.
class InputScript
{
public:
    struct ScriptTouch
    {
        long long finger = 0;
        Vec2 position;
        /// Began (held down) unless the step lifts it (Ended) or takes it away (Cancelled).
        TouchPhase phase = TouchPhase::Began;
    };

    struct Step
    {
        double time = 0.0;
        ActionState actions;
        std::vector<ScriptTouch> touches;
    };

    InputScript() = default;
    /// Steps in time order.
    explicit InputScript(std::vector<Step> steps) : _steps(std::move(steps)) {}

    /// Reads a script; on a problem answers nothing and sets `error` to "file:line: message" (bad JSON)
    /// or "file: /steps/2/move: message".
    static std::optional<InputScript> Parse(std::string_view text, const std::string& file,
                                            std::string& error);
    static std::optional<InputScript> Load(const std::string& file, std::string& error);

    /// The actions held at a time (seconds); a step counts from a microsecond before its time, so that a
    /// frame clock that sums up to a hair under the step's time still reaches it.
    ActionState At(double time) const;
    /// The step in effect at a time, or nullptr before the first.
    const Step* StepAt(double time) const;
    const std::vector<Step>& Steps() const { return _steps; }

private:
    std::vector<Step> _steps;
};

} // namespace hh
