/*
 * On waking, looks up the scheduler on its own object and, if there is one, initialises it with
 * this input state.
 */
#include "Assets/Scripts/Inputs/MobileInputs.h"

#include "Assets/Scripts/Schedulers/AbilityScheduler.h"

namespace QUIL::Mobile::Inputs
{

void MobileInputs::Awake()
{
    _scheduler = GetComponent<AbilityScheduler>();
    if (AbilityScheduler* scheduler = _scheduler.Get())
    {
        scheduler->Init(*this);
    }
}

} // namespace QUIL::Mobile::Inputs
