/*
 * Turns a WAV file into a mono float clip at the mixer's rate and shares each success through one
 * table for the whole process. LoadShared looks the normalised path up; on a miss, Load checks the
 * file's size, has SDL decode it, turns away empty or overlong sounds and passes the bytes to
 * ToMonoFloats. A failure comes back as a null clip with its reason in error.
 */
#include "Engine/Audio/AudioClip.h"

#include "Engine/Core/TextFile.h"

#include <SDL.h>
#include <cstring>
#include <filesystem>
#include <map>

namespace hh
{

namespace
{

/// Converts SDL's decoded buffer to mono floats at the clip rate; empty on failure (with error set).
std::vector<float> ToMonoFloats(const SDL_AudioSpec& wave, const Uint8* data, Uint32 length,
                                std::string& error)
{
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, wave.format, wave.channels, wave.freq, AUDIO_F32SYS, 1,
                          AudioClip::SampleRate) < 0)
    {
        error = std::string("its sample format cannot be converted: ") + SDL_GetError();
        return {};
    }
    // SDL converts in place and the data may grow on the way, so the buffer needs len_mult times
    // the input's length, not just room for the result.
    std::vector<Uint8> buffer(static_cast<size_t>(length) *
                              static_cast<size_t>(std::max(convert.len_mult, 1)));
    std::memcpy(buffer.data(), data, length);
    convert.buf = buffer.data();
    convert.len = static_cast<int>(length);
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) < 0)
    {
        error = std::string("its samples cannot be converted: ") + SDL_GetError();
        return {};
    }
    // SDL_ConvertAudio is what fills in len_cvt. A wave already in the target format skips that
    // call, and its byte count is still len.
    const int converted = convert.needed != 0 ? convert.len_cvt : convert.len;
    std::vector<float> samples(static_cast<size_t>(converted) / sizeof(float));
    std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
    return samples;
}

std::shared_ptr<const AudioClip> Load(const std::string& path, std::string& error)
{
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored) &&
        std::filesystem::file_size(path, ignored) > TextFile::Limit::Sound)
    {
        error = path + ": " + TextFile::TooLong(TextFile::Limit::Sound);
        return nullptr;
    }
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &wave, &data, &length) == nullptr)
    {
        error = path + ": not a sound file SDL can read (" + SDL_GetError() + ")";
        return nullptr;
    }
    // A header with no samples is no sound to play, and SDL hands back no buffer for it.
    if (length == 0 || data == nullptr)
    {
        SDL_FreeWAV(data);
        error = path + ": holds no samples, so there is no sound to play";
        return nullptr;
    }
    // Bytes divided by bytes per second: 16-bit stereo at 44100 Hz takes 2 * 2 * 44100 = 176400 a
    // second, so 1764000 bytes last exactly 10 s and still pass.
    const double seconds =
        static_cast<double>(length) / (SDL_AUDIO_BITSIZE(wave.format) / 8 * wave.channels * wave.freq);
    if (seconds > AudioClip::LongestSeconds)
    {
        SDL_FreeWAV(data);
        error = path + ": " + std::to_string(seconds) + " s is too long for a one-shot sound (at most " +
                std::to_string(static_cast<int>(AudioClip::LongestSeconds)) + " s)";
        return nullptr;
    }
    std::string problem;
    std::vector<float> samples = ToMonoFloats(wave, data, length, problem);
    // The samples are copied by now, so one call frees SDL's buffer for both outcomes below.
    SDL_FreeWAV(data);
    if (!problem.empty())
    {
        error = path + ": " + problem;
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::filesystem::path(path).filename().string(),
                                             std::move(samples));
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::LoadShared(const std::string& path, std::string& error)
{
    // Checking a level and building it both read its clips: decode each file once.
    static std::map<std::string, std::shared_ptr<const AudioClip>> loaded;
    // Spellings of one path share an entry: "a/../b.wav" and "b.wav" both become "b.wav".
    const std::string key = std::filesystem::path(path).lexically_normal().string();
    if (const auto found = loaded.find(key); found != loaded.end())
    {
        return found->second;
    }
    std::shared_ptr<const AudioClip> clip = Load(key, error);
    // Failures are not kept, so a later call reads the file again.
    if (clip)
    {
        loaded.emplace(key, clip);
    }
    return clip;
}

} // namespace hh
