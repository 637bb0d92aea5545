#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class AbilityScheduler;
class Mover;
class PushAbility;

/// Shows the on-screen buttons that only do something in some places, and hides them elsewhere, so that a
/// phone's screen carries only what the thumb can use now: Interact inside a block's grab zone and while
/// holding a block, Drop while hanging from a ledge or on a ladder, Crouch and Crawl while on the ground on
/// foot. A button is shown in the frame its use begins and hidden once it has been of no use for
/// `hideDelay`, so that a step over a bump does not make the buttons blink. On the touch controls' object;
/// a button that goes away under a finger lets its action go (`UIVirtualButton`).
class TouchContextButtons : public hh::Component
{
public:
    /// The character whose state decides.
    hh::Ref<hh::GameObject> character;
    hh::Ref<hh::GameObject> interactButton;
    hh::Ref<hh::GameObject> dropButton;
    hh::Ref<hh::GameObject> crouchButton;
    hh::Ref<hh::GameObject> crawlButton;
    /// Seconds a button stays after its use has ended.
    float hideDelay = 0.25f;

    /// What each context button is for in the character's state this frame.
    struct Uses
    {
        bool interact = false;
        bool drop = false;
        bool onFoot = false;
    };
    Uses CurrentUses() const;

protected:
    void Awake() override;
    void Update() override;

private:
    struct Shown
    {
        float unusedSeconds = 0.0f;
    };
    void Follow(hh::GameObject* button, bool used, Shown& shown, float deltaTime) const;

    hh::Ref<AbilityScheduler> _scheduler;
    hh::Ref<Mover> _mover;
    hh::Ref<PushAbility> _push;
    Shown _interact;
    Shown _drop;
    Shown _crouch;
    Shown _crawl;
};

} // namespace hh
