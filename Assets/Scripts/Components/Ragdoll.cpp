/*
 * Hands the skeleton over between animation and physics when Health raises OnRagdoll. Awake
 * collects the bone bodies and colliders into two lists, and ActivateRagdoll later switches those
 * lists and the animation controller together. OnEnable and OnDisable add and remove the same
 * handler as a pair.
 */
#include "Assets/Scripts/Components/Ragdoll.h"

#include "Assets/Scripts/Components/Health.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/HumanBodyBones.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/RigidBody.h"

namespace hh
{

void Ragdoll::Awake()
{
    _health = GetComponent<Health>();
    _animator = GetComponent<hh::AnimationController>();
    // Needs _animator set first: the bones are looked up through it, and without it both lists
    // stay empty.
    GetRagdollReferences();
}

void Ragdoll::OnEnable()
{
    if (_health)
    {
        _health->OnRagdoll.Add(this, &Ragdoll::ActivateRagdoll);
    }
}

void Ragdoll::OnDisable()
{
    if (_health)
    {
        _health->OnRagdoll.Remove(this, &Ragdoll::ActivateRagdoll);
    }
}

void Ragdoll::ActivateRagdoll(bool state)
{
    if (!_animator)
    {
        return;
    }
    // The animator and the bodies get opposite states, so that the two don't both drive the bones.
    _animator->SetEnabled(!state);
    for (const hh::Ref<hh::RigidBody>& body : _ragdollRigidbodies)
    {
        if (body)
        {
            body->SetKinematic(!state);
            body->SetUseGravity(state);
        }
    }
    for (const hh::Ref<hh::Collider>& collider : _ragdollColliders)
    {
        if (collider)
        {
            collider->SetEnabled(state);
        }
    }
}

void Ragdoll::GetRagdollReferences()
{
    if (!_animator)
    {
        return;
    }
    for (int index = 0; index < RagdollBoneCount; ++index)
    {
        hh::SceneNode* bone = _animator->GetBoneTransform(static_cast<hh::HumanBodyBones>(index));
        if (bone == nullptr)
        {
            continue;
        }
        // Body and collider are looked up separately, so a bone may add to just one list and equal
        // indices need not mean the same bone.
        if (auto* body = bone->Owner().GetComponent<hh::RigidBody>())
        {
            body->SetKinematic(true);
            _ragdollRigidbodies.emplace_back(body);
        }
        if (auto* collider = bone->Owner().GetComponent<hh::Collider>())
        {
            collider->SetEnabled(false);
            _ragdollColliders.emplace_back(collider);
        }
    }
}

} // namespace hh
