#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hh
{

/// A short sound, decoded once: mono samples in [-1, 1] at the mixer's rate.
class AudioClip
{
public:
    /// Samples a second, of every clip and of the mixer's output.
    static constexpr int SampleRate = 44100;
    /// A one-shot is a short sound; a file longer than this is not one.
    static constexpr float LongestSeconds = 10.0f;

    AudioClip(std::string name, std::vector<float> samples)
        : _name(std::move(name)), _samples(std::move(samples))
    {
    }

    /// Reads a WAV file (any rate, bit depth or channel count SDL reads), mixed down to mono at `SampleRate`.
    /// Loaded once per process and shared; on a problem answers nullptr and says why in error.
    static std::shared_ptr<const AudioClip> LoadShared(const std::string& path, std::string& error);

    /// The file's name without its folder, for logs and tests.
    const std::string& Name() const { return _name; }
    const std::vector<float>& Samples() const { return _samples; }
    float Seconds() const { return static_cast<float>(_samples.size()) / SampleRate; }

private:
    std::string _name;
    std::vector<float> _samples;
};

} // namespace hh
