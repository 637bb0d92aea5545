#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <memory>
#include <vector>

namespace hh
{

class AudioClip;
class CharacterController;

/// The character's footstep, crouched-step, ladder-step and landing sounds. The walking, crouching and
/// ladder clips carry events naming `OnFootstep`, `OnCrouching` and `OnLadder` where a foot or hand lands;
/// `OnLand` is wired in level data to the landing notice. Each sound is a one-shot at the centre of the
/// character's capsule.
class AudioEventsListener : public hh::Component
{
public:
    /// Player sound Fx: played on landing.
    std::shared_ptr<const hh::AudioClip> LandingAudioClip;
    /// One of them, at random, per footstep or crouched step.
    std::vector<std::shared_ptr<const hh::AudioClip>> FootstepAudioClips;
    /// Base volume, 0 to 1.
    float FootstepAudioVolume = 0.5f;
    /// One of them, at random, per ladder step.
    std::vector<std::shared_ptr<const hh::AudioClip>> LadderAudioClip;

    void OnFootstep(const hh::Message& animationEvent)
    {
        PlayAudioByEvent(animationEvent, FootstepAudioVolume);
    }
    void OnCrouching(const hh::Message& animationEvent)
    {
        PlayAudioByEvent(animationEvent, FootstepAudioVolume / 3.0f);
    }
    void OnLadder(const hh::Message& animationEvent);
    void OnLand();

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Awake() override;

private:
    void PlayAudioByEvent(const hh::Message& animationEvent, float volume);
    void PlayRandom(const hh::Message& animationEvent,
                    const std::vector<std::shared_ptr<const hh::AudioClip>>& clips, float volume);
    void PlayAtCapsuleCentre(std::shared_ptr<const hh::AudioClip> clip, float volume);

    hh::Ref<hh::CharacterController> _controller;
};

} // namespace hh
