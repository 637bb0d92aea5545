/*
 * Switches states, moving the pointer before entry so a nested switch exits the new state.
 */
#include "Assets/Scripts/ClimbState/ClimbStateContext.h"

namespace hh
{

void ClimbStateContext::SetState(ClimbStateBase& newState)
{
    if (CurrentClimbState != nullptr)
    {
        CurrentClimbState->ExitState(*this);
    }
    CurrentClimbState = &newState;
    newState.EnterState(*this);
}

} // namespace hh
