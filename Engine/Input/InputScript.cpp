/*
 * Turns JSON text into a time-ordered list of steps and answers which step is in effect at a given
 * time. Load reads the text and hands it to Parse, which runs ReadScript through
 * JsonReader::ParseChecked; from there the readers descend through steps, touches, sticks and
 * button lists, each given the JSON path of its value for messages. The first problem travels
 * straight back up and the partly built list is dropped, so a caller gets a complete script or
 * none. StepAt relies on the time order that ReadStep enforces.
 */
#include "Engine/Input/InputScript.h"

#include "Engine/Core/JsonReader.h"
#include "Engine/Core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hh
{
namespace
{

using Json = nlohmann::json;

using Problem = JsonProblem;

/// A stick is a direction (each axis from -1 to 1); the look delta is screen pixels a frame, which no
/// device gives more than a screen's width of.
constexpr double MoveLimit = 1.0;
constexpr double LookLimit = 10000.0;
/// Finger ids a script may use; the negative ones are the mouse's.
constexpr long long HighestFinger = 99;
/// Touch positions are screen pixels; no screen is this large.
constexpr double PositionLimit = 100000.0;
/// A script longer than a day is a typo, and its times would lose the frame's precision.
constexpr double LatestTime = 86400.0;

// Streams with the default six significant digits, so a limit reads as "86400" in a message, where
// std::to_string would give "86400.000000".
std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Serves move, look and touch positions, each with its own limit. `out` is written only after both
// axes pass, so a failed read leaves it untouched.
std::optional<Problem> ReadStick(const Json& value, const std::string& path, double limit, Vec2& out)
{
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
    {
        return Problem{path, "expected a stick value as a list of 2 numbers (x, y)"};
    }
    double xy[2] = {value[0].get<double>(), value[1].get<double>()};
    for (size_t axis = 0; axis < 2; ++axis)
    {
        // Written as a negated comparison so that a NaN, which fails every comparison, would be
        // refused too. With a limit of 1, [0, 1.5] is reported at "/1", the y axis.
        if (!(std::abs(xy[axis]) <= limit))
        {
            return Problem{path + "/" + std::to_string(axis), "must be from " + Number(-limit) + " to " +
                                                                  Number(limit) + ", got " +
                                                                  Number(xy[axis])};
        }
    }
    out = Vec2(static_cast<float>(xy[0]), static_cast<float>(xy[1]));
    return std::nullopt;
}

// Adds the named buttons to `actions` one by one. On a bad name the earlier ones are already set,
// which does no harm because the caller drops the whole step.
std::optional<Problem> ReadHeld(const Json& value, const std::string& path, ActionState& actions)
{
    if (!value.is_array())
    {
        return Problem{path,
                       "expected a list of button names (Jump, Sprint, Crouch, Drop, Crawl, Roll, Interact)"};
    }
    for (size_t index = 0; index < value.size(); ++index)
    {
        const std::string itemPath = path + "/" + std::to_string(index);
        if (!value[index].is_string())
        {
            return Problem{itemPath, "expected a button name"};
        }
        const std::string name = value[index].get<std::string>();
        const std::optional<InputAction> action = ActionFromName(name);
        if (!action)
        {
            return Problem{itemPath, "unknown action \"" + name +
                                         "\" (the buttons are Jump, Sprint, Crouch, Drop, "
                                         "Crawl, Roll, Interact)"};
        }
        // ActionFromName also knows "Move" and "Look", but a name in this list carries no 2D
        // value, so the message points to the step's own field.
        if (IsStick(*action))
        {
            return Problem{itemPath, name + " is a stick; give it as \"" +
                                         (*action == InputAction::Move ? "move" : "look") + "\": [x, y]"};
        }
        actions.SetPressed(*action, true);
    }
    return std::nullopt;
}

// "Began" is not accepted: a held finger leaves the phase out and keeps the default of
// ScriptTouch.
std::optional<Problem> ReadTouchPhase(const Json& value, const std::string& path, TouchPhase& out)
{
    if (value.is_string() && value.get<std::string>() == "Ended")
    {
        out = TouchPhase::Ended;
        return std::nullopt;
    }
    if (value.is_string() && value.get<std::string>() == "Cancelled")
    {
        out = TouchPhase::Cancelled;
        return std::nullopt;
    }
    return Problem{path, "a touch's phase is \"Ended\" (lifted here) or \"Cancelled\" (taken away); a finger "
                         "that is held needs no phase"};
}

std::optional<Problem> ReadTouch(const Json& value, const std::string& path,
                                 std::vector<InputScript::ScriptTouch>& touches)
{
    if (!value.is_object())
    {
        return Problem{path, "expected a touch ({\"finger\": n, \"position\": [x, y]})"};
    }
    // Unknown keys are refused because a misspelt "phase" would otherwise be ignored and leave the
    // finger held down.
    for (const auto& item : value.items())
    {
        if (item.key() != "finger" && item.key() != "position" && item.key() != "phase")
        {
            return Problem{path + "/" + item.key(),
                           "a touch has no field \"" + item.key() + "\" (it has finger, position, phase)"};
        }
    }
    InputScript::ScriptTouch touch;
    const auto finger = value.find("finger");
    // The order of these tests matters: the end check guards the dereference, and the integer
    // check guards `get`, which throws on a string. A value such as 2.0 is not a JSON integer and
    // is refused.
    if (finger == value.end() || !finger->is_number_integer() || finger->get<long long>() < 0 ||
        finger->get<long long>() > HighestFinger)
    {
        return Problem{path + (finger == value.end() ? "" : "/finger"),
                       "a touch needs a \"finger\" number from 0 to " + std::to_string(HighestFinger)};
    }
    touch.finger = finger->get<long long>();
    const auto position = value.find("position");
    if (position == value.end())
    {
        return Problem{path, "a touch needs a \"position\" in screen pixels"};
    }
    if (auto problem = ReadStick(*position, path + "/position", PositionLimit, touch.position))
    {
        return problem;
    }
    // ReadStick checks a range symmetric about zero, so -5 passes it and needs this second test.
    if (touch.position.x < 0.0f || touch.position.y < 0.0f)
    {
        return Problem{path + "/position",
                       "a touch's position is in pixels from the bottom left, so not negative"};
    }
    if (const auto phase = value.find("phase"); phase != value.end())
    {
        if (auto problem = ReadTouchPhase(*phase, path + "/phase", touch.phase))
        {
            return problem;
        }
    }
    // The list holds the touches of this step only, so a finger may return in the next step but
    // not twice in one.
    for (const InputScript::ScriptTouch& earlier : touches)
    {
        if (earlier.finger == touch.finger)
        {
            return Problem{path + "/finger", "finger " + std::to_string(touch.finger) + " is listed twice"};
        }
    }
    touches.push_back(touch);
    return std::nullopt;
}

std::optional<Problem> ReadTouches(const Json& value, const std::string& path,
                                   std::vector<InputScript::ScriptTouch>& touches)
{
    if (!value.is_array())
    {
        return Problem{path, "expected a list of touches"};
    }
    for (size_t index = 0; index < value.size(); ++index)
    {
        if (auto problem = ReadTouch(value[index], path + "/" + std::to_string(index), touches))
        {
            return problem;
        }
    }
    return std::nullopt;
}

// `earliest` is the time of the step before, or 0 for the first. Only "time" is required; whatever
// else is absent keeps the neutral value of a fresh Step.
std::optional<Problem> ReadStep(const Json& value, const std::string& path, double earliest,
                                InputScript::Step& step)
{
    if (!value.is_object())
    {
        return Problem{path, "expected a step ({\"time\": t, \"move\": [x, y], \"hold\": [...]})"};
    }
    for (const auto& item : value.items())
    {
        const std::string& key = item.key();
        if (key != "time" && key != "move" && key != "look" && key != "hold" && key != "touches")
        {
            return Problem{path + "/" + key,
                           "a step has no field \"" + key + "\" (it has time, move, look, hold, touches)"};
        }
    }
    const auto time = value.find("time");
    if (time == value.end() || !time->is_number())
    {
        return Problem{path + (time == value.end() ? "" : "/time"), "a step needs a \"time\" in seconds"};
    }
    step.time = time->get<double>();
    if (step.time > LatestTime)
    {
        return Problem{path + "/time", "a step's time must be at most " + Number(LatestTime) +
                                           " seconds, got " + Number(step.time)};
    }
    // An equal time passes, so two steps may share one, and StepAt then answers the later. After a
    // step at 1.0, a time of 0.9 is refused as out of order; while `earliest` is 0, only a
    // negative time can fail, hence the other message.
    if (!(step.time >= earliest))
    {
        return Problem{path + "/time",
                       earliest > 0.0 ? "steps must be in time order; this one comes before the one above"
                                      : "a step's time must not be negative"};
    }
    if (const auto move = value.find("move"); move != value.end())
    {
        if (auto problem = ReadStick(*move, path + "/move", MoveLimit, step.actions.move))
        {
            return problem;
        }
    }
    if (const auto look = value.find("look"); look != value.end())
    {
        if (auto problem = ReadStick(*look, path + "/look", LookLimit, step.actions.look))
        {
            return problem;
        }
    }
    if (const auto touches = value.find("touches"); touches != value.end())
    {
        if (auto problem = ReadTouches(*touches, path + "/touches", step.touches))
        {
            return problem;
        }
    }
    // Buttons go into the same ActionState that the move and look values were written to. As the
    // last field read, its result is the result of the step.
    if (const auto hold = value.find("hold"); hold != value.end())
    {
        return ReadHeld(*hold, path + "/hold", step.actions);
    }
    return std::nullopt;
}

/// The steps of a script document, or its first problem.
std::optional<Problem> ReadScript(const Json& root, std::vector<InputScript::Step>& steps)
{
    // `contains` has to come before `at`, which throws when the key is missing.
    if (!root.is_object() || !root.contains("steps") || !root.at("steps").is_array())
    {
        return Problem{"", "an input script is an object with a \"steps\" list"};
    }
    // "steps" is known to be present by now, so any other size means an extra key.
    if (root.size() != 1)
    {
        return Problem{"", "an input script has only a \"steps\" list"};
    }
    const Json& list = root.at("steps");
    for (size_t index = 0; index < list.size(); ++index)
    {
        InputScript::Step step;
        // Each step is measured against the last one kept, which is what leaves the list sorted
        // for the binary search in StepAt.
        if (std::optional<Problem> problem = ReadStep(list[index], "/steps/" + std::to_string(index),
                                                      steps.empty() ? 0.0 : steps.back().time, step))
        {
            return problem;
        }
        steps.push_back(step);
    }
    return std::nullopt;
}

} // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& file,
                                              std::string& error)
{
    std::vector<Step> steps;
    // The lambda fills `steps` by reference, and an empty string is the sign of success. `error`
    // is therefore also cleared when a script is read without a problem.
    error =
        JsonReader::ParseChecked(text, file, [&steps](const Json& root) { return ReadScript(root, steps); });
    if (!error.empty())
    {
        return std::nullopt;
    }
    return InputScript(std::move(steps));
}

