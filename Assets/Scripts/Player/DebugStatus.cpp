/*
 * Shows the current ability and climbing state as two overlay lines per frame, and answers the
 * headless probe. Both use ClimbStateName, so they name a state alike. The references are looked
 * up once, in Start.
 */
#include "Assets/Scripts/Player/DebugStatus.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/UI/DebugOverlay.h"

namespace hh
{

std::string DebugStatus::ClimbStateName(const ClimbStateContext& context)
{
    const ClimbStateBase* state = context.CurrentClimbState;
    // The states are members of the context, so the current one is recognised by its address, not
    // its type. A null pointer or a state not listed here gives "none".
    const std::pair<const ClimbStateBase*, const char*> names[] = {{&context.Idle, "Idle"},
                                                                   {&context.ClimbUp, "Climb Up"},
                                                                   {&context.ClimbJump, "Climb Jump"},
                                                                   {&context.ClimbDrop, "Climb Drop"},
                                                                   {&context.CornerOut, "Corner Out"},
                                                                   {&context.CornerIn, "Corner In"}};
    for (const auto& [candidate, name] : names)
    {
        if (state == candidate)
        {
            return name;
        }
    }
    return "none";
}

std::optional<std::string> DebugStatus::ClimbingState() const
{
    // No climb ability gives an empty optional, which differs from "none": an ability whose
    // current state has no name here.
    if (!_climb)
    {
        return std::nullopt;
    }
    return ClimbStateName(_climb->_context);
}

void DebugStatus::Start()
{
    _scheduler = GetGameObject().GetComponentInChildren<AbilityScheduler>();
    _climb = GetGameObject().GetComponentInChildren<ClimbAbility>();
}

void DebugStatus::LateUpdate()
{
    hh::DebugOverlay& overlay = hh::DebugOverlay::Of(GetScene());
    // The scheduler's field of the same name hides the probe's answer; ask the probe side by name.
    const std::string ability =
        _scheduler ? _scheduler->AbilitySchedulerProbe::CurrentAbility().value_or("") : "";
    // An empty ability name is shown as "none", just like a missing scheduler.
    overlay.AddLine("Ability: " + (ability.empty() ? std::string("none") : ability));
    overlay.AddLine("Climbing state: " + (_climb ? ClimbStateName(_climb->_context) : std::string("none")));
}

} // namespace hh
