#pragma once

#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Assets/Scripts/ClimbState/ClimbStateBase.h"
#include "Assets/Scripts/ClimbState/ClimbablePoint.h"
#include "Engine/Physics/CastHit.h"

#include <optional>
#include <string>
#include <vector>

namespace hh
{

/// The climbing state that turns a hanging character into an inside corner: the edge it holds runs into
/// a wall that stands across its path to the side. The climb ability sends `CornerIn` every hanging frame
/// and the idle state switches here each time; unless the stick is pushed clearly sideways and a corner
/// ledge is found, the state goes straight back to the idle state. A turn is a tween onto the crossing
/// wall's hanging pose with a hop animation; all requests are refused until `cornerDuration` has passed.
class CornerInState : public ClimbStateBase
{
public:
    std::string rightCornerIn = "Climb.Hop Right";
    std::string leftCornerIn = "Climb.Hop Left";
    /// Seconds of the turn's tween and of the state's lock window.
    float cornerDuration = 0.3f;
    /// Metres the sideways sweep travels.
    float castSideDistance = 1.2f;
    /// Metres: radius of the sideways sweep and of the top probe.
    float castRadius = 0.2f;
    /// Metres: height of the sweep's capsule.
    float capsuleHeight = 0.2f;

    CornerInState() = default;

    void Idle(ClimbStateContext& context) override;
    void EnterState(ClimbStateContext& context) override;
    void ExitState(ClimbStateContext& context) override;

    /// Sweeps from the hands to the pushed side for a crossing wall with a free hanging pose below its top;
    /// the first qualifying pair in the order the sweeps report it goes to the corner target.
    bool FoundLedge(ClimbStateContext& context);

    // The thresholds of the search, as the operations above apply them.

    /// The stick is pushed clearly sideways: |inputX| > 0.5.
    static bool PushesIntoCorner(float inputX);
    /// A wall hit whose normal has forward . normal < -0.7 faces the character like the wall it hangs on.
    static bool FacesCharacter(const hh::Vec3& forward, const hh::Vec3& wallNormal);

    /// The corner ledge of the last successful search.
    const std::optional<ClimbablePoint>& TargetPoint() const { return _targetPoint; }
    float StartTime() const { return _startTime; }

private:
    bool IsTurning(const ClimbStateContext& context) const;

    std::optional<ClimbablePoint> _targetPoint;
    float _startTime = 0.0f;
    LedgeSearch _search;
};

} // namespace hh
