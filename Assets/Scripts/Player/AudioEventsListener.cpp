/*
 * Turns named messages into one-shot sounds. Footsteps, crouched steps and ladder steps pass
 * through PlayRandom, which drops events of weak blend weight and draws a clip; landing has a
 * single clip and skips that filter. Both ways end in PlayAtCapsuleCentre, which needs the
 * controller found in Awake.
 */
#include "Assets/Scripts/Player/AudioEventsListener.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Physics/CharacterController.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

namespace hh
{

namespace
{

/// In a blend of two clips that both step, only the one that dominates sounds, so no step is heard twice.
constexpr float DominantWeight = 0.5f;

} // namespace

void AudioEventsListener::Awake()
{
    _controller = GetComponent<hh::CharacterController>();
}

bool AudioEventsListener::ReceiveMessage(std::string_view operation, const hh::Message& message)
{
    if (operation == "OnFootstep")
    {
        OnFootstep(message);
    }
    else if (operation == "OnCrouching")
    {
        OnCrouching(message);
    }
    else if (operation == "OnLadder")
    {
        OnLadder(message);
    }
    else if (operation == "OnLand")
    {
        OnLand();
    }
    else
    {
        // False tells the caller that the name is not one handled here.
        return false;
    }
    return true;
}

void AudioEventsListener::OnLadder(const hh::Message& animationEvent)
{
    // Ladder steps sound at half the footstep volume: 0.25 with the default of 0.5.
    PlayRandom(animationEvent, LadderAudioClip, FootstepAudioVolume * 0.5f);
}

void AudioEventsListener::OnLand()
{
    PlayAtCapsuleCentre(LandingAudioClip, FootstepAudioVolume);
}

void AudioEventsListener::PlayAudioByEvent(const hh::Message& animationEvent, float volume)
{
    PlayRandom(animationEvent, FootstepAudioClips, volume);
}

void AudioEventsListener::PlayRandom(const hh::Message& animationEvent,
                                     const std::vector<std::shared_ptr<const hh::AudioClip>>& clips,
                                     float volume)
{
    // The weight must be above one half: of two clips blended at 0.7 and 0.3, only the first
    // sounds. An empty list leaves no index to draw.
    if (animationEvent.weight <= DominantWeight || clips.empty())
    {
        return;
    }
    const int index = hh::Random::Shared().Range(0, static_cast<int>(clips.size()));
    PlayAtCapsuleCentre(clips[static_cast<size_t>(index)], volume);
}

void AudioEventsListener::PlayAtCapsuleCentre(std::shared_ptr<const hh::AudioClip> clip, float volume)
{
    const hh::CharacterController* controller = _controller.Get();
    // Without a clip or a controller the sound is silently skipped.
    if (!clip || controller == nullptr)
    {
        return;
    }
    // The capsule's centre is local to the character, so it is transformed into world space first.
    hh::AudioSystem::Of(GetScene())
        .Play(std::move(clip), Node().TransformPoint(controller->Center()), volume);
}

} // namespace hh
