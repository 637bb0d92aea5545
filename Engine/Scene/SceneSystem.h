#pragma once

namespace hh
{

class Scene;

/// An engine service that takes part in the frame (input, physics world, animation, rendering). The scene
/// calls each stage on its systems in the order they were added; a system overrides the stages it needs.
class SceneSystem
{
public:
    virtual ~SceneSystem() = default;

    /// Frame step 1: deliver this frame's input.
    virtual void OnInput(Scene&) {}
    /// Frame step 2, once per physics step after the components' FixedUpdate: advance the simulation.
    virtual void OnPhysicsStep(Scene&, float /*fixedDeltaTime*/) {}
    /// Frame step 4, after all updates: advance animation, root motion and IK.
    virtual void OnAnimate(Scene&, float /*deltaTime*/) {}
    /// Frame step 7: debug drawing and rendering.
    virtual void OnRender(Scene&) {}
};

} // namespace hh
