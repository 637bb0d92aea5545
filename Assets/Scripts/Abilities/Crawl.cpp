#include "Assets/Scripts/Abilities/Crawl.h"

#include "Assets/Scripts/Abilities/OverheadProbe.h"
#include "Assets/Scripts/Components/RequirePart.h"
#include "Assets/Scripts/Inputs/MobileInputs.h"
#include "Assets/Scripts/Interfaces/ICapsule.h"
#include "Assets/Scripts/Interfaces/IMover.h"
#include "Engine/Animation/AnimationController.h"

namespace hh
{

namespace
{
/// The getting-up animation ends the crawl once it has played this far.
constexpr float GotUpTime = 0.85f;
} // namespace

void Crawl::Awake()
{
    _mover = GetComponent<IMover>();
    _capsule = GetComponent<ICapsule>();
    RequirePart(*this, "Crawl", _mover, "IMover");
    RequirePart(*this, "Crawl", _capsule, "ICapsule");
    if (const ICapsule* capsule = _capsule.Get())
    {
        _defaultCapsuleRadius = capsule->GetCapsuleRadius();
        _defaultCapsuleHeight = capsule->GetCapsuleHeight();
    }
}

bool Crawl::ReadyToRun()
{
    if (!_mover || !_capsule || !_action || !_mover->IsGrounded())
    {
        return false;
    }
    return _action->Crawl || ForceCrawlByHeight();
}

bool Crawl::ForceCrawlByHeight()
{
    return OverheadProbe::CeilingAbove(*this, _defaultCapsuleRadius, MaxHeightToStartCrawl, obstaclesMask,
                                       capsuleHeightOnCrawl);
}

void Crawl::OnStartAbility()
{
    if (!_mover || !_capsule)
    {
        return;
    }
    _mover->StopMovement();
    _startingCrawl = true;
    SetAnimationState(startCrawlAnimationState, 0.1f);
    _capsule->SetCapsuleSize(capsuleHeightOnCrawl, _capsule->GetCapsuleRadius());
}

void Crawl::UpdateAbility()
{
    if (!_mover || !_action)
    {
        return;
    }
    if (_startingCrawl)
    {
        UpdateGettingDown();
    }
    else if (_stoppingCrawl)
    {
        UpdateGettingUp();
    }
    else
    {
        UpdateCrawling();
    }
}

void Crawl::UpdateGettingDown()
{
    if (!_animator || _animator->IsInTransition(0))
    {
        return;
    }
    if (!_animator->GetCurrentStateInfo(0).IsName(startCrawlAnimationState))
    {
        _startingCrawl = false;
    }
}

void Crawl::UpdateGettingUp()
{
    if (!_animator || _animator->IsInTransition(0))
    {
        return;
    }
    // Whatever state is current counts.
    if (_animator->GetCurrentStateInfo(0).normalizedTime >= GotUpTime)
    {
        StopAbility();
    }
}

void Crawl::UpdateCrawling()
{
    _mover->Move(_action->Move, crawlSpeed, false, true);
    // A press still held when the getting-down animation ends counts as the next press.
    if (_action->Crawl && !ForceCrawlByHeight() && HasRoomToStand())
    {
        SetAnimationState(stopCrawlAnimationState, 0.1f);
        _stoppingCrawl = true;
        _mover->StopMovement();
    }
}

bool Crawl::HasRoomToStand()
{
    // The crawl probe only looks as high as a crouch; under a ceiling between crouching and standing height
    // the restored capsule would be pushed into it, so getting up waits until the standing capsule fits.
    return OverheadProbe::IsClear(*this, _defaultCapsuleRadius, _defaultCapsuleHeight - _defaultCapsuleRadius,
                                  obstaclesMask);
}

void Crawl::OnStopAbility()
{
    _startingCrawl = false;
    _stoppingCrawl = false;
    if (_capsule)
    {
        _capsule->ResetCapsuleSize();
    }
}

} // namespace hh
