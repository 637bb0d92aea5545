/*
 * Remembers between frames whether the awaited state has been seen, so that one already left can
 * be told from one still to come.
 */
#include "Assets/Scripts/Abilities/AnimationStateWait.h"

#include "Engine/Animation/AnimationController.h"

#include <algorithm>
#include <cmath>

namespace hh
{

void AnimationStateWait::Begin(std::string state, float targetNormalizedTime)
{
    _state = std::move(state);
    _targetNormalizedTime = targetNormalizedTime;
    _seen = false;
}

bool AnimationStateWait::IsReached(const hh::AnimationController& animator)
{
    const hh::AnimatorStateInfo current = animator.GetCurrentStateInfo(0);
    if (current.valid && (_state.empty() || current.IsName(_state)))
    {
        _seen = true;
        // A looping state at 2.3 passes counts as 0.3, while one that does not loop at 1.2 is
        // clamped to 1.
        const float played = current.loop ? current.normalizedTime - std::floor(current.normalizedTime)
                                          : current.normalizedTime;
        return std::clamp(played, 0.0f, 1.0f) >= _targetNormalizedTime;
    }
    if (animator.IsInTransition(0) && animator.GetNextStateInfo(0).IsName(_state))
    {
        _seen = true;
        return false;
    }
    return _seen;
}

} // namespace hh
