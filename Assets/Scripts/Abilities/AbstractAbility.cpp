#include "Assets/Scripts/Abilities/AbstractAbility.h"

#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace hh
{

void AbstractAbility::StartAbility()
{
    IsAbilityRunning = true;
    StartTime = GameTime();
    OnStartAbility();
    abilityStarted.Invoke(*this);
}

void AbstractAbility::StopAbility()
{
    // An ability started at 2.00 s ignores a stop at 2.05 s: no hook runs, no event fires, and the
    // caller has to ask again later.
    if (GameTime() - StartTime < MinimumRunTime)
    {
        return;
    }
    IsAbilityRunning = false;
    StopTime = GameTime();
    OnStopAbility();
    abilityStopped.Invoke(*this);
}

void AbstractAbility::SetAnimationState(std::string_view stateName, float transitionDuration)
{
    const int hash = hh::AnimationController::StringToHash(stateName);
    if (!_animator || !_animator->HasState(0, hash))
    {
        return;
    }
    _animator->CrossFadeInFixedTime(hash, transitionDuration, 0, 0.0f);
}

bool AbstractAbility::HasFinishedAnimation(std::string_view state) const
{
    // During a transition the current state may still be the one being left, so nothing counts as
    // finished.
    if (!_animator || _animator->IsInTransition(0))
    {
        return false;
    }
    const hh::AnimatorStateInfo info = _animator->GetCurrentStateInfo(0);
    if (!info.IsName(state))
    {
        return false;
    }
    // Only the current pass counts, so a looping state reports finished near the end of every loop and a
    // state standing exactly on a whole number of passes has only just begun one.
    const float pass = std::clamp(info.normalizedTime - std::floor(info.normalizedTime), 0.0f, 1.0f);
    // A normalized time of 2.97 leaves 0.97 and is finished; 3.0 leaves 0 and is not.
    return pass >= 0.95f;
}

void AbstractAbility::SetActionReference(hh::MobileInputs& newAction)
{
    _action = &newAction;
}

void AbstractAbility::Start()
{
    // Until this has run the reference is empty: animation requests are skipped and no state reads
    // as finished.
    _animator = GetComponent<hh::AnimationController>();
}

float AbstractAbility::GameTime() const
{
    return GetScene().Clock().Time();
}

float AbstractAbility::DeltaTime() const
{
    return GetScene().Clock().DeltaTime();
}

} // namespace hh
