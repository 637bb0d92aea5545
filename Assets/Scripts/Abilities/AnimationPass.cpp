#include "Assets/Scripts/Abilities/AnimationPass.h"

#include "Engine/Animation/AnimationController.h"

#include <algorithm>
#include <cmath>

namespace hh
{

bool HasPlayedPass(const hh::AnimationController& animator, std::string_view state, float share)
{
    const hh::AnimatorStateInfo current = animator.GetCurrentStateInfo(0);
    if (animator.IsInTransition(0))
    {
        // Leaving the state after a whole pass is its exit; any other cross-fade is on the way into it.
        return current.IsName(state) && current.normalizedTime >= 1.0f;
    }
    if (!current.IsName(state))
    {
        return true;
    }
    const float pass = std::clamp(current.normalizedTime - std::floor(current.normalizedTime), 0.0f, 1.0f);
    return pass > share;
}

} // namespace hh
