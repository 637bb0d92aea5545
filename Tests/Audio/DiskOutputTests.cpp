#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Input/InputScript.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// The park's player walks; its footsteps go through the real mixer to SDL's disk audio driver, which writes
// the device's stream (32-bit float stereo at the clip rate) to a file, and the file is listened to.
namespace hh
{
namespace
{

constexpr float Frame = 1.0f / 60.0f;
/// Louder than this is sound; quieter is silence (the mix holds exact zeros where nothing plays).
constexpr float Audible = 0.01f;
constexpr float Silent = 1e-4f;

std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

/// The loudest sample of the stereo frames [from, to).
float Peak(const std::vector<float>& stereo, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t index = from * 2; index < std::min(to * 2, stereo.size()); ++index)
    {
        peak = std::max(peak, std::abs(stereo[index]));
    }
    return peak;
}

size_t FirstSound(const std::vector<float>& stereo)
{
    for (size_t index = 0; index < stereo.size(); ++index)
    {
        if (std::abs(stereo[index]) > Silent)
        {
            return index / 2;
        }
    }
    return stereo.size() / 2;
}

size_t Frames(double seconds)
{
    return static_cast<size_t>(seconds * AudioClip::SampleRate);
}

TEST(DiskAudio, TheMixHasSoundAtEveryFootstepAndSilenceBetween)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a page has no disk audio driver";
#endif
    const std::string file =
        (std::filesystem::temp_directory_path() / ("handhold-steps-" + std::to_string(::getpid()) + ".raw"))
            .string();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    const LoadResult loaded = runner.LoadLevel(std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Levels/Park.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    AudioSystem& audio = AudioSystem::Of(runner.GetScene());
    std::string error;
    if (!audio.OpenDevice(error))
    {
        GTEST_SKIP() << "SDL's disk audio driver is not there: " << error;
    }
    // The whole run is queued before playback starts, so that a slow machine cannot starve the device
    // and stretch the stream with silence.
    audio.SetPlaybackLead(60.0f);
    InputScript::Step walk;
    walk.time = 0.2;
    walk.actions.move = Vec2(0.0f, 0.6f);
    InputScript::Step stop;
    stop.time = 2.6;
    runner.SetInput(InputScript({walk, stop}));
    runner.Run(static_cast<int>(3.0f / Frame), Frame);
    const std::vector<PlayedSound> played(audio.Played().begin(), audio.Played().end());
    audio.Finish();
    const std::vector<float> stream = ReadFloats(file);
    std::filesystem::remove(file);

    ASSERT_GE(played.size(), 4u) << "a walk of more than two seconds takes several steps";
    for (const PlayedSound& sound : played)
    {
        EXPECT_EQ(sound.clip.rfind("footstep_", 0), 0u) << sound.clip;
    }
    // The device played silence while it waited for the run; the first step's start marks the stream's.
    ASSERT_LT(FirstSound(stream), stream.size() / 2) << "the file holds no sound at all";
    const size_t start = FirstSound(stream) - played.front().streamFrame;
    const size_t stepLength = Frames(0.16);
    for (size_t index = 0; index < played.size(); ++index)
    {
        const size_t at = start + played[index].streamFrame;
        EXPECT_GT(Peak(stream, at, at + Frames(0.03)), Audible)
            << "step " << index << " at " << played[index].time;
        const size_t quietFrom = at + stepLength + Frames(0.01);
        const size_t quietTo =
            index + 1 < played.size() ? start + played[index + 1].streamFrame : at + Frames(0.5);
        if (quietTo > quietFrom)
        {
            EXPECT_LT(Peak(stream, quietFrom, quietTo), Silent)
                << "between step " << index << " and the next";
        }
    }
}

} // namespace
} // namespace hh
