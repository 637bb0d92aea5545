#pragma once

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Player/DebugStatus.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Scene/Ref.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace hh
{

/// Records, frame by frame, every change of a character's current ability and of its climbing state, so
/// that a scenario can assert what the character did and in which order ("ClimbAbility", then "Climb Up",
/// then "Locomotion") instead of peeking at the end position only. Sampled after each frame: a state that
/// is left within the frame it was entered (the idle state's every-frame pass through the inside corner)
/// does not show, a move that lasts a frame does.
class MoveRecorder
{
public:
    /// One change: what became current ("ability" or "climb state"), its name, and the frame time.
    struct Change
    {
        std::string kind;
        std::string name;
        float time = 0.0f;
    };

    /// Starts watching; the climb ability may be absent (a character that cannot climb).
    void Watch(const AbilityScheduler* scheduler, const ClimbAbility* climb = nullptr)
    {
        _scheduler = scheduler;
        _climb = climb;
        _ability.clear();
        _state.clear();
        changes.clear();
    }

    /// Takes this frame's ability and climbing state and notes what changed.
    void Sample(float time)
    {
        // Through references that read empty once the character is gone: a scenario may destroy it.
        if (const AbilityScheduler* scheduler = _scheduler.Get())
        {
            const std::string ability = scheduler->AbilitySchedulerProbe::CurrentAbility().value_or("");
            Note("ability", _ability, ability.empty() ? "none" : ability, time);
        }
        if (const ClimbAbility* climb = _climb.Get())
        {
            Note("climb state", _state, DebugStatus::ClimbStateName(climb->_context), time);
        }
    }

    /// Whether the ability or climbing state of that name was current after any frame.
    bool Saw(const std::string& name) const
    {
        return std::any_of(changes.begin(), changes.end(),
                           [&name](const Change& c) { return c.name == name; });
    }

    /// Whether the names were current in this order (others may come between).
    bool SawInOrder(const std::vector<std::string>& names) const
    {
        size_t next = 0;
        for (const Change& change : changes)
        {
            if (next < names.size() && change.name == names[next])
            {
                ++next;
            }
        }
        return next == names.size();
    }

    /// How often the named ability or state became current.
    int Count(const std::string& name) const
    {
        return static_cast<int>(std::count_if(changes.begin(), changes.end(),
                                              [&name](const Change& c) { return c.name == name; }));
    }

    std::vector<Change> changes;

    friend std::ostream& operator<<(std::ostream& out, const MoveRecorder& recorder)
    {
        for (const Change& change : recorder.changes)
        {
            out << "\n  " << change.time << " s: " << change.kind << " " << change.name;
        }
        return out;
    }

private:
    void Note(const char* kind, std::string& last, const std::string& now, float time)
    {
        if (now == last)
        {
            return;
        }
        last = now;
        changes.push_back({kind, now, time});
    }

    hh::Ref<const AbilityScheduler> _scheduler;
    hh::Ref<const ClimbAbility> _climb;
    std::string _ability;
    std::string _state;
};

} // namespace hh
