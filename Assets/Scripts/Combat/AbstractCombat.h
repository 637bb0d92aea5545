#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class AbstractAbility;

class MobileInputs;

/// An optional layer that runs on top of the current ability (none is defined by the game yet). The
/// character's `AbilityScheduler` starts at most one combat at a time, the first one ready under the
/// current ability; while it runs, only its `AllowedAbilities` may become current. A combat ends itself
/// with `StopCombat`.
class AbstractCombat : public hh::Component
{
public:
    /// The abilities under which this combat may start and which may start while it runs.
    std::vector<hh::Ref<AbstractAbility>> AllowedAbilities;
    bool IsCombatRunning = false;
    /// Fired at the end of `StopCombat`.
    hh::Event<> OnCombatStop;

    virtual bool CombatReadyToRun() = 0;
    virtual void UpdateCombat() = 0;
    virtual void OnStartCombat() = 0;
    virtual void OnStopCombat() = 0;

    /// Marks the combat running, runs `OnStartCombat`, then takes the start time.
    void StartCombat();
    /// Takes the stop time, clears the running mark, runs `OnStopCombat`, forgets the ability it ran
    /// under and fires `OnCombatStop`.
    void StopCombat();
    void SetActionReference(hh::MobileInputs& action);
    /// Whether `AllowedAbilities` holds this very ability. A destroyed or missing ability counts as empty,
    /// so an empty argument is allowed only when the list has an empty slot.
    bool IsAbilityAllowed(const AbstractAbility* abilityToCheck) const;
    void SetCurrentAbility(AbstractAbility* newAbility);

protected:
    hh::Ref<hh::MobileInputs> _action;
    /// The ability that is current while this combat runs.
    hh::Ref<AbstractAbility> _abilityRunning;
    /// Game clock (seconds) when the combat started and stopped.
    float startedTime = 0.0f;
    float stoppedTime = 0.0f;
};

} // namespace hh
