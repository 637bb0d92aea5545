#pragma once

#include "Engine/Animation/IKGoal.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"

namespace hh
{

/// One request to pin a limb: the goal limb, its world target, the shares of position and rotation applied
/// at full weight, and the faded weight that the `IKScheduler` moves towards `targetWeight`. Callers build a
/// fresh pass every frame they want the limb held; the scheduler keeps its own copies.
class IKPass
{
public:
    /// Target position of the limb, world space (metres).
    hh::Vec3 position;
    /// Target rotation of the limb, world space.
    hh::Quat rotation = hh::Quat::Identity();
    hh::IKGoal ikGoal = hh::IKGoal::LeftHand;
    /// Current faded weight, 0 to 1; starts at 0.
    float weight = 0.0f;
    /// Share of the position target applied at full weight.
    float positionWeight = 0.0f;
    /// Share of the rotation target applied at full weight.
    float rotationWeight = 0.0f;
    /// Kept for callers that track a pass's phase; the scheduler does not read them.
    bool isStartingIK = false;
    bool isStoppingIK = false;
    /// 1 while the limb is wanted, 0 after a stop.
    float targetWeight = 0.0f;

    IKPass(const hh::Vec3& targetPosition, const hh::Quat& targetRotation, hh::IKGoal goal,
           float positionShare, float rotationShare);
    /// A copy of the request (targets, goal, shares) that starts its own fade at weight 0. Plain copies
    /// keep the fade, so that the scheduler's list may grow without restarting its limbs.
    static IKPass FreshCopy(const IKPass& reference);

    /// Takes the targets and shares of another request; the goal and the fade state stay.
    void CopyParameters(const IKPass& instanceToCopy);
    /// Moves `weight` towards `targetWeight` with critically damped smoothing over smoothTime seconds,
    /// advanced by deltaTime seconds.
    void UpdateWeight(float smoothTime, float deltaTime);

private:
    float _vel = 0.0f;
};

} // namespace hh
