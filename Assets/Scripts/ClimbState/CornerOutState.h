#pragma once

#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Assets/Scripts/ClimbState/ClimbStateBase.h"
#include "Assets/Scripts/ClimbState/ClimbablePoint.h"
#include "Assets/Scripts/ClimbState/CornerSide.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Scene/Ref.h"

#include <string>
#include <vector>

namespace hh
{

class Collider;

/// The climbing state that turns a hanging character around an outside corner: the edge ends to the side
/// and the block's side face continues around the corner. The climb ability requests it (through
/// `ClimbAbility::CornerOut`, which sets `cornerSide` first) when the shimmy measurement finds the edge
/// ending on the side the stick pushes to. The search starts beside the block, beyond the end of the edge
/// and one metre into its depth, and sweeps back towards the character's side to find the side face; the
/// nearest hanging position there wins. A turn is a tween with a corner animation; all requests are
/// refused until `cornerDuration` has passed.
class CornerOutState : public ClimbStateBase
{
public:
    std::string rightCornerOut = "Climb.Right Corner Out";
    std::string leftCornerOut = "Climb.Left Corner Out";
    /// Seconds of the turn's tween and of the state's lock window.
    float cornerDuration = 0.3f;
    /// Metres to the side where the search starts, and the length of its sweep back.
    float castSideDistance = 1.2f;
    /// Metres: radius of the sweep.
    float castRadius = 0.2f;
    /// Metres: height of the sweep's capsule.
    float castHeight = 0.5f;
    /// Side of the requested turn; written by the climb ability just before the request.
    CornerSide cornerSide = CornerSide::Right;

    CornerOutState() = default;

    void Idle(ClimbStateContext& context) override;
    void EnterState(ClimbStateContext& context) override;
    void ExitState(ClimbStateContext& context) override;

    /// Searches around the outside corner on `cornerSide`; on success the hanging pose on the side face and
    /// its collider are the targets.
    bool CanCornerOut(ClimbStateContext& context);

    /// A side-face hit whose normal has -(forward . normal) > 0.5 looks back at the character, like the
    /// wall it hangs on, and is no corner.
    static bool LooksBackAtCharacter(const hh::Vec3& forward, const hh::Vec3& wallNormal);

    const hh::Vec3& TargetPosition() const { return _targetPosition; }
    const hh::Quat& TargetRotation() const { return _targetRotation; }
    hh::Collider* TargetCollider() const { return _targetCollider.Get(); }
    float StartTime() const { return _startTime; }

private:
    bool IsTurning(const ClimbStateContext& context) const;

    hh::Vec3 _targetPosition;
    hh::Quat _targetRotation{0.0f, 0.0f, 0.0f, 0.0f};
    hh::Ref<hh::Collider> _targetCollider;
    /// The wall and top hits of the side face turned onto, which the climb holds from the turn on.
    ClimbablePoint _targetPoint;
    float _startTime = 0.0f;

    LedgeSearch _search;
};

} // namespace hh
