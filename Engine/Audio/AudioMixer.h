#pragma once

#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Vec3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hh
{

/// Mixes one-shot clips played at points in the world into a stereo stream heard from a listener: each
/// sound's gain is its volume times its distance fall-off, and it is panned by where it lies to the
/// listener's left or right. A sound plays once to its end and is forgotten.
class AudioMixer
{
public:
    /// Within this distance (metres) a sound plays at its full volume; beyond it the gain falls as
    /// `FullVolumeDistance / distance`.
    static constexpr float FullVolumeDistance = 1.0f;
    /// Beyond this distance a sound is not heard at all.
    static constexpr float AudibleDistance = 50.0f;
    /// Sounds at once; a new one beyond these ends the oldest.
    static constexpr size_t MaxVoices = 32;

    void SetListener(const Vec3& position, const Vec3& right);
    /// Without a listener (no camera) every sound plays at its volume, in the middle.
    void ClearListener() { _hasListener = false; }

    void Play(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume);
    /// Plays a clip heard at its volume in the middle wherever the listener is: the interface's clicks and
    /// chimes, which belong to no place in the world.
    void PlayAtListener(std::shared_ptr<const AudioClip> clip, float volume);
    /// Writes the next `frames` stereo frames (left, right interleaved) into out and advances every sound.
    void Mix(float* out, size_t frames);
    /// Advances every sound by `frames` without producing output (the silent sink).
    void Skip(size_t frames);

    /// The gains a sound at that position gets from the current listener: left and right.
    void Gains(const Vec3& position, float volume, float& left, float& right) const;
    size_t VoiceCount() const { return _voices.size(); }

private:
    struct Voice
    {
        std::shared_ptr<const AudioClip> clip;
        Vec3 position;
        float volume = 1.0f;
        size_t cursor = 0;
        bool atListener = false;
    };

    void Start(Voice voice);

    std::vector<Voice> _voices;
    Vec3 _listenerPosition;
    Vec3 _listenerRight{1.0f, 0.0f, 0.0f};
    bool _hasListener = false;
};

} // namespace hh
