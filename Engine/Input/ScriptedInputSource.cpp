/*
 * Replays a script as if it were a device. Poll takes the step in effect at the scene's clock
 * time, copies its actions and passes it to AdvanceTouches, which compares the step's fingers with
 * those in _down to work out each phase. _down carries over from poll to poll, so the phases
 * depend on Poll running once per frame.
 */
#include "Engine/Input/ScriptedInputSource.h"

#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

namespace
{

// Accepts a null step, which is what StepAt gives before the first step, and then finds no finger.
const InputScript::ScriptTouch* FindFinger(const InputScript::Step* step, long long finger)
{
    if (step == nullptr)
    {
        return nullptr;
    }
    const auto found =
        std::find_if(step->touches.begin(), step->touches.end(),
                     [finger](const InputScript::ScriptTouch& touch) { return touch.finger == finger; });
    return found != step->touches.end() ? &*found : nullptr;
}

} // namespace

void ScriptedInputSource::SetScript(InputScript script)
{
    _script = std::move(script);
    _down.clear();
}

void ScriptedInputSource::Poll(Scene& scene, ActionState& actions, std::vector<Touch>& touches)
{
    const InputScript::Step* step = _script.StepAt(scene.Clock().TimePrecise());
    actions = step != nullptr ? step->actions : ActionState{};
    AdvanceTouches(step, touches);
}

void ScriptedInputSource::AdvanceTouches(const InputScript::Step* step, std::vector<Touch>& touches)
{
    std::vector<Touch> stillDown;
    for (Touch touch : _down)
    {
        const InputScript::ScriptTouch* scripted = FindFinger(step, touch.fingerId);
        // A finger the step no longer lists is lifted where it last was, with a zero delta.
        const Vec2 position = scripted != nullptr ? scripted->position : touch.position;
        touch.deltaPosition = position - touch.position;
        touch.position = position;
        if (scripted == nullptr || scripted->phase == TouchPhase::Ended)
        {
            touch.phase = TouchPhase::Ended;
        }
        else if (scripted->phase == TouchPhase::Cancelled)
        {
            touch.phase = TouchPhase::Cancelled;
        }
        else
        {
            // With a finger at (10, 20) and a step that puts it at (15, 20), the first frame gives
            // a delta of (5, 0) and Moved; later frames of that step give zero and Stationary.
            // Only these fingers stay down.
            touch.phase = touch.deltaPosition == Vec2::Zero() ? TouchPhase::Stationary : TouchPhase::Moved;
            stillDown.push_back(touch);
        }
        touches.push_back(touch);
    }
    if (step != nullptr)
    {
        for (const InputScript::ScriptTouch& scripted : step->touches)
        {
            const bool wasDown =
                std::any_of(_down.begin(), _down.end(),
                            [&scripted](const Touch& touch) { return touch.fingerId == scripted.finger; });
            // A lift or a cancel is heard once, by a finger that was down; a step that lasts longer (or a
            // finger never put down) does not lift it again.
            if (!wasDown && scripted.phase == TouchPhase::Began)
            {
                const Touch began{scripted.finger, scripted.position, Vec2::Zero(), TouchPhase::Began};
                touches.push_back(began);
                stillDown.push_back(began);
            }
        }
    }
    // Replaced only now, because the loop above still needs the previous frame's fingers to tell
    // which ones are new.
    _down = std::move(stillDown);
}

} // namespace hh
