/*
 * Drives the mixer from the scene's render step and feeds the result to an SDL queue. OnRender
 * places the listener, turns the frame's duration into a whole number of sample frames, then
 * either skips that many or mixes, scales and queues them. Play and PlayAtListener log a sound
 * before handing it to the mixer, so it is first heard in the next mix. The _playing flag tells
 * Queue whether the device is running or still gathering its lead.
 */
#include "Engine/Audio/AudioSystem.h"

#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioListener.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneNode.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace hh
{

namespace
{

constexpr int Channels = 2;
constexpr size_t BytesPerFrame = sizeof(float) * Channels;
/// How far past the lead the queue may run before new sound is dropped.
constexpr float QueueSlackSeconds = 0.25f;

} // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem()
{
    if (_device != 0)
    {
        SDL_CloseAudioDevice(_device);
    }
    if (_subsystemStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

AudioSystem& AudioSystem::Of(Scene& scene)
{
    if (AudioSystem* existing = scene.FindSystem<AudioSystem>())
    {
        return *existing;
    }
    return scene.AddSystem<AudioSystem>();
}

bool AudioSystem::OpenDevice(std::string& error)
{
    if (_device != 0)
    {
        return true;
    }
    // Remembered apart from the device, so that another try after a failed open does not start the
    // subsystem twice; the destructor quits it once.
    if (!_subsystemStarted)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            error = std::string("SDL's audio did not start (") + SDL_GetError() + ")";
            return false;
        }
        _subsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::SampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Channels;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // Passing 0 for the allowed changes makes SDL convert to the hardware's format itself, so the
    // mix can stay float stereo at the clip rate. The device opens paused.
    _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (_device == 0)
    {
        error = std::string("no sound device could be opened (") + SDL_GetError() + ")";
        return false;
    }
    _playing = false;
    return true;
}

void AudioSystem::Silence()
{
    if (_device == 0)
    {
        return;
    }
    SDL_PauseAudioDevice(_device, 1);
    SDL_ClearQueuedAudio(_device);
    // With the flag cleared, Queue gathers a full lead again before it resumes the device.
    _playing = false;
}

void AudioSystem::Finish()
{
    if (_device == 0)
    {
        return;
    }
    // A short sound may have queued less than the lead, leaving the device paused; without this
    // the queue would never drain.
    SDL_PauseAudioDevice(_device, 0);
    const double queuedSeconds =
        static_cast<double>(SDL_GetQueuedAudioSize(_device)) / BytesPerFrame / AudioClip::SampleRate;
    // The deadline ends the wait even if the device stops consuming: 0.5 s queued gives 1.5 s at
    // most.
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>((queuedSeconds + 1.0) * 1000.0);
    while (SDL_GetQueuedAudioSize(_device) > 0 && SDL_GetTicks64() < deadline)
    {
        SDL_Delay(5);
    }
    // The device still holds its last buffer once the queue is empty.
    SDL_Delay(100);
    SDL_CloseAudioDevice(_device);
    _device = 0;
    _playing = false;
}

void AudioSystem::SetMasterVolume(float volume)
{
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume)
{
    if (!clip)
    {
        return;
    }
    // Must come before the move below, which leaves clip empty.
    Log(*clip, position, volume);
    _mixer.Play(std::move(clip), position, volume);
}

void AudioSystem::PlayAtListener(std::shared_ptr<const AudioClip> clip, float volume)
{
    if (!clip)
    {
        return;
    }
    Log(*clip, _listenerPosition, volume);
    _mixer.PlayAtListener(std::move(clip), volume);
}

void AudioSystem::Log(const AudioClip& clip, const Vec3& position, float volume)
{
    if (_played.size() >= PlayedLogLength)
    {
        _played.pop_front();
    }
    _played.push_back({clip.Name(), position, volume, _scene != nullptr ? _scene->Clock().TimePrecise() : 0.0,
                       _streamFrames});
}

void AudioSystem::OnRender(Scene& scene)
{
    _scene = &scene;
    PlaceListener(scene);
    // The fraction of a sample frame is carried over so that the stream does not drift from the
    // clock: at 144 frames a second each lasts 306.25 samples, so 306 are produced and about every
    // fourth time 307. Unscaled time keeps the pitch and pace of sounds independent of the game's
    // time scale.
    _pendingFrames += static_cast<double>(scene.Clock().UnscaledDeltaTime()) * AudioClip::SampleRate;
    const auto frames = static_cast<size_t>(std::floor(_pendingFrames));
    _pendingFrames -= static_cast<double>(frames);
    if (frames == 0)
    {
        return;
    }
    if (_device == 0)
    {
        _mixer.Skip(frames);
    }
    else
    {
        _buffer.resize(frames * Channels);
        _mixer.Mix(_buffer.data(), frames);
        if (_masterVolume < 1.0f)
        {
            for (float& sample : _buffer)
            {
                sample *= _masterVolume;
            }
        }
        Queue(_buffer);
    }
    // Counts frames that were skipped or dropped too, so the stream position in the log does not
    // depend on a device.
    _streamFrames += frames;
}

void AudioSystem::PlaceListener(Scene& scene)
{
    const SceneNode* node = nullptr;
    if (!_listeners.empty())
    {
        node = &_listeners.front()->Node();
    }
    else if (const GameObject* camera = scene.MainCamera())
    {
        node = &camera->Node();
    }
    if (node == nullptr)
    {
        _mixer.ClearListener();
        return;
    }
    _listenerPosition = node->Position();
    _mixer.SetListener(_listenerPosition, node->Right());
}

void AudioSystem::Queue(const std::vector<float>& stereo)
{
    const double queuedSeconds =
        static_cast<double>(SDL_GetQueuedAudioSize(_device)) / BytesPerFrame / AudioClip::SampleRate;
    // With the default lead of 0.06 s, a running queue longer than 0.31 s drops this whole mix.
    if (_playing && queuedSeconds > _leadSeconds + QueueSlackSeconds)
    {
        return;
    }
    SDL_QueueAudio(_device, stereo.data(), static_cast<Uint32>(stereo.size() * sizeof(float)));
    // Counts the block just queued: at 735 sample frames each (1/60 s), the fourth reaches 0.067 s
    // and starts a 0.06 s lead.
    if (!_playing &&
        queuedSeconds + static_cast<double>(stereo.size() / Channels) / AudioClip::SampleRate >= _leadSeconds)
    {
        SDL_PauseAudioDevice(_device, 0);
        _playing = true;
    }
}

} // namespace hh
