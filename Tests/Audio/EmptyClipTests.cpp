/*
 * Writes a level whose landing sound is a WAV file with a valid header and no samples, then runs
 * the level check on it. The command must return 1 and name the file in its output. The folder
 * carries the process id, so test processes running side by side do not share files.
 */
#include "Apps/handhold/CheckLevelCommand.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace hh;

namespace
{

void WriteLittleEndian(std::ofstream& out, uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
    {
        out.put(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
}

/// A well-formed 16-bit mono WAV header whose data chunk holds nothing.
void WriteWavWithoutSamples(const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk and 8 for the
    // empty data chunk's header, 36 in all.
    WriteLittleEndian(out, 36, 4);
    out << "WAVEfmt ";
    WriteLittleEndian(out, 16, 4);
    WriteLittleEndian(out, 1, 2);
    WriteLittleEndian(out, 1, 2);
    WriteLittleEndian(out, 44100, 4);
    WriteLittleEndian(out, 88200, 4);
    WriteLittleEndian(out, 2, 2);
    WriteLittleEndian(out, 16, 2);
    out << "data";
    WriteLittleEndian(out, 0, 4);
}

TEST(AudioClip, AWavWithAHeaderAndNoSamplesIsAnErrorNamingTheFile)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hh_empty_clip_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    WriteWavWithoutSamples(folder / "silence.wav");
    // The unnamed stream closes at the end of the statement, so the level is on disk before the
    // command reads it.
    std::ofstream(folder / "level.json")
        << R"({"objects": [{"name": "Player", "components": [)"
        << R"({"type": "AudioEventsListener", "LandingAudioClip": "silence.wav"}]}]})";

    std::ostringstream out;
    EXPECT_EQ(hh::RunCheckLevelCommand((folder / "level.json").string(), out), 1);

    EXPECT_NE(out.str().find("silence.wav: holds no samples"), std::string::npos) << out.str();
    std::filesystem::remove_all(folder);
}

} // namespace
