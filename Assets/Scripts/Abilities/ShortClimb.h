#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Assets/Scripts/Abilities/StatePlayout.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

#include <string>

namespace hh
{

class CastDebug;
class ICapsule;
class IMover;

/// Climbs a character that is in the air (jumping against a low wall, say) onto the top of a waist-high
/// wall in front of it, one whose top lies between `minClimbHeight` and `maxClimbHeight` above the feet.
/// With collision and gravity off, the climb animation's root motion lifts the character, and target
/// matching steers its feet onto the top, half a capsule radius in from the edge, between normalised times
/// 0.15 and 0.42 of the climb. It ends when the climb has played past 95 % (or out).
class ShortClimb : public AbstractAbility
{
public:
    /// Layers of climbable low walls.
    hh::PhysicsLayerMask shortClimbMask;
    /// Radius of the presence test, and reach of the forward capsule cast (metres).
    float overlapRadius = 0.75f;
    /// Radius of the forward capsule and of the top sphere cast (metres).
    float capsuleCastRadius = 0.2f;
    /// Top of the forward capsule above the feet (metres).
    float capsuleCastHeight = 1.0f;
    /// Lowest ledge top above the feet; also the bottom of the forward capsule (metres).
    float minClimbHeight = 0.5f;
    /// Highest ledge top above the feet (metres).
    float maxClimbHeight = 1.5f;
    /// Animation state played.
    std::string shortClimbAnimState = "Short Climb";

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    /// Looks for a wall in front whose top is in reach; keeps the top's hit, with the wall's flattened
    /// outward normal, for the target matching.
    bool HasShortClimb();

    const hh::CastHit& TargetHit() const { return _targetHit; }
    /// Where the feet are steered to: half a capsule radius in from the ledge's edge, on its top.
    hh::Vec3 MatchPosition() const;

protected:
    void Awake() override;

private:
    bool IsPresent(const hh::Vec3& position);
    bool FindWall(hh::CastHit& wall);
    /// Keeps the top's hit in `_targetHit`.
    bool FindTop(const hh::CastHit& wall);
    void StartMatching();
    void DrawMatchTarget(const hh::Vec3& target);

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<CastDebug> _debug;
    hh::CastHit _targetHit;
    bool _hasMatchTarget = false;
    StatePlayout _playout;
};

} // namespace hh
