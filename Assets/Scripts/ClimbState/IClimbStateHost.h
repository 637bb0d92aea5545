#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Scene/Routine.h"

#include <string>
#include <vector>

namespace hh
{

class ClimbBody;
class ClimbDebugDraw;
class Collider;
class Curve;

/// What the climbing states ask of the climb that runs them (`ClimbAbility`), and no more: the hanging pose
/// and the body the ledge searches test, the held ledge, the tweens, the finishes and launches that end a
/// move, and a place for their delayed routines, which live as long as the character does. The states see
/// the climb only through this, as the context's `climb`.
class IClimbStateHost
{
public:
    virtual ~IClimbStateHost() = default;

    // The hanging pose and the searches.

    /// The body the ledge searches test candidates against, and the hanging pose below a ledge.
    virtual ClimbBody& Body() = 0;
    /// Hanging position for a wall hit and a top hit, and hanging rotation for a wall hit.
    virtual Vec3 GetCharacterPositionOnLedge(const CastHit& horHit, const CastHit& topHit) const = 0;
    virtual Quat GetCharacterRotationOnLedge(const CastHit& horHit) const = 0;
    /// Metres: the height above the hands from which the grab's top probe starts, and its radius.
    virtual float SphereCastHeight() const = 0;
    virtual float SphereCastRadius() const = 0;
    /// Tags of objects that are never grabbed.
    virtual const std::vector<std::string>& IgnoreTags() const = 0;
    /// Metres: radius and height of the character's capsule (0 without one).
    virtual float BodyRadius() const = 0;
    virtual float BodyHeight() const = 0;
    /// The climbing code's debug drawing.
    virtual ClimbDebugDraw& Debug() = 0;

    // The held ledge.

    virtual Collider* CurrentCollider() const = 0;
    /// Makes the ledge a turn or hop carries the character to the held one from its start.
    virtual void HoldLedge(const CastHit& wall, const CastHit& top) = 0;
    /// Clears the held ledge.
    virtual void ResetClimbVars() = 0;
    /// The grab from the air refuses the held ledge for a while.
    virtual void BlockCurrentLedge() = 0;

    // Moves.

    /// A tween to the pose eased by the climb's default curve, or by curve; the goal rides on targetLedge.
    virtual void DoTween(const Vec3& targetPosition, const Quat& targetRotation, float duration,
                         Collider* targetLedge) = 0;
    virtual void DoTween(const Vec3& targetPosition, const Quat& targetRotation, float duration,
                         const Curve& curve, Collider* targetLedge) = 0;
    /// Ends the climb once animationState reaches targetNormalizedTime, matching the right foot onto the
    /// landing spot; the second form leaves the ledge.
    virtual void FinishAfterAnimation(std::string animationState, const Vec3& targetMatchPosition,
                                      const Quat& targetMatchRotation, float targetNormalizedTime) = 0;
    virtual void FinishAfterAnimation(std::string animationState, float targetNormalizedTime) = 0;
    /// Whether a finish is being waited for.
    virtual bool IsWaitingAnimation() const = 0;
    /// Launches the character off the wall with the velocity (m/s), gravity on when asked.
    virtual void SetVelocity(const Vec3& velocity, bool gravity) = 0;
    /// Stops and resumes pinning the character to the ledge.
    virtual void DisableTransformUpdate() = 0;
    virtual void EnableTransformUpdate() = 0;
    /// Runs a state's delayed routine on the climb's component.
    virtual void StartStateRoutine(Routine routine) = 0;
};

} // namespace hh
