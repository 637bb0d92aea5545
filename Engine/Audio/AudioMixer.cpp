/*
 * Holds the playing one-shots as voices, each with a cursor into its shared clip, and sums them
 * into interleaved stereo. Start admits a voice, Mix weighs it by the gains for the current
 * listener, and Skip moves the cursors and drops finished voices, so time passes alike with or
 * without output.
 */
#include "Engine/Audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace hh
{

void AudioMixer::SetListener(const Vec3& position, const Vec3& right)
{
    _listenerPosition = position;
    _listenerRight = right.Normalized();
    _hasListener = true;
}

void AudioMixer::Play(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume)
{
    Start({std::move(clip), position, volume, 0, false});
}

void AudioMixer::PlayAtListener(std::shared_ptr<const AudioClip> clip, float volume)
{
    Start({std::move(clip), {}, volume, 0, true});
}

void AudioMixer::Start(Voice voice)
{
    // The negated comparison also turns away a NaN volume. Refusing empty clips means that each
    // stored voice has samples left.
    if (!voice.clip || voice.clip->Samples().empty() || !(voice.volume > 0.0f))
    {
        return;
    }
    // Voices are appended and removal keeps their order, so the front one is the oldest.
    if (_voices.size() >= MaxVoices)
    {
        _voices.erase(_voices.begin());
    }
    voice.volume = std::min(voice.volume, 1.0f);
    _voices.push_back(std::move(voice));
}

void AudioMixer::Gains(const Vec3& position, float volume, float& left, float& right) const
{
    if (!_hasListener)
    {
        left = right = volume * std::sqrt(0.5f);
        return;
    }
    const Vec3 offset = position - _listenerPosition;
    const float distance = offset.Length();
    if (distance > AudibleDistance)
    {
        left = right = 0.0f;
        return;
    }
    const float gain = volume * (distance <= FullVolumeDistance ? 1.0f : FullVolumeDistance / distance);
    // Constant-power panning; a sound on the listener itself is in the middle.
    const float side =
        distance > 1e-4f ? std::clamp(Vec3::Dot(offset, _listenerRight) / distance, -1.0f, 1.0f) : 0.0f;
    // Maps side from [-1, 1] to an angle in [0, pi/2]. Hard left gives (1, 0), the middle about
    // (0.707, 0.707), and the squares always add up to gain squared.
    const float angle = (side + 1.0f) * 0.25f * 3.14159265f;
    left = gain * std::cos(angle);
    right = gain * std::sin(angle);
}

void AudioMixer::Mix(float* out, size_t frames)
{
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& voice : _voices)
    {
        float left = 0.0f;
        float right = 0.0f;
        if (voice.atListener)
        {
            left = right = voice.volume * std::sqrt(0.5f);
        }
        else
        {
            Gains(voice.position, voice.volume, left, right);
        }
        const std::vector<float>& samples = voice.clip->Samples();
        // The subtraction cannot wrap: Skip removes a voice once its cursor reaches the end.
        const size_t count = std::min(frames, samples.size() - voice.cursor);
        for (size_t frame = 0; frame < count; ++frame)
        {
            const float sample = samples[voice.cursor + frame];
            out[frame * 2] += sample * left;
            out[frame * 2 + 1] += sample * right;
        }
    }
    for (size_t index = 0; index < frames * 2; ++index)
    {
        out[index] = std::clamp(out[index], -1.0f, 1.0f);
    }
    // Moves the cursors only after all voices have been read from their old positions.
    Skip(frames);
}

void AudioMixer::Skip(size_t frames)
{
    for (Voice& voice : _voices)
    {
        voice.cursor = std::min(voice.cursor + frames, voice.clip->Samples().size());
    }
    std::erase_if(_voices, [](const Voice& voice) { return voice.cursor >= voice.clip->Samples().size(); });
}

} // namespace hh
