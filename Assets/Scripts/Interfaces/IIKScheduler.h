#pragma once

#include "Engine/Animation/IKGoal.h"

namespace hh
{

class IKPass;

/// The character's limb pinning, as an ability sees it (the `IKScheduler`): hand it a pass for a limb every
/// frame the limb is wanted, and let go of the limb when it is not.
class IIKScheduler
{
public:
    virtual ~IIKScheduler() = default;

    /// Holds the pass's limb at its targets, fading it in from where its weight stands.
    virtual void ApplyIK(const IKPass& ikPass) = 0;
    /// Fades the limb out; a limb that was never held is left alone.
    virtual void StopIK(hh::IKGoal goal) = 0;
};

} // namespace hh
