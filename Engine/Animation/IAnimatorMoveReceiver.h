#pragma once

namespace hh
{

class AnimationController;

/// Implemented by a component that applies the character's root motion itself (the character motor). When a
/// component on the controller's object implements it, the animation system hands it each frame's root
/// motion instead of moving the object's node.
class IAnimatorMoveReceiver
{
public:
    virtual ~IAnimatorMoveReceiver() = default;

    /// Called in frame step 4, after the controller advanced and target matching was applied. Read
    /// `controller.DeltaPosition()` / `DeltaRotation()` and apply them, or call
    /// `controller.ApplyBuiltinRootMotion()` to have the controller move the node directly.
    virtual void OnAnimatorMove(AnimationController& controller) = 0;
};

} // namespace hh
