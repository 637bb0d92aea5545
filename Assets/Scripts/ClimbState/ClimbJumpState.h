#pragma once

#include "Assets/Scripts/Abilities/LedgeSearch.h"
#include "Assets/Scripts/ClimbState/ClimbStateBase.h"
#include "Assets/Scripts/ClimbState/ClimbablePoint.h"
#include "Engine/Core/Curve.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Physics/PhysicsLayerMask.h"
#include "Engine/Scene/Routine.h"

#include <string>
#include <vector>

namespace hh
{

/// The climbing state that carries a hanging character from its ledge to another one by a short jump, or
/// throws it off the wall. The idle state switches here when Jump is pressed with the stick off centre.
///
/// On entry it searches the geometry around the hands in the pushed direction (forward and sideways
/// searches on the wall's plane, or the backward search when the stick is pulled away while braced), scores
/// the candidates and then hops to the best one, jumps back to a ledge behind, jumps off the wall, hops
/// freely to the side from a ledge marked `CanFreelyJump`, or goes back to the idle state. While a hop or
/// jump runs, requests are refused for the jump's duration (the lock window, see the handlers).
///
/// The two delayed routines it starts (`ResetIK`, `WaitJumpBackAnimation`) are hosted by the climb ability's
/// component and outlive the state: they act on the state's fields as they find them when they resume.
class ClimbJumpState : public ClimbStateBase
{
public:
    /// The kind of hop `SetAnimation` chooses from the direction of the target.
    enum class HopKind
    {
        Right,
        Left,
        Up,
        Down
    };

    /// Layers that block the straight path from the character to a candidate ledge.
    hh::PhysicsLayerMask jumpObstacleMask;

    // Animation
    std::string hopRightState = "Climb.Hop Right";
    std::string hopLeftState = "Climb.Hop Left";
    std::string hopUpState = "Climb.Hop Up";
    std::string hopDropState = "Climb.Hop Drop";
    std::string jumpBackState = "Climb.Jump From Wall";
    /// Seconds a sideways hop lasts; also how long the `ClimbUp` request stays locked after any jump.
    float horizontalHopDuration = 0.5f;
    /// Seconds an upward hop lasts.
    float HopUpDuration = 0.25f;
    /// Seconds a downward hop lasts.
    float HopDropDuration = 0.25f;

    // Jump Back Parameters
    /// m/s of the jump backwards (the tween to the ledge behind, or the launch off the wall).
    float jumpBackSpeed = 10.0f;
    /// Easing of the tween of a jump backwards: linear progress 0..1 to interpolation factor.
    hh::Curve moveCurve;

    // Cast Parameters
    /// Metres: half the length of the forward sweeps, and how far behind the hands they start.
    float maxForwardDistance = 1.0f;
    /// Number of parallel sweeps of the forward and backward searches.
    int iterations = 10;
    /// Metres: radius of every search sweep and the small start offsets of the sideways and backward ones.
    float capsuleCastRadius = 0.25f;
    /// Metres above the sweeps' centre line where they end at the top.
    float maxHeight = 1.0f;
    /// Metres (negative: below) of the sweeps' bottom relative to their centre line.
    float minHeight = -1.0f;
    /// Metres; half of it is the shortest jump from a free hang.
    float minJumpDistance = 1.0f;
    /// Metres: half width of the forward and backward searches, length of the sideways one, longest hop
    /// (half of it from a free hang).
    float maxJumpDistance = 2.25f;
    /// Metres: longest jump backwards; the backward sweeps are twice as long.
    float maxJumpBackDistance = 5.0f;
    /// Metres: largest height difference of a hop from a free hang.
    float maxHangHeightJump = 0.5f;

    // Jump IK
    /// Metres out from the wall of the jumping hand's IK target.
    float handZOffset = 0.4f;

    // Debug
    hh::Rgba debugColor{0.0f, 1.0f, 1.0f, 1.0f};
    /// Editor colour only; nothing reads it.
    hh::Rgba debugFoundHitColor{1.0f, 0.0f, 1.0f, 1.0f};

    ClimbJumpState() = default;

    void Idle(ClimbStateContext& context) override;
    void ClimbUp(ClimbStateContext& context) override;
    /// Dropping is not possible while jumping.
    void Drop(ClimbStateContext& context) override;
    void Jump(ClimbStateContext& context) override;
    void EnterState(ClimbStateContext& context) override;
    void ExitState(ClimbStateContext& context) override;

    /// The forward search: `iterations` sweeps towards the wall, spread along the character's right axis.
    void CastLedgesForward(ClimbStateContext& context);
    /// The sideways search: one sweep from the hands straight to the pushed side.
    void CastLedgesHorizontal(ClimbStateContext& context);
    /// The backward search: `iterations` sweeps away from the wall, spread along the character's right axis.
    /// Only faces that look back at the character count, and the height difference to the hands adds to
    /// their score.
    void CastLedgesBack(ClimbStateContext& context);
    /// One sweep from centre along castDirection for maxdistance metres, and the tests of its candidates
    /// against the requested inputDirection and the longest allowed jump maxDistanceAllowed.
    void CastLedgesOnDirection(ClimbStateContext& context, hh::Vec3 center, hh::Vec3 castDirection,
                               float maxdistance, hh::Vec3 inputDirection, float maxDistanceAllowed);
    /// Takes the best candidate (the smallest score for a jump backwards, the largest otherwise; the one
    /// found first among equals) and its hanging pose into the targets. False when there is no candidate.
    bool FoundBestLedge(ClimbStateContext& context);
    /// Starts the hop or jump animation for the chosen target and sets the jump's duration.
    void SetAnimation(ClimbStateContext& context);
    void SetRightHandIK(ClimbStateContext& context);
    void SetLefttHandIK(ClimbStateContext& context);

