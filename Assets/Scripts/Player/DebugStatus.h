#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/ISimProbe.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class AbilityScheduler;
class ClimbAbility;
class ClimbStateContext;

/// Writes the character's current ability and climbing state into the debug view's overlay each frame, so
/// that a developer watching the window sees which ability and which climbing state drive the character.
/// Sits on the character beside the scheduler and the climb ability; with neither it shows "none". It tells
/// headless runs the climbing state too, for their state hash.
class DebugStatus : public hh::Component, public hh::ISimProbe
{
public:
    std::optional<std::string> ClimbingState() const override;

    /// The name the overlay shows for the climbing state machine's current state.
    static std::string ClimbStateName(const ClimbStateContext& context);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    hh::Ref<AbilityScheduler> _scheduler;
    hh::Ref<ClimbAbility> _climb;
};

} // namespace hh
