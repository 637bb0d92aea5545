/*
 * Keeps the character parented to the platform it touches and reports checkpoints to the tutorial.
 * Controller hits drive both jobs, while trigger entries serve checkpoints only and leave the
 * parent alone. The platform flag and the parent change together, and the parent remembered on
 * waking is the way back.
 */
#include "Assets/Scripts/Collision/InteracionSystem.h"

#include "Assets/Scripts/Interfaces/ITutorial.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

void InteracionSystem::Awake()
{
    const hh::SceneNode* parent = Node().Parent();
    _localPlayer = parent != nullptr ? &parent->Owner() : nullptr;
}

void InteracionSystem::OutPlatformCheckByTag(std::string_view tag)
{
    if (tag.find("Platform") != std::string_view::npos)
    {
        return;
    }
    _onPlatform = false;
    hh::GameObject* home = _localPlayer.Get();
    Node().SetParent(home != nullptr ? &home->Node() : nullptr, true);
}

void InteracionSystem::OnControllerColliderHit(const hh::ControllerColliderHit& hit)
{
    if (hit.collider == nullptr)
    {
        return;
    }
    hh::GameObject& touched = hit.collider->GetGameObject();
    // Leaving is tested before attaching, so one hit on a checkpoint can both release the
    // character from its platform and advance the tutorial.
    if (_onPlatform)
    {
        OutPlatformCheckByTag(touched.Tag());
    }
    // A moving platform carries whoever stands on it, whatever layer the level put it on (a climbable
    // ledge that travels, a lift); only the tutorial's checkpoints are picked by layer.
    if (touched.CompareTag("Platform"))
    {
        // While attached, touching another platform changes nothing: the character stays under the
        // first until a touch whose tag lacks "Platform" releases it.
        if (!_onPlatform)
        {
            AttachTo(touched);
        }
    }
    else if (touched.CompareTag("Point") && interactLayers.Contains(touched.Layer()))
    {
        AdvanceTutorial(touched);
    }
}

void InteracionSystem::OnTriggerEnter(hh::Collider& other)
{
    hh::GameObject& entered = other.GetGameObject();
    if (entered.CompareTag("Point") && interactLayers.Contains(entered.Layer()))
    {
        AdvanceTutorial(entered);
    }
}

void InteracionSystem::AttachTo(hh::GameObject& platform)
{
    Node().SetParent(&platform.Node(), true);
    _onPlatform = true;
}

void InteracionSystem::AdvanceTutorial(hh::GameObject& checkpoint)
{
    // The first tutorial found above a checkpoint is kept and also serves later checkpoints; until
    // one is found, each checkpoint repeats the lookup.
    if (!_tutorial)
    {
        _tutorial = checkpoint.GetComponentInParent<ITutorial>();
    }
    if (ITutorial* tutorial = _tutorial.Get())
    {
        tutorial->NextPoint();
    }
}

} // namespace hh
