#pragma once

#include "Engine/Audio/AudioMixer.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Scene/SceneSystem.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace hh
{

class AudioClip;
class AudioListener;
class Scene;

/// A one-shot that was started, for logs and tests.
struct PlayedSound
{
    std::string clip;
    Vec3 position;
    float volume = 0.0f;
    /// Game clock seconds when it was started.
    double time = 0.0;
    /// Where it starts in the output stream, in sample frames since the first mixed frame.
    std::uint64_t streamFrame = 0;
};

/// The scene's sound (a `SceneSystem`): one-shot clips at world positions, mixed once per frame (after the
/// camera has moved, in the render step) into as many sample frames as the frame lasted. Without a device
/// it is a silent sink that still keeps time, so that headless runs play the same sounds at the same
/// moments. With a device (SDL's audio) the mix is queued to it; playback starts once `PlaybackLead`
/// seconds are queued, which smooths uneven frames, and a queue that runs further ahead than that (a
/// scripted run faster than real time) drops what it cannot play in time.
class AudioSystem : public SceneSystem
{
public:
    AudioSystem();
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The scene's audio, added as a silent sink on first use.
    static AudioSystem& Of(Scene& scene);

    /// Opens the default output device through SDL; on failure stays silent and answers why.
    bool OpenDevice(std::string& error);
    bool HasDevice() const { return _device != 0; }
    /// Seconds queued before playback starts (at least one frame's worth).
    void SetPlaybackLead(float seconds) { _leadSeconds = seconds; }
    /// Silences the device at once and drops what is queued (the game is put away); playback starts again,
    /// as at first, once later frames have queued the lead. Without a device nothing changes.
    void Silence();
    /// Plays out what is queued and closes the device; waits at most the queue's length plus a second.
    void Finish();

    void Play(std::shared_ptr<const AudioClip> clip, const Vec3& position, float volume);
    /// Plays a clip at its volume, unpanned, wherever the listener is (the interface's sounds); logged at
    /// the listener's last position.
    void PlayAtListener(std::shared_ptr<const AudioClip> clip, float volume);

    /// Scales everything heard (the player's volume setting), 0 to 1; the played log keeps each sound's own
    /// volume.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }

    void AddListener(const AudioListener& listener) { _listeners.push_back(&listener); }
    void RemoveListener(const AudioListener& listener) { std::erase(_listeners, &listener); }

    /// The last sounds started, oldest first (at most `PlayedLogLength`).
    const std::deque<PlayedSound>& Played() const { return _played; }
    static constexpr size_t PlayedLogLength = 256;
    /// Sample frames produced so far.
    std::uint64_t StreamFrames() const { return _streamFrames; }

    void OnRender(Scene& scene) override;

private:
    void PlaceListener(Scene& scene);
    void Log(const AudioClip& clip, const Vec3& position, float volume);
    void Queue(const std::vector<float>& stereo);

    AudioMixer _mixer;
    std::vector<const AudioListener*> _listeners;
    Vec3 _listenerPosition;
    std::deque<PlayedSound> _played;
    std::vector<float> _buffer;
    std::uint32_t _device = 0;
    double _pendingFrames = 0.0;
    std::uint64_t _streamFrames = 0;
    float _leadSeconds = 0.06f;
    float _masterVolume = 1.0f;
    bool _playing = false;
    bool _subsystemStarted = false;
    const Scene* _scene = nullptr;
};

} // namespace hh
