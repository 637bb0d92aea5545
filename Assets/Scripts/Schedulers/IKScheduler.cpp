/*
 * Blends limbs towards requested targets and writes them to the animation controller. `ApplyIK`
 * and `StopIK` only set a pass's target weight, `Update` moves the weight towards it, and
 * `OnAnimatorIK` writes the result. A request therefore shows gradually, over later updates.
 */
#include "Assets/Scripts/Schedulers/IKScheduler.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/GameClock.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

void IKScheduler::Awake()
{
    _animator = GetComponent<hh::AnimationController>();
}

void IKScheduler::ApplyIK(const IKPass& ikPass)
{
    IKPass* pass = FindPass(ikPass.ikGoal);
    if (pass != nullptr)
    {
        pass->CopyParameters(ikPass);
    }
    else
    {
        // The pointer into the vector is used only within this call, since a later append may move
        // the passes.
        pass = &_ikPassList.emplace_back(IKPass::FreshCopy(ikPass));
    }
    pass->targetWeight = 1.0f;
}

void IKScheduler::StopIK(hh::IKGoal goal)
{
    if (IKPass* pass = FindPass(goal))
    {
        pass->targetWeight = 0.0f;
    }
}

void IKScheduler::Update()
{
    const float deltaTime = GetScene().Clock().DeltaTime();
    for (IKPass& pass : _ikPassList)
    {
        pass.UpdateWeight(IKSmoothTime, deltaTime);
    }
}

void IKScheduler::OnAnimatorIK(int layerIndex)
{
    if (layerIndex != 0 || _ikPassList.empty() || !_applyIK || !_animator)
    {
        return;
    }
    for (const IKPass& pass : _ikPassList)
    {
        if (pass.weight < MinimumAppliedWeight)
        {
            continue;
        }
        // The fade scales the pass's own weight: halfway in, a position weight of 0.8 is written
        // as 0.4.
        _animator->SetIKPositionWeight(pass.ikGoal, pass.weight * pass.positionWeight);
        _animator->SetIKRotationWeight(pass.ikGoal, pass.weight * pass.rotationWeight);
        _animator->SetIKPosition(pass.ikGoal, pass.position);
        _animator->SetIKRotation(pass.ikGoal, pass.rotation);
    }
}

IKPass* IKScheduler::FindPass(hh::IKGoal goal)
{
    for (IKPass& pass : _ikPassList)
    {
        if (pass.ikGoal == goal)
        {
            return &pass;
        }
    }
    return nullptr;
}

} // namespace hh
