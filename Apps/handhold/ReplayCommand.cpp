#include "Apps/handhold/ReplayCommand.h"

#include "Apps/Sim/Replay.h"
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseSim.h"
#include "Assets/Scripts/Network/NetworkManager.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Core/FixedFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Prefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <unistd.h>

namespace hh
{
namespace
{

/// Sets up a run as `handhold sim` does, from the same generator seed every time (the shared generator
/// outlives a run in one process), so that a recording and its check start from the same state.
bool Prepare(SimRunner& runner, const Replay& setup, InputScript* loaded, std::ostream& err)
{
    std::string scriptError;
    std::optional<InputScript> script = InputScript::Load(setup.input, scriptError);
    if (!script)
    {
        err << scriptError << '\n';
        return false;
    }
    Random::Shared().SetSeed(Random::DefaultSeed);
    // A replay holds no preferences: both runs start from the defaults, whatever the user's say.
    NetworkManager::prefsFolder.clear();
    Prefs::ForgetMemory();
    LocalAdNetwork::Attach(runner.GetScene(),
                           std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json");
    const LoadResult result = runner.LoadLevel(setup.level);
    if (!result.Ok())
    {
        err << result.ErrorText();
        return false;
    }
    if (setup.start && !runner.PlaceCharacter(setup.start->position, setup.start->facing))
    {
        err << setup.level << ": no character to put at the start\n";
        return false;
    }
    if (loaded != nullptr)
    {
        *loaded = *script;
    }
    runner.SetInput(std::move(*script));
    return true;
}

/// Whether two names lead to the same file (through links, `..` or another spelling).
bool IsSameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(first, second, error);
    return !error && same;
}

/// Writes the replay under a temporary name beside the file and renames it into place, so that a failed
/// write leaves an earlier replay of that name whole.
bool WriteReplayFile(const std::string& file, const std::string& text)
{
    const std::string temporary = file + ".tmp-" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
        {
            std::filesystem::remove(temporary);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

/// A second past the script's last step, for its last move to finish.
int FramesFor(const InputScript& script, float deltaTime)
{
    // With steps of 0.25 s, a last step at 2.1 s gives 3.1 / 0.25 = 12.4, rounded up to 13 frames;
    // an empty script counts as ending at 0 and gives 4.
    const double end = script.Steps().empty() ? 0.0 : script.Steps().back().time;
    return static_cast<int>(std::ceil((end + 1.0) / deltaTime));
}

} // namespace

int RunReplayRecordCommand(const ReplayArguments& arguments, std::ostream& out, std::ostream& err)
{
    for (const std::string* input : {&arguments.level, &arguments.input})
    {
        if (IsSameFile(arguments.file, *input))
        {
            err << arguments.file << ": is an input of the recording (" << *input
                << "); the replay goes to another file\n";
            return 1;
        }
    }
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    Replay setup;
    setup.level = arguments.level;
    setup.input = arguments.input;
    setup.deltaTime = arguments.deltaTime;
    if (arguments.placed)
    {
        setup.start =
            Replay::Start{Vec3(arguments.at[0], arguments.at[1], arguments.at[2]), arguments.facing};
    }
    InputScript script;
    if (!Prepare(runner, setup, &script, err))
    {
        return 1;
    }
    const int frames = arguments.frames > 0 ? arguments.frames : FramesFor(script, arguments.deltaTime);
    const Replay replay = Replay::Record(runner, std::move(setup), frames);
    if (!WriteReplayFile(arguments.file, replay.ToJson()))
    {
        err << arguments.file << ": cannot write the replay file\n";
        return 1;
    }
    out << arguments.file << ": recorded " << frames << " frames of " << FormatFixed(arguments.deltaTime, 6)
        << " s\n";
    return 0;
}

int RunReplayVerifyCommand(const ReplayArguments& arguments, std::ostream& out, std::ostream& err)
{
    if (CourseRunRecord::IsCourseRun(arguments.file))
    {
        return CourseSim::Verify(arguments.file, out, err);
    }
    std::string error;
    const std::optional<Replay> replay = Replay::Read(arguments.file, error);
    if (!replay)
    {
        err << error << '\n';
        return 1;
    }
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    if (!Prepare(runner, *replay, nullptr, err))
    {
        return 1;
    }
    const std::optional<Replay::Difference> difference = replay->Verify(runner);
    if (!difference)
    {
        out << arguments.file << ": matches, " << replay->frames.size() << " frames\n";
        return 0;
    }
    out << arguments.file << ": frame " << difference->frame << " (" << FormatFixed(difference->time, 6)
        << " s) differs first in " << difference->part << "\n  recorded: " << difference->recorded
        << "\n  now:      " << difference->now << '\n';
    return 1;
}

} // namespace hh
