/*
 * Hands this input state to the scheduler found at Awake, and clears the values when muting
 * starts.
 */
#include "Assets/Scripts/Inputs/MobileInputs.h"

#include "Assets/Scripts/Interfaces/IAbilityScheduler.h"

namespace hh
{

void MobileInputs::Awake()
{
    _scheduler = GetComponent<IAbilityScheduler>();
    if (IAbilityScheduler* scheduler = _scheduler.Get())
    {
        scheduler->Init(*this);
    }
}

void MobileInputs::SetMuted(bool muted)
{
    _muted = muted;
    if (muted)
    {
        // Values change only when a report arrives, so a button held at this moment would
        // otherwise stay true.
        Move = hh::Vec2::Zero();
        Look = hh::Vec2::Zero();
        Jump = Drop = Roll = Crawl = Sprint = Crouch = Interact = false;
    }
}

} // namespace hh