// A failed read gets its message here, with the file name in front; after that Parse sets `error`,
// using the name only for its messages.
std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error)
{
    std::string problem;
    const std::optional<std::string> text = TextFile::Read(file, problem, TextFile::Limit::InputScript);
    if (!text)
    {
        error = file + ": cannot read the file: " + problem;
        return std::nullopt;
    }
    return Parse(*text, file, error);
}

ActionState InputScript::At(double time) const
{
    const Step* step = StepAt(time);
    return step != nullptr ? step->actions : ActionState{};
}

// The pointer refers into this script's own list, so it must not be kept after the script is
// destroyed or assigned to.
const InputScript::Step* InputScript::StepAt(double time) const
{
    constexpr double Tolerance = 1e-6;
    // Finds the first step that begins after the time; the one before it is in effect. With steps
    // at 0, 1 and 1.1, a time of 0.9999995 is searched as 1.0000005, which finds 1.1 and steps
    // back to 1. A time of -1 finds the first step, with nothing before it, and an empty list ends
    // the same way, so both give nullptr.
    const auto after = std::upper_bound(_steps.begin(), _steps.end(), time + Tolerance,
                                        [](double when, const Step& step) { return when < step.time; });
    return after == _steps.begin() ? nullptr : &*std::prev(after);
}

} // namespace hh
