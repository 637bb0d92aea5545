/*
 * Builds limb-pinning requests and advances their fade; targets and shares can change mid-fade
 * because the fade state is kept apart from them.
 */
#include "Assets/Scripts/Interfaces/IKPass.h"

#include "Engine/Core/Smoothing.h"

namespace hh
{

IKPass::IKPass(const hh::Vec3& targetPosition, const hh::Quat& targetRotation, hh::IKGoal goal,
               float positionShare, float rotationShare)
    : position(targetPosition), rotation(targetRotation), ikGoal(goal), positionWeight(positionShare),
      rotationWeight(rotationShare)
{
}

IKPass IKPass::FreshCopy(const IKPass& reference)
{
    // targetWeight starts at 0 too, so the copy stays faded out until that is raised.
    return IKPass(reference.position, reference.rotation, reference.ikGoal, reference.positionWeight,
                  reference.rotationWeight);
}

void IKPass::CopyParameters(const IKPass& instanceToCopy)
{
    position = instanceToCopy.position;
    rotation = instanceToCopy.rotation;
    positionWeight = instanceToCopy.positionWeight;
    rotationWeight = instanceToCopy.rotationWeight;
}

void IKPass::UpdateWeight(float smoothTime, float deltaTime)
{
    // _vel carries the fade's speed between calls, so changing targetWeight midway bends the curve
    // without a jump.
    weight = hh::Smoothing::SmoothDamp(weight, targetWeight, _vel, smoothTime, deltaTime);
}

} // namespace hh
