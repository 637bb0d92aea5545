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

    /// Adds a controller to the end of the frame's order (once); controllers call it when enabled.
    void Register(AnimationController& controller);
    /// Takes a controller out of the order; controllers call it when disabled or destroyed, also during
    /// OnAnimate, which then passes over it.
    void Unregister(AnimationController& controller);
    /// How many controllers are registered.
    size_t ControllerCount() const { return _controllers.size(); }

private:
    std::vector<AnimationController*> _controllers;
    /// The controllers of the frame being animated (see OnAnimate).
    std::vector<AnimationController*> _animating;
};

} // namespace hh
