#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <vector>

namespace hh
{

class AnimationController;
class Collider;
class RigidBody;

class Health;

/// Switches the character's body between animated and physical, following `Health.OnRagdoll`: at death
/// the animation stops and the rigid bodies and colliders on the skeleton's bones take over, so the body
/// falls under gravity; at resurrection (which is also how every character starts) the bones go back
/// under animation, their bodies kinematic and their colliders off. The bones, bodies and colliders
/// belong to the character's skeleton (the template puts them on the humanoid bone objects); the ragdoll
/// only switches them.
class Ragdoll : public hh::Component
{
public:
    /// true: physical (animation off, bone bodies dynamic with gravity, bone colliders on); false: animated.
    /// Does nothing on a character without an animation controller.
    void ActivateRagdoll(bool state);

    /// The bone bodies and colliders collected at creation, in humanoid bone order.
    const std::vector<hh::Ref<hh::RigidBody>>& RagdollRigidbodies() const { return _ragdollRigidbodies; }
    const std::vector<hh::Ref<hh::Collider>>& RagdollColliders() const { return _ragdollColliders; }

    /// Bones looked at, in the standard humanoid order: hips to left hand. The right hand and every later
    /// bone stay out of the ragdoll.
    static constexpr int RagdollBoneCount = 18;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GetRagdollReferences();

    hh::Ref<Health> _health;
    hh::Ref<hh::AnimationController> _animator;
    std::vector<hh::Ref<hh::RigidBody>> _ragdollRigidbodies;
    std::vector<hh::Ref<hh::Collider>> _ragdollColliders;
};

} // namespace hh
