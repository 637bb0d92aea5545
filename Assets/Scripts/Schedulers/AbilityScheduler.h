#pragma once

#include "Assets/Scripts/Interfaces/IAbilityScheduler.h"
#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/ISimProbe.h"
#include "Engine/Scene/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace hh
{

class AbstractAbility;
class AbstractCombat;
class ICapsule;

class MobileInputs;

/// What the scheduler tells a headless run about its character: the current ability's class name and the
/// motor's ground test. A base of its own because the scheduler's `CurrentAbility` field hides the probe
/// operation of that name.
class AbilitySchedulerProbe : public hh::ISimProbe
{
public:
    std::optional<std::string> CurrentAbility() const final { return CurrentAbilityName(); }
    std::optional<bool> IsGrounded() const final { return MotorGrounded(); }

protected:
    virtual std::string CurrentAbilityName() const = 0;
    virtual std::optional<bool> MotorGrounded() const = 0;
};

/// Decides every frame which single ability drives the character, and runs it. Each frame, in order: every
/// non-current ability is asked whether it is ready, the ready one of strictly higher priority than the
/// current one becomes current (the first in attachment order among equals; while a combat runs only the
/// abilities it allows), the current ability is updated, and then the running combat is updated or the
/// first ready one started. `MobileInputs` calls `Init` at the character's creation.
class AbilityScheduler : public hh::Component, public IAbilityScheduler, public AbilitySchedulerProbe
{
public:
    /// Every ability on the character, in attachment order (the tie-break order). Filled by `Init`.
    std::vector<hh::Ref<AbstractAbility>> CharAbilities;
    /// Every combat on the character, in attachment order. Filled by `Init`.
    std::vector<hh::Ref<AbstractCombat>> CharCombats;
    hh::Ref<AbstractAbility> CurrentAbility;
    /// The ability that was current when the last stop notice arrived.
    hh::Ref<AbstractAbility> LastAbility;
    hh::Ref<AbstractCombat> CurrentCombat;
    /// Fired with `LastAbility` after the current ability has stopped.
    hh::Event<AbstractAbility&> OnAbilityStopped;
    /// Fired with the new current ability after a switch.
    hh::Event<AbstractAbility&> OnAbilityStarted;
    /// Fired when a combat starts and when it stops.
    hh::Event<> OnCombatUpdate;

    ~AbilityScheduler() override;

    /// Collects the abilities and combats on this object and hands each the input state.
    void Init(hh::MobileInputs& inputs) override;
    /// Resumes choosing and updating (enables the scheduler).
    void Load();
    /// Stops a running combat and freezes the abilities: the current one stays current, un-updated.
    void Stop();

    /// Chooses the current ability for this frame and switches to it (see the class comment).
    void CheckAbilitiesStates();
    /// Updates the running combat, or starts the first ready one allowed under the current ability.
    void UpdateCombats();
    /// Stop notice, listened to on every ability the scheduler starts.
    void AbilityHasStopped(AbstractAbility& ability);
    /// Stop notice of the running combat.
    void CombatStopped();

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Update() override;
    std::string CurrentAbilityName() const override;
    std::optional<bool> MotorGrounded() const override;

private:
    AbstractAbility* ChooseAbility();
    /// Whether the capsule the ability runs with fits where the character is.
    bool HasRoomToStart(const AbstractAbility& ability);
    void SwitchTo(AbstractAbility& candidate);
    void StartCombat(AbstractCombat& combat);
    void StopListening();

    hh::Ref<ICapsule> _capsule;
};

} // namespace hh
