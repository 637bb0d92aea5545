/*
 * Wraps the start and stop hooks of a derived combat with the running mark and clock times, and
 * checks abilities against the list by identity.
 */
#include "Assets/Scripts/Combat/AbstractCombat.h"

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

void AbstractCombat::StartCombat()
{
    IsCombatRunning = true;
    // The hook already sees the combat marked as running, but startedTime still holds its earlier
    // value until the hook returns.
    OnStartCombat();
    startedTime = GetScene().Clock().Time();
}

void AbstractCombat::StopCombat()
{
    stoppedTime = GetScene().Clock().Time();
    IsCombatRunning = false;
    OnStopCombat();
    // Clearing this after OnStopCombat lets the hook still read the ability, while OnCombatStop
    // listeners find it empty.
    _abilityRunning = nullptr;
    OnCombatStop.Invoke();
}

void AbstractCombat::SetActionReference(hh::MobileInputs& action)
{
    _action = &action;
}

bool AbstractCombat::IsAbilityAllowed(const AbstractAbility* abilityToCheck) const
{
    return std::any_of(AllowedAbilities.begin(), AllowedAbilities.end(),
                       [abilityToCheck](const hh::Ref<AbstractAbility>& allowed)
                       { return allowed.Get() == abilityToCheck; });
}

void AbstractCombat::SetCurrentAbility(AbstractAbility* newAbility)
{
    _abilityRunning = newAbility;
}

} // namespace hh
