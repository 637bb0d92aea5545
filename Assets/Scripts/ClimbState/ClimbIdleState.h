#pragma once

#include "Assets/Scripts/ClimbState/ClimbStateBase.h"

#include <string>

namespace hh
{

/// Hanging on the ledge, shimmying with the stick (the hanging blend's root motion moves the character; the
/// climb ability re-pins it to the edge each frame). Every other move starts from here.
class ClimbIdleState : public ClimbStateBase
{
public:
    /// Animation state of the hanging idle.
    std::string climbIdleState = "Climb.Brace Idle";

    void ClimbUp(ClimbStateContext& context) override;
    void Drop(ClimbStateContext& context) override;
    void Jump(ClimbStateContext& context) override;
    void CornerOut(ClimbStateContext& context) override;
    void CornerIn(ClimbStateContext& context) override;
    /// Cross-fades to `climbIdleState` over 0.15 s, unless the state was left no more than 0.1 s ago: the
    /// ability asks for an inside corner every hanging frame, and the refused corner comes straight back
    /// here, so without the guard the idle animation would restart each frame.
    void EnterState(ClimbStateContext& context) override;
    void ExitState(ClimbStateContext& context) override;

    /// Game clock (seconds) of the last `ExitState`.
    float ExitTime() const { return _exitTime; }

private:
    float _exitTime = 0.0f;
};

} // namespace hh
