#pragma once

#include "Assets/Scripts/Abilities/AbstractAbility.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <vector>

namespace hh
{

class ClimbIK;
class ICapsule;
class IMover;
class Ladder;

class Collider;
class PhysicsWorld;
class SceneNode;

/// Climbs ladders and vertical pipes marked with a `Ladder`. A ladder is grabbed only from the air, when
/// the character faces it within `overlapRange` of `grabReference` and fits between its limits (0.15 m of
/// slack at each). The character settles in front of it over `smoothnessTime`, then the vertical stick
/// moves it at up to `climbSpeed` between the limits, with 0.15 m of hysteresis so that it does not
/// stutter at them. At the top it stops or, where the ladder allows it, climbs off over the top on the
/// climb-off animation's root motion. Pushing down onto the ground ends the climb; the drop input lets go
/// and keeps that one ladder from being grabbed again for `RegrabBlockSeconds`, and no ladder at all until
/// the character has landed or been launched up again (a climber who lets go falls past the ladders beside
/// the one it dropped from). While it climbs, the character's `ClimbIK` holds the hands on the ladder's
/// climbing plane where the animation reaches for it.
class ClimbLadderAbility : public AbstractAbility
{
public:
    /// Layers of ladder colliders.
    hh::PhysicsLayerMask ladderMask;
    /// Point on the character around which ladders are searched.
    hh::SceneNode* grabReference = nullptr;
    /// Radius of that search (metres).
    float overlapRange = 1.0f;
    /// State played on a ladder.
    std::string climbLadderAnimState = "Ladder";
    /// State played on a pipe.
    std::string climbPipeAnimState = "Pipe";
    /// State played when climbing off over the top; its root motion must carry the character onto the top.
    std::string climbUpAnimState = "Climb.Climb up";
    /// Float parameter that receives the climbing input.
    std::string ladderAnimFloat = "Vertical";
    /// Climbing speed at full stick (m/s).
    float climbSpeed = 1.2f;
    /// Horizontal distance of the character from the ladder's climbing frame along its forward axis (metres).
    float charOffset = DefaultCharOffset;
    /// Seconds taken to settle onto the ladder.
    float smoothnessTime = 0.12f;

    /// Metres: how far beyond the climber, towards the ladder, the climb-off puts the feet, and how much
    /// higher than the feet at the top limit a top must be to climb off onto.
    static constexpr float ClimbOffReach = 0.8f;
    static constexpr float MinClimbOffRise = 0.5f;
    /// Metres: `charOffset` unless the level sets it.
    static constexpr float DefaultCharOffset = 0.3f;
    /// Slack (metres) at the limits, both for grabbing and for the stop hysteresis.
    static constexpr float LimitSlack = 0.15f;
    /// Seconds a ladder let go of with the drop input cannot be grabbed again.
    static constexpr float RegrabBlockSeconds = 2.0f;

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    /// Looks for a grabbable ladder around the grab reference and makes it `_currentLadder`.
    bool FoundLadder();
    /// Whether the character faces the ladder and fits between its limits.
    bool CanGrab(const Ladder& ladder) const;
    /// The place in front of the current ladder, at the character's height kept between the limits.
    hh::Vec3 GetCharPosition() const;
    /// Facing the current ladder.
    hh::Quat GetCharRotation() const;
    /// One settling step towards the place in front of the ladder.
    void UpdatePositionOnLadder();
    /// Updates the stops at the two limits.
    void CheckVerticalLimits();
    /// Keeps the current ladder from being grabbed again for `RegrabBlockSeconds`.
    void BlockLadder();
    /// Where a climber stopped at the ladder's top limit with a capsule of that height and radius stands
    /// after climbing off: on the walkable top found `ClimbOffReach` beyond it, at least `MinClimbOffRise`
    /// above its feet. Answers false when there is no such top; the caller still tests the room there.
    static bool FindClimbOffTop(hh::PhysicsWorld& physics, const Ladder& ladder, float charOffset,
                                float capsuleHeight, float capsuleRadius, hh::Vec3& outTop);

    Ladder* CurrentLadder() const { return _currentLadder.Get(); }
    bool IsSettled() const;
    bool IsClimbingUp() const { return _climbingUp; }
    bool IsStoppedDown() const { return _stopDown; }
    bool IsStoppedUp() const { return _stopUp; }

protected:
    void Awake() override;

private:
    bool IsBlocked(const Ladder& ladder) const;
    void Climb();
    /// Whether the current ladder lets the climber off over its top here, onto a top with room for the
    /// standing capsule; finds `_climbOffTop`.
    bool CanClimbOffHere();
    void StartClimbingOff();
    /// Steers the climb-off onto `_climbOffTop` once its state plays.
    void MatchClimbOff();
    bool HasClimbedOff() const;
    hh::Vec3 SearchCentre() const;
    void StartHandIK();
    void PlaceHandsOnLadder();
    void StopHandIK();

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<ClimbIK> _climbIK;
    hh::Ref<Ladder> _currentLadder;
    /// A ladder let go of with the drop input, and the game clock at that moment.
    struct BlockedLadder
    {
        hh::Ref<Ladder> ladder;
        float time = 0.0f;
    };
    /// Every ladder still blocked: one entry per ladder, so that letting go of a second ladder does not
    /// free the first (a climber holding Drop between two ladders would otherwise swap between them
    /// forever instead of falling).
    std::vector<BlockedLadder> _blockedLadders;
    /// Falling after the drop input let go of a ladder: no ladder is grabbed until the character lands or
    /// rises again.
    bool _fallingFromDrop = false;
    bool _stopDown = false;
    bool _stopUp = false;
    bool _climbingUp = false;
    hh::Vec3 _climbOffTop;
    bool _hasClimbOffMatch = false;
    hh::Vec3 _startPosition;
    hh::Vec3 _targetPosition;
    hh::Quat _startRotation = hh::Quat::Identity();
    hh::Quat _targetRotation = hh::Quat::Identity();
    float _step = 0.0f;
    float _weight = 0.0f;
    int _animIDLadderFloat = 0;
    /// Reused by the search so that a frame does not allocate.
    std::vector<hh::Collider*> _overlaps;
};

} // namespace hh
