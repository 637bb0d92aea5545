#pragma once

#include "Assets/Scripts/ClimbState/ClimbStateBase.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Physics/PhysicsLayerMask.h"

#include <string>

namespace hh
{

class PhysicsWorld;

/// Climbing up onto the ledge. On entry it looks for a landing spot beyond the edge with headroom and room
/// for the standing character; without one it goes straight back to the idle state. With one, it plays the
/// braced or the free-hang climb-up and lets the climb ability finish when the animation has played to 90 %,
/// the right foot matched onto the landing spot.
class ClimbUpState : public ClimbStateBase
{
public:
    /// Climb-up animation from a braced hang.
    std::string braceClimbUpState = "Climb.Climb up";
    /// Climb-up animation from a free hang.
    std::string hangClimbUpState = "Climb.Hang Climb up";

    // Cast parameters
    /// Layers of the ground on top of the ledge and of the obstacles up there. Empty: climbing up is refused.
    hh::PhysicsLayerMask GroundLayers;
    /// Metres: radius of the probes on top.
    float sphereRadius = 0.3f;
    /// Metres beyond the edge, along the character's facing, where the landing spot is looked for.
    float horizontalOffset = 0.75f;
    /// Metres: height of the probe start above the edge, and the headroom required on top.
    float minHeight = 0.75f;

    /// Name of the state the ability waits for after the free-hang climb-up.
    static constexpr const char* HangClimbUpEndState = "Hang Climb Up - End";
    /// "HangWeight" above this chooses the free-hang climb-up.
    static constexpr float HangClimbUpWeight = 0.6f;

    void Idle(ClimbStateContext& context) override;
    void EnterState(ClimbStateContext& context) override;
    void ExitState(ClimbStateContext& context) override;

    /// Looks for the landing spot beyond the edge, its headroom and the room for the body there; on success
    /// the spot goes to `TargetPos`.
    bool FreeToClimb(ClimbStateContext& context);

    /// The climb-up animation for a "HangWeight" value.
    const std::string& ChooseAnimation(float hangWeight) const;
    /// The state the ability waits for after starting `animation`.
    static std::string StateToWait(const std::string& animation);

    const hh::Vec3& TargetPos() const { return _targetPos; }
    bool HasClimb() const { return _hasClimb; }

private:
    /// Sweeps down from above the spot beyond the edge; answers whether ground is there, and where.
    bool FindLanding(ClimbStateContext& context, hh::PhysicsWorld& physics, hh::Vec3& outLandingPoint) const;
    /// Answers whether the standing body fits at the landing point without touching anything.
    bool BodyFitsAt(ClimbStateContext& context, hh::PhysicsWorld& physics,
                    const hh::Vec3& landingPoint) const;
    /// Answers whether the character's own capsule, standing at the landing point, touches nothing.
    bool StandingBodyFitsAt(ClimbStateContext& context, hh::PhysicsWorld& physics,
                            const hh::Vec3& landingPoint) const;

    hh::Vec3 _targetPos;
    bool _hasClimb = false;
};

} // namespace hh
