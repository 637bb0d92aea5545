/*
 * Plays a clip at a fixed volume for each of three named messages; all of them go through Play.
 */
#include "Assets/Scripts/Player/FeedbackSounds.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

void FeedbackSounds::Awake()
{
    _controller = GetComponent<hh::CharacterController>();
}

bool FeedbackSounds::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "OnJump")
    {
        OnJump();
    }
    else if (operation == "OnGrab")
    {
        OnGrab();
    }
    else if (operation == "OnDeath")
    {
        OnDeath();
    }
    else
    {
        // Names not handled here go to the base class, whose answer is returned.
        return Component::ReceiveMessage(operation, message);
    }
    return true;
}

void FeedbackSounds::Play(const std::shared_ptr<const hh::AudioClip>& clip)
{
    const hh::CharacterController* controller = _controller.Get();
    // A missing clip means silence, while a missing controller only moves the sound to the node's
    // position.
    if (!clip)
    {
        return;
    }
    const hh::Vec3 centre =
        controller != nullptr ? Node().TransformPoint(controller->Center()) : Node().Position();
    hh::AudioSystem::Of(GetScene()).Play(clip, centre, FeedbackAudioVolume);
}

} // namespace hh
