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

class ICapsule;
class IMover;
class WallRunTrigger;

class Collider;

/// Runs along a wall that the level marks with a `WallRunTrigger`. It is ready while the character rises
/// through the air (faster than 1 m/s, as after a jump) with its capsule touching a marker that it does not
/// face away from and whose run direction it roughly follows. It then settles beside the wall at
/// `offsetFromWall` over `smoothnessTime`, keeping its height, and runs along the wall at `wallRunSpeed`
/// with gravity off for one pass of the wall-run animation. Nothing else ends the run: neither leaving the
/// marker nor the end of the wall.
class WallRun : public AbstractAbility
{
public:
    /// Layers on which wall-run markers lie.
    hh::PhysicsLayerMask wallRunMask;
    /// Run speed (m/s).
    float wallRunSpeed = 5.0f;
    /// Seconds taken to settle beside the wall.
    float smoothnessTime = 0.1f;
    /// Distance from the wall line at which the character runs (metres).
    float offsetFromWall = 0.3f;
    /// Animation state played during the run.
    std::string wallRunAnimState = "Wall Run";
    /// Bool animation parameter that mirrors the run for a wall on the right.
    std::string mirrorBoolParameter = "Mirror";

    /// Vertical speed (m/s) the character must exceed for a run to start.
    static constexpr float MinimumRisingSpeed = 1.0f;

    bool ReadyToRun() override;
    void OnStartAbility() override;
    void UpdateAbility() override;
    void OnStopAbility() override;

    /// Looks for an acceptable marker overlapping the character's capsule and keeps it in `_wall`.
    bool FoundWall();
    /// The marker of the current or last run (empty before the first).
    WallRunTrigger* CurrentWall() const { return _wall.Get(); }
    /// Whether the character has reached its place beside the wall.
    bool IsSettled() const;

protected:
    void Awake() override;

private:
    bool IsAcceptable(const WallRunTrigger& wall) const;
    void Settle();
    bool HasRunItsAnimation() const;

    hh::Ref<IMover> _mover;
    hh::Ref<ICapsule> _capsule;
    hh::Ref<WallRunTrigger> _wall;
    hh::Vec3 _startPos;
    hh::Vec3 _targetPos;
    hh::Quat _startRot = hh::Quat::Identity();
    hh::Quat _targetRot = hh::Quat::Identity();
    float _weight = 0.0f;
    float _step = 0.0f;
    /// Run direction, from the marker every frame while it has one.
    hh::Vec3 _runDirection;
    /// Reused by the overlap so that a frame does not allocate.
    std::vector<hh::Collider*> _overlaps;
};

} // namespace hh
