#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class ICapsule;
class IMover;

/// Crawling on a capsule lowered to `capsuleHeightOnCrawl`. The Crawl button is a toggle: a press on the
/// ground gets the character down (it stands still while the getting-down animation plays), the next press
/// gets it up again. It is also forced on, button or not, while something overhead is too low to crouch
/// under but high enough to crawl under (`ForceCrawlByHeight`), and it will not stand up while that
/// ceiling, or anything else in the standing capsule's way, is there. Stopping restores the capsule the
/// motor recorded at its creation.
class Crawl : public AbstractAbility
{
public:
    /// Target speed while crawling (m/s).
    float crawlSpeed = 2.0f;
    /// Capsule height while crawling (metres).
    float capsuleHeightOnCrawl = 0.5f;

    // Cast Parameters
    /// What counts as an obstacle overhead.
    hh::PhysicsLayerMask obstaclesMask;
    /// This is the height that sphere cast can reach to know when should force crawl state (metres).
    float MaxHeightToStartCrawl = 0.75f;

    // Animation States
    /// Animation of getting down; its exit leads on to the crawl blend.
    std::string startCrawlAnimationState = "Stand to Crawl";
    /// Animation of getting up.
    std::string stopCrawlAnimationState = "Crawl to Stand";

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;
    float CapsuleHeightToRun() const override { return capsuleHeightOnCrawl; }

    /// The overhead probe: a sphere of the standing capsule's radius swept up from the feet over
    /// `MaxHeightToStartCrawl`; true when it meets a ceiling higher above the feet than
    /// `capsuleHeightOnCrawl`.
    bool ForceCrawlByHeight();

    bool IsGettingDown() const { return _startingCrawl; }
    bool IsGettingUp() const { return _stoppingCrawl; }

protected:
    void Awake() override;

private:
    void UpdateGettingDown();
    void UpdateGettingUp();
    void UpdateCrawling();
    bool HasRoomToStand();

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    bool _startingCrawl = false;
    bool _stoppingCrawl = false;
    /// Capsule size at creation (metres).
    float _defaultCapsuleRadius = 0.0f;
    float _defaultCapsuleHeight = 0.0f;
};

} // namespace hh
