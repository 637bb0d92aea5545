#pragma once

#include "Assets/Scripts/Interfaces/IIKScheduler.h"
#include "Assets/Scripts/Interfaces/IKPass.h"
#include "Engine/Animation/IAnimatorIKReceiver.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class AnimationController;

/// Lets an ability pin a limb to a point: `ApplyIK` hands it a pass for a limb (every frame the limb is
/// wanted), `StopIK` lets go of it. Each limb's weight fades in and out with critically damped smoothing in
/// the per-frame update, and the animation's IK pass receives the weighted targets. At most one pass per
/// limb: a new request for a limb updates its pass in place, so the fade carries on from where it is.
///
/// The pushing ability uses it for both hands. It writes its limbs after the climbing IK when it comes
/// after it on the character, and leaves a limb alone while that limb's weight is below 0.1.
class IKScheduler : public hh::Component, public IIKScheduler, public hh::IAnimatorIKReceiver
{
public:
    /// Smoothing time of the weight fades (seconds).
    float IKSmoothTime = 0.12f;
    /// Off: the weights keep fading but nothing reaches the animation controller.
    bool _applyIK = true;

    /// A pass below this weight is skipped in the IK pass, so a fading limb is released here, not at 0.
    static constexpr float MinimumAppliedWeight = 0.1f;

    /// Holds the pass's limb at its targets: updates the limb's pass or appends a copy starting at weight 0,
    /// and fades it towards full weight.
    void ApplyIK(const IKPass& ikPass) override;
    /// Fades the limb's pass out; a limb without a pass is left alone. Passes are never removed.
    void StopIK(hh::IKGoal goal) override;

    /// The IK pass: writes the weighted targets of layer 0.
    void OnAnimatorIK(int layerIndex) override;

    /// The passes in the order their limbs were first requested, for tests and debugging views.
    const std::vector<IKPass>& Passes() const { return _ikPassList; }

protected:
    void Awake() override;
    void Update() override;

private:
    IKPass* FindPass(hh::IKGoal goal);

    hh::Ref<hh::AnimationController> _animator;
    std::vector<IKPass> _ikPassList;
};

} // namespace hh
