#pragma once

#include "Assets/Scripts/ClimbState/ClimbDropState.h"
#include "Assets/Scripts/ClimbState/ClimbIdleState.h"
#include "Assets/Scripts/ClimbState/ClimbJumpState.h"
#include "Assets/Scripts/ClimbState/ClimbUpState.h"
#include "Assets/Scripts/ClimbState/CornerInState.h"
#include "Assets/Scripts/ClimbState/CornerOutState.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Physics/CastHit.h"
#include "Engine/Scene/Ref.h"

namespace hh
{

class AnimationController;
class Collider;
class SceneNode;

class IClimbStateHost;
class ClimbIK;

/// The climbing state machine of one `ClimbAbility`: one object of each climbing state (owned here, with
/// their tunables as level data) and the data the states share. The ability refreshes the shared data at
/// the start of each climb and at the end of every hanging frame (`ClimbAbility::UpdateContextVars`).
class ClimbStateContext
{
public:
    ClimbStateContext() = default;
    ClimbStateContext(const ClimbStateContext&) = delete;
    ClimbStateContext& operator=(const ClimbStateContext&) = delete;

    /// The current state; nullptr until the first `SetState`. Writing it runs no exit or enter.
    ClimbStateBase* CurrentClimbState = nullptr;

    ClimbIdleState Idle;
    ClimbUpState ClimbUp;
    ClimbJumpState ClimbJump;
    ClimbDropState ClimbDrop;
    CornerOutState CornerOut;
    CornerInState CornerIn;

    // Runtime values, refreshed by the climb ability.

    hh::Ref<hh::AnimationController> animator;
    /// The character's scene node.
    hh::SceneNode* transform = nullptr;
    /// The hand-height node the ledge casts start from.
    hh::SceneNode* grabReference = nullptr;
    hh::Ref<hh::Collider> currentCollider;
    /// The held ledge's wall hit (point on the face, outward normal).
    hh::CastHit horizontalHit;
    /// The held ledge's top hit (its point is the grab point).
    hh::CastHit topHit;
    /// The stick in the character's frame: x to the right, y forward.
    hh::Vec2 input;
    /// The climb that runs the states (its `ClimbAbility`), which owns this context.
    IClimbStateHost* climb = nullptr;
    hh::Ref<ClimbIK> ik;

    /// Exits the current state (if any), makes newState current, then enters it. Setting the current state
    /// again exits and re-enters it. An `EnterState` may switch on at once; that nested switch completes
    /// inside this call.
    void SetState(ClimbStateBase& newState);
};

} // namespace hh
