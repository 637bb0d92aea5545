#include "Engine/Animation/AnimationSystem.h"

#include "Engine/Animation/AnimationController.h"
#include "Engine/Scene/Scene.h"

#include <algorithm>

namespace hh
{

AnimationSystem& AnimationSystem::Of(Scene& scene)
{
    if (AnimationSystem* existing = scene.FindSystem<AnimationSystem>())
    {
        return *existing;
    }
    return scene.AddSystem<AnimationSystem>();
}

void AnimationSystem::OnAnimate(Scene&, float deltaTime)
{
    // A copy: root-motion and IK receivers, and event handlers, may enable or disable controllers. It lives
    // in a member so that its storage is reused from frame to frame.
    _animating.assign(_controllers.begin(), _controllers.end());
    for (AnimationController* controller : _animating)
    {
        if (std::find(_controllers.begin(), _controllers.end(), controller) == _controllers.end() ||
            !controller->IsActiveAndEnabled())
        {
            continue;
        }
        controller->Advance(deltaTime);
        controller->DeliverRootMotion();
        controller->RunIKPass();
    }
}

void AnimationSystem::Register(AnimationController& controller)
{
    if (std::find(_controllers.begin(), _controllers.end(), &controller) == _controllers.end())
    {
        _controllers.push_back(&controller);
    }
}

void AnimationSystem::Unregister(AnimationController& controller)
{
    std::erase(_controllers, &controller);
}

} // namespace hh
