/*
 * Keeps at most one ability and one combat current and drives both from `Update`. `ChooseAbility`
 * picks a candidate, `SwitchTo` stops the old ability and starts the new one, and `UpdateCombats`
 * runs last, so a combat is judged against the ability chosen in the same frame. Abilities and
 * combats report their own end through events, and the handlers `AbilityHasStopped` and
 * `CombatStopped` clear the current entries. `Init` has to fill the lists first; until then there
 * is nothing to choose from.
 */
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Combat/AbstractCombat.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace hh
{

AbilityScheduler::~AbilityScheduler()
{
    StopListening();
}

void AbilityScheduler::Init(hh::MobileInputs& inputs)
{
    CharAbilities.clear();
    for (AbstractAbility* ability : GetGameObject().GetComponents<AbstractAbility>())
    {
        CharAbilities.emplace_back(ability);
    }
    _capsule = GetComponent<ICapsule>();
    CharCombats.clear();
    for (AbstractCombat* combat : GetGameObject().GetComponents<AbstractCombat>())
    {
        CharCombats.emplace_back(combat);
    }
    // The inputs are handed out only after both lists are complete, abilities first and then
    // combats.
    for (const hh::Ref<AbstractAbility>& ability : CharAbilities)
    {
        ability->SetActionReference(inputs);
    }
    for (const hh::Ref<AbstractCombat>& combat : CharCombats)
    {
        combat->SetActionReference(inputs);
    }
}

void AbilityScheduler::Load()
{
    SetEnabled(true);
}

void AbilityScheduler::Stop()
{
    if (AbstractCombat* combat = CurrentCombat.Get())
    {
        // `CurrentCombat` is not cleared here; that happens in `CombatStopped` when the combat
        // raises its stop event.
        combat->StopCombat();
    }
    SetEnabled(false);
}

void AbilityScheduler::Update()
{
    CheckAbilitiesStates();
    if (AbstractAbility* current = CurrentAbility.Get())
    {
        current->UpdateAbility();
    }
    UpdateCombats();
}

void AbilityScheduler::CheckAbilitiesStates()
{
    AbstractAbility* candidate = ChooseAbility();
    // The search starts from the current ability, so a null candidate means that none was current
    // either, and this test returns before the dereference below.
    if (candidate == CurrentAbility.Get())
    {
        return;
    }
    SwitchTo(*candidate);
}

AbstractAbility* AbilityScheduler::ChooseAbility()
{
    AbstractAbility* candidate = CurrentAbility.Get();
    AbstractCombat* combat = CurrentCombat.Get();
    for (const hh::Ref<AbstractAbility>& entry : CharAbilities)
    {
        AbstractAbility* ability = entry.Get();
        if (ability == nullptr || ability == CurrentAbility.Get())
        {
            continue;
        }
        // Asked of every non-current ability whatever its priority: abilities cast, cache and time
        // things in here.
        if (!ability->ReadyToRun())
        {
            continue;
        }
        // Strictly greater, so the earlier of two equals keeps its place: with a current priority
        // of 1 and ready abilities of 3, 5 and 5, the 3 leads first, then the first 5, and the
        // second 5 changes nothing.
        const bool outranks = candidate == nullptr || candidate->abilityPriority < ability->abilityPriority;
        // The room test comes last because it may query the scene, and only a would-be winner
        // needs it. An ability that fails here leaves the candidate as it was, so a lower one can
        // still win.
        if (outranks && (combat == nullptr || combat->IsAbilityAllowed(ability)) && HasRoomToStart(*ability))
        {
            candidate = ability;
        }
    }
    return candidate;
}

bool AbilityScheduler::HasRoomToStart(const AbstractAbility& ability)
{
    ICapsule* capsule = _capsule.Get();
    if (capsule == nullptr)
    {
        return true;
    }
    const float asked = ability.CapsuleHeightToRun();
    // An ability that asks for zero or less runs with the standing capsule.
    const float height = asked > 0.0f ? asked : capsule->GetStandingHeight();
    // The capsule as it is already stands here: only a taller one can meet something. Taking over from a
    // crouch or a crawl under a low roof would otherwise stand the character up inside the roof.
    constexpr float Tolerance = 0.001f;
    // With a capsule of 1.0 now, an ability asking for 1.0 passes at once, while one that stands
    // up to 1.8 goes on to the room test.
    if (height <= capsule->GetCapsuleHeight() + Tolerance)
    {
        return true;
    }
    return capsule->HasRoomFor(Node().Position(), height, capsule->GetCapsuleRadius());
}

void AbilityScheduler::SwitchTo(AbstractAbility& candidate)
{
    // A stop inside the current ability's first 0.1 s is dropped, and the switch goes on regardless.
    if (AbstractAbility* current = CurrentAbility.Get())
    {
        // Has to happen before `CurrentAbility` is replaced: the stop notice makes
        // `AbilityHasStopped` empty that field, which would otherwise wipe out the new ability.
        current->StopAbility();
    }
    candidate.StartAbility();
    CurrentAbility = &candidate;
    candidate.abilityStopped.Add(this, &AbilityScheduler::AbilityHasStopped);
    OnAbilityStarted.Invoke(candidate);
    if (AbstractCombat* combat = CurrentCombat.Get())
    {
        combat->SetCurrentAbility(&candidate);
    }
}

void AbilityScheduler::AbilityHasStopped(AbstractAbility& ability)
{
    // Saved before the field is emptied. Listeners of `OnAbilityStopped` therefore find the old
    // ability in `LastAbility` and no current one.
    LastAbility = CurrentAbility;
    CurrentAbility = nullptr;
    ability.abilityStopped.Remove(this, &AbilityScheduler::AbilityHasStopped);
    if (AbstractAbility* last = LastAbility.Get())
    {
        OnAbilityStopped.Invoke(*last);
    }
}

void AbilityScheduler::UpdateCombats()
{
    // While a combat runs, no other is asked whether it is ready. The return also means that when
    // it ends during this update, a successor can start in the next frame at the earliest.
    if (AbstractCombat* running = CurrentCombat.Get())
    {
        running->UpdateCombat();
        return;
    }
    for (const hh::Ref<AbstractCombat>& entry : CharCombats)
    {
        AbstractCombat* combat = entry.Get();
        // The combat may be handed a null ability here, when none is current. The first match ends
        // the loop, so later combats are not asked in that frame.
        if (combat != nullptr && combat->CombatReadyToRun() && combat->IsAbilityAllowed(CurrentAbility.Get()))
        {
            StartCombat(*combat);
            return;
        }
    }
}

void AbilityScheduler::StartCombat(AbstractCombat& combat)
{
    CurrentCombat = &combat;
    // The combat learns the current ability before it starts; later changes reach it through
    // `SwitchTo`.
    combat.SetCurrentAbility(CurrentAbility.Get());
    combat.StartCombat();
    combat.OnCombatStop.Add(this, &AbilityScheduler::CombatStopped);
    OnCombatUpdate.Invoke();
}

void AbilityScheduler::CombatStopped()
{
    if (AbstractCombat* combat = CurrentCombat.Get())
    {
        // The listener has to come off while `CurrentCombat` still names the combat.
        combat->OnCombatStop.Remove(this, &AbilityScheduler::CombatStopped);
    }
    CurrentCombat = nullptr;
    OnCombatUpdate.Invoke();
}

bool AbilityScheduler::ReceiveMessage(std::string_view operation, const hh::Message&)
{
    if (operation == "Stop")
    {
        Stop();
        return true;
    }
    if (operation == "Load")
    {
        Load();
        return true;
    }
    return false;
}

void AbilityScheduler::StopListening()
{
    // The abilities and combats may outlive the scheduler (a component can be destroyed on its own); their
    // events must not call into it once it is gone.
    for (const hh::Ref<AbstractAbility>& ability : CharAbilities)
    {
        if (ability)
        {
            // Repeated until `Remove` finds nothing more: `SwitchTo` adds the handler at each
            // start and only a stop notice takes it off, so an ability can hold it more than once.
            while (ability->abilityStopped.Remove(this, &AbilityScheduler::AbilityHasStopped))
            {
            }
        }
    }
    for (const hh::Ref<AbstractCombat>& combat : CharCombats)
    {
        if (combat)
        {
            while (combat->OnCombatStop.Remove(this, &AbilityScheduler::CombatStopped))
            {
            }
        }
    }
}

std::string AbilityScheduler::CurrentAbilityName() const
{
    const AbstractAbility* current = CurrentAbility.Get();
    if (current == nullptr)
    {
        return "";
    }
    // Traces and replays name the ability by its class alone, as levels do, without the namespace.
    const char* mangled = typeid(*current).name();
    int status = 0;
    // `__cxa_demangle` allocates its result with malloc, hence `std::free` as the deleter. If it
    // fails, the mangled name is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
    if (name.starts_with("hh::"))
    {
        name.erase(0, 4);
    }
    return name;
}

std::optional<bool> AbilityScheduler::MotorGrounded() const
{
    // Without a mover the answer is empty, which is different from "not grounded".
    if (const IMover* mover = GetComponent<IMover>())
    {
        return mover->IsGrounded();
    }
    return std::nullopt;
}

} // namespace hh
