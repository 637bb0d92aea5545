#pragma once

#include "Engine/Scene/SceneSystem.h"

#include <cstddef>
#include <vector>

namespace hh
{

class AnimationController;
class Scene;

/// The scene's animation service: frame step 4. For every enabled controller of an active object, in the
/// order they were enabled: advance states, parameters and events; deliver root motion (to the object's
/// `IAnimatorMoveReceiver`, or to its node); then run the IK pass (`IAnimatorIKReceiver::OnAnimatorIK`) and
/// pose the humanoid bones. Controllers register themselves when enabled.
class AnimationSystem : public SceneSystem
{
public:
    /// The scene's animation system, added to the scene if it has none yet.
    static AnimationSystem& Of(Scene& scene);

    void OnAnimate(Scene& scene, float deltaTime) override;

    void Register(AnimationController& controller);
    void Unregister(AnimationController& controller);
    size_t ControllerCount() const { return _controllers.size(); }

private:
    std::vector<AnimationController*> _controllers;
};

} // namespace hh
