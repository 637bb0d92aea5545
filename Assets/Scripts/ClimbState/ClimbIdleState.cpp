#include "Assets/Scripts/ClimbState/ClimbIdleState.h"

#include "Assets/Scripts/ClimbState/ClimbStateContext.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

namespace
{

/// Seconds since the idle state was left below which re-entering it keeps the running animation.
constexpr float ReenterGuard = 0.1f;
/// Seconds of the cross-fade back to the hanging idle.
constexpr float IdleCrossFade = 0.15f;

float GameTime(const ClimbStateContext& context)
{
    // A context without a transform reads as time 0 instead of being dereferenced.
    return context.transform != nullptr ? context.transform->Owner().GetScene().Clock().Time() : 0.0f;
}

} // namespace

void ClimbIdleState::ClimbUp(ClimbStateContext& context)
{
    context.SetState(context.ClimbUp);
}

void ClimbIdleState::Drop(ClimbStateContext& context)
{
    context.SetState(context.ClimbDrop);
}

void ClimbIdleState::Jump(ClimbStateContext& context)
{
    context.SetState(context.ClimbJump);
}

void ClimbIdleState::CornerOut(ClimbStateContext& context)
{
    context.SetState(context.CornerOut);
}

void ClimbIdleState::CornerIn(ClimbStateContext& context)
{
    context.SetState(context.CornerIn);
}

void ClimbIdleState::EnterState(ClimbStateContext& context)
{
    // Left at 12.00 s and entered again at 12.05 s, the running animation stays; entered at 12.15
    // s, it fades in anew.
    if (GameTime(context) - _exitTime > ReenterGuard && context.animator)
    {
        context.animator->CrossFadeInFixedTime(climbIdleState, IdleCrossFade);
    }
}

void ClimbIdleState::ExitState(ClimbStateContext& context)
{
    _exitTime = GameTime(context);
}

} // namespace hh
