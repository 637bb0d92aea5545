/*
 * Remembers in `_seen` that the state was once current, so its later absence counts as finished
 * rather than not yet started.
 */
#include "Assets/Scripts/Abilities/StatePlayout.h"

#include "Engine/Animation/AnimationController.h"

namespace hh
{

bool StatePlayout::HasPlayedOut(const hh::AnimationController& animator, std::string_view state)
{
    const hh::AnimatorStateInfo current = animator.GetCurrentStateInfo(0);
    if (current.IsName(state))
    {
        _seen = true;
        return current.normalizedTime >= 1.0f;
    }
    return _seen;
}

} // namespace hh
