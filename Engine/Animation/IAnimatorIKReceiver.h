#pragma once

namespace hh
{

/// Implemented by a component that places limbs during the IK pass (climbing IK, the IK scheduler). Each
/// frame, after root motion, the animation system calls it once for every layer of the controller on the
/// same object that has its IK pass switched on; inside the call the controller's IK goal setters apply.
class IAnimatorIKReceiver
{
public:
    virtual ~IAnimatorIKReceiver() = default;

    /// layerIndex: the controller layer whose IK pass runs (0 for the base layer).
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

} // namespace hh
