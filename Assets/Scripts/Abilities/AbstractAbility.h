#pragma once

#include "Engine/Core/Event.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <string_view>

namespace hh
{

class AnimationController;

class MobileInputs;

/// One thing the character can do with its body (walk, be in the air, climb...). Exactly one ability is
/// current at a time; the character's `AbilityScheduler` asks every other one each frame whether it is
/// `ReadyToRun`, makes the ready one of strictly higher `AbilityPriority` current, and updates the current
/// one. Abilities never talk to each other: each decides from the input state, the motor and its own
/// casts, and ends itself with `StopAbility` when it is done.
class AbstractAbility : public hh::Component
{
public:
    /// Larger wins in the scheduler; equal priorities keep the current ability.
    int abilityPriority = 0;
    /// True from `StartAbility` until an accepted `StopAbility`.
    bool IsAbilityRunning = false;
    /// Fired at the end of an accepted `StopAbility`.
    hh::Event<AbstractAbility&> abilityStopped;
    /// Fired at the end of `StartAbility`.
    hh::Event<AbstractAbility&> abilityStarted;
    /// Game clock (seconds) at the last `StartAbility`.
    float StartTime = 0.0f;
    /// Game clock (seconds) at the last accepted `StopAbility`; 0 until the first stop.
    float StopTime = 0.0f;

    /// A stop asked for sooner than this after the start (seconds) is dropped: it lets an ability that
    /// starts in a state it would stop in (a jump on the ground) get going.
    static constexpr float MinimumRunTime = 0.1f;

    int AbilityPriority() const { return abilityPriority; }

    /// True when the ability wants to run now. Asked of every non-current ability every frame.
    virtual bool ReadyToRun() = 0;
    /// The ability's own start-up work, when it becomes current.
    virtual void OnStartAbility() = 0;
    /// The ability's per-frame work while it is current.
    virtual void UpdateAbility() = 0;
    /// The ability's own clean-up after an accepted stop.
    virtual void OnStopAbility() {}
    /// The capsule height (metres) the ability runs with; 0, the default, is the standing capsule. The
    /// scheduler starts an ability only where a capsule of that height fits.
    virtual float CapsuleHeightToRun() const { return 0.0f; }

    /// Marks the ability running, takes the start time, runs `OnStartAbility`, fires `abilityStarted`.
    /// Starting a running ability starts it again.
    void StartAbility();
    /// Ends the ability unless it started less than `MinimumRunTime` ago, in which case nothing changes.
    void StopAbility();
    /// Cross-fades layer 0 to the named state over transitionDuration seconds; a state that layer 0 lacks
    /// (or a missing animation controller) is silently skipped.
    void SetAnimationState(std::string_view stateName, float transitionDuration);
    /// Whether layer 0, outside any transition, plays the named state in the last 5 % of its current pass.
    bool HasFinishedAnimation(std::string_view state) const;
    /// The input state the ability reads (handed over by the scheduler's `Init`).
    void SetActionReference(hh::MobileInputs& newAction);

protected:
    /// Takes the character's animation controller before the first frame. Abilities gather their other
    /// collaborators in `Awake`.
    void Start() final;

    float GameTime() const;
    float DeltaTime() const;

    hh::Ref<hh::AnimationController> _animator;
    hh::Ref<hh::MobileInputs> _action;
};

} // namespace hh
