/*
 * Turns the character's state into three uses each frame and applies them to four buttons, Crouch
 * and Crawl sharing one use. Each button keeps its own count of unused seconds. Awake looks the
 * character's components up once, so a character assigned later is not picked up.
 */
#include "Assets/Scripts/UI/TouchContextButtons.h"

#include "Assets/Scripts/Abilities/ClimbAbility.h"
#include "Assets/Scripts/Abilities/ClimbLadderAbility.h"
#include "Assets/Scripts/Abilities/PushAbility.h"
#include "Assets/Scripts/Components/Mover.h"
#include "Assets/Scripts/Schedulers/AbilityScheduler.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

void TouchContextButtons::Awake()
{
    if (hh::GameObject* owner = character.Get())
    {
        _scheduler = owner->GetComponent<AbilityScheduler>();
        _mover = owner->GetComponent<Mover>();
        _push = owner->GetComponent<PushAbility>();
    }
}

TouchContextButtons::Uses TouchContextButtons::CurrentUses() const
{
    const AbilityScheduler* scheduler = _scheduler.Get();
    const AbstractAbility* current = scheduler != nullptr ? scheduler->CurrentAbility.Get() : nullptr;
    const bool hanging = dynamic_cast<const ClimbAbility*>(current) != nullptr;
    const bool onLadder = dynamic_cast<const ClimbLadderAbility*>(current) != nullptr;
    const PushAbility* push = _push.Get();
    // The null check matters: without a push ability and with no current ability, two null
    // pointers would compare equal and count as holding.
    const bool holding = push != nullptr && current == push;
    // Hanging and ladder rule out grounded whatever the mover reports, so Drop never shares a
    // frame's uses with Crouch and Crawl.
    const bool grounded = _mover && _mover->IsGrounded() && !hanging && !onLadder;
    Uses uses;
    uses.interact = holding || (grounded && push != nullptr && !push->TriggeredObjects().empty());
    uses.drop = hanging || onLadder;
    uses.onFoot = grounded && !holding;
    return uses;
}

void TouchContextButtons::Update()
{
    const Uses uses = CurrentUses();
    const float deltaTime = GetScene().Clock().DeltaTime();
    Follow(interactButton.Get(), uses.interact, _interact, deltaTime);
    Follow(dropButton.Get(), uses.drop, _drop, deltaTime);
    Follow(crouchButton.Get(), uses.onFoot, _crouch, deltaTime);
    Follow(crawlButton.Get(), uses.onFoot, _crawl, deltaTime);
}

void TouchContextButtons::Follow(hh::GameObject* button, bool used, Shown& shown, float deltaTime) const
{
    if (button == nullptr)
    {
        return;
    }
    shown.unusedSeconds = used ? 0.0f : shown.unusedSeconds + deltaTime;
    // Asking whether the button is active keeps a hidden one hidden while its count is still below
    // the delay, as at the start. With a delay of 0.25 and frames of 0.1 s, a shown button
    // survives counts of 0.1 and 0.2 and goes at 0.3.
    const bool show = used || (button->IsActiveSelf() && shown.unusedSeconds < hideDelay);
    if (button->IsActiveSelf() != show)
    {
        button->SetActive(show);
    }
}

} // namespace hh
