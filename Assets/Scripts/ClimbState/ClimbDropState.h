#pragma once

#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Assets/Scripts/ClimbState/ClimbStateBase.h"
#include "Assets/Scripts/ClimbState/ClimbablePoint.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Scene/Routine.h"

#include <string>
#include <vector>

namespace hh
{

/// The climbing state of the Drop button. Braced with a ledge below the hands, the character hops down to
/// it (a tween with the hop-down animation and the left hand sent ahead to the new ledge); hanging free,
/// or with nothing below, it lets go: the climb finishes with the letting-go animation, the ledge left is
/// blocked for a second so that it is not grabbed again at once, and the climb ability's stop gives the
/// character its downward push. The hand routine is hosted by the climb ability's component.
class ClimbDropState : public ClimbStateBase
{
public:
    /// Animation of letting go of the ledge.
    std::string dropToFall = "Climb.Braced Drop";
    /// Animation of the hop down to a ledge below.
    std::string dropHop = "Climb.Hop Drop";
    /// Seconds of the hop's tween and of the state's lock window.
    float dropDuration = 0.3f;

    // Casting
    /// Metres below the hands that the search reaches.
    float maxHeightBelow = 1.5f;
    /// Metres behind the hands where the search sweep starts; it sweeps twice this far.
    float maxCastingDistance = 1.5f;
    /// Metres: radius of the search sweep.
    float castRadius = 0.75f;

    ClimbDropState() = default;

    void Idle(ClimbStateContext& context) override;
    void EnterState(ClimbStateContext& context) override;
    void ExitState(ClimbStateContext& context) override;

    /// Searches below the hands for a ledge whose wall faces the character; the one most nearly straight
    /// below the character goes to the targets.
    bool FoundLedgeToDrop(ClimbStateContext& context);
    /// Sends the left hand ahead to the top of the chosen ledge.
    void SetLefttHandIK(ClimbStateContext& context);
    /// Waits 60 % of `dropDuration`, then blends both hands back to the ledge.
    hh::Routine ResetIK(ClimbStateContext& context);

    // The thresholds, as the operations above apply them.

    /// Braced enough to hop down: hangWeight < 0.6 (at 0.6 the character lets go).
    static bool IsBracedForHop(float hangWeight);
    /// A wall below faces the character when (-wallNormal) . forward >= 0.7.
    static bool FacesCharacter(const hh::Vec3& wallNormal, const hh::Vec3& forward);

    const hh::Vec3& TargetPosition() const { return _targetPosition; }
    const hh::Quat& TargetRotation() const { return _targetRotation; }
    float StartTime() const { return _startTime; }
    const hh::CastHit& TargetHorizontalHit() const { return _targetHorizontalHit; }
    const hh::CastHit& TargetVerticalHit() const { return _targetVerticalHit; }

private:
    hh::Vec3 _targetPosition;
    hh::Quat _targetRotation{0.0f, 0.0f, 0.0f, 0.0f};
    float _startTime = 0.0f;
    hh::CastHit _targetHorizontalHit;
    hh::CastHit _targetVerticalHit;

    LedgeSearch _search;
};

} // namespace hh