    /// Waits 60 % of the jump's duration, then blends both hands back to the ledge.
    hh::Routine ResetIK(ClimbStateContext& context);
    /// Waits until the jump-back animation passes targetNormalizedtime, then launches the character off the
    /// wall (no candidate) or tweens it to the first candidate.
    hh::Routine WaitJumpBackAnimation(float targetNormalizedtime, ClimbStateContext& context);

    // The thresholds of the search, as the operations above apply them.

    /// The stick pulled away from the wall (dot(-forward, forward * input.y) > 0.85) while braced
    /// (hangWeight < 0.6): the backward search runs instead of the forward and sideways ones.
    static bool ChoosesJumpBack(const hh::Vec3& forward, hh::Vec2 input, float hangWeight);
    /// The sideways sweep runs unless |inputX| < 0.1.
    static bool SearchesSideways(float inputX);
    /// Metres: the longest hop of the forward and sideways searches, `maxJumpDistance`, halved in a free hang
    /// (hangWeight > 0.6).
    float MaxHopDistance(float hangWeight) const;
    /// A candidate's hanging position at distance metres and heightDifference metres above or below the
    /// character is within reach: not farther than maxDistanceAllowed, not nearer than 0.2 m braced or half
    /// of `minJumpDistance` in a free hang (hangWeight > 0.6), and in a free hang not more than
    /// `maxHangHeightJump` higher or lower.
    bool IsWithinReach(float distance, float heightDifference, float hangWeight,
                       float maxDistanceAllowed) const;
    /// The jump's direction matches the requested one well enough: alignment (their dot product) >= 0.3.
    static bool MatchesDirection(float alignment);
    /// A backward candidate whose wall normal has wallNormal . forward < -0.1 faces away from the character.
    static bool FacesAwayFromBack(const hh::Vec3& wallNormal, const hh::Vec3& forward);
    /// With nothing found, a held ledge marked `CanFreelyJump` allows a side hop when |inputX| > 0.4.
    static bool PushesForFreeSideHop(float inputX);
    /// The hop that a unit direction to the target calls for: sideways when |direction . right| > 0.3,
    /// otherwise up when direction . up > 0, otherwise down.
    static HopKind ChooseHop(const hh::Vec3& direction, const hh::Vec3& right);

    // Runtime values, readable for the climbing code's tests and debugging views.

    const hh::Vec3& TargetPos() const { return _targetPos; }
    const hh::Quat& TargetRot() const { return _targetRot; }
    bool HasJump() const { return _hasJump; }
    float StartTime() const { return _startTime; }
    float TargetDuration() const { return _targetDuration; }
    bool IsJumpBack() const { return _jumpBack; }
    const hh::Vec3& JumpBackDirection() const { return _jumpBackDirection; }
    /// The candidates of the current search, in the order they were found.
    const std::vector<ClimbablePoint>& AvailablePoints() const { return _search.Candidates(); }
    /// The candidate the last search chose.
    const ClimbablePoint& Chosen() const { return _chosen; }

private:
    void StartHopOrJump(ClimbStateContext& context);
    bool TryFreeSideHop(ClimbStateContext& context);
    /// The free side hop's launch (m/s), repeated after the frame of the request.
    hh::Routine LaunchSideways(ClimbStateContext& context, hh::Vec3 velocity);
    void JumpOffTheWall(ClimbStateContext& context);
    /// A fitting pair's score, or nullopt when it is out of reach, off the asked direction, ignored or behind
    /// an obstacle.
    std::optional<float> ScoreCandidate(ClimbStateContext& context, const hh::CastHit& h,
                                        const hh::CastHit& v, const hh::Vec3& inputDirection,
                                        float maxDistanceAllowed);
    bool IsPathBlocked(ClimbStateContext& context, const hh::Vec3& from, const hh::Vec3& direction,
                       float distance) const;
    float GameTime(const ClimbStateContext& context) const;
    float HangWeight(const ClimbStateContext& context) const;
    bool IsLocked(const ClimbStateContext& context, float window) const;

    hh::Vec3 _targetPos;
    hh::Quat _targetRot{0.0f, 0.0f, 0.0f, 0.0f};
    bool _hasJump = false;
    float _startTime = 0.0f;
    float _targetDuration = 0.0f;
    bool _jumpBack = false;
    hh::Vec3 _jumpBackDirection;
    /// The current search's candidates, kept so that a search does not allocate once they have grown.
    LedgeSearch _search;
    ClimbablePoint _chosen;
};

} // namespace hh
