#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Ref.h"

#include <memory>

namespace hh
{

class AudioClip;
class CharacterController;

/// The character's feedback sounds, each a one-shot at the centre of its capsule: a jump's launch, a grab
/// of a ledge, and death. Level data wires `OnJump`, `OnGrab` and `OnDeath` to the air ability's, the
/// climb's and the health's notices.
class FeedbackSounds : public hh::Component
{
public:
    std::shared_ptr<const hh::AudioClip> JumpAudioClip;
    std::shared_ptr<const hh::AudioClip> GrabAudioClip;
    std::shared_ptr<const hh::AudioClip> DeathAudioClip;
    /// Volume of every feedback sound, 0 to 1.
    float FeedbackAudioVolume = 0.5f;

    void OnJump() { Play(JumpAudioClip); }
    void OnGrab() { Play(GrabAudioClip); }
    void OnDeath() { Play(DeathAudioClip); }

    bool ReceiveMessage(std::string_view operation, const hh::Message& message) override;

protected:
    void Awake() override;

private:
    void Play(const std::shared_ptr<const hh::AudioClip>& clip);

    hh::Ref<hh::CharacterController> _controller;
};

} // namespace hh
