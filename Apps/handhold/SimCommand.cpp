#include "Apps/handhold/SimCommand.h"

#include "Apps/Sim/FixedFormat.h"
#include "Apps/Sim/SimRunner.h"
#include "Apps/handhold/Components.h"
#include "Engine/Ads/LocalAdNetwork.h"
#include "Engine/Level/ComponentRegistry.h"

#include <fstream>
#include <ostream>

namespace hh
{

int RunSimCommand(const SimArguments& arguments, std::ostream& out, std::ostream& err)
{
    std::string scriptError;
    std::optional<InputScript> script = InputScript::Load(arguments.input, scriptError);
    if (!script)
    {
        err << scriptError << '\n';
        return 1;
    }
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    SimRunner runner(registry);
    // Before the level: its ad manager looks for the client when it is created.
    LocalAdNetwork::Attach(runner.GetScene(),
                           std::string(HANDHOLD_SOURCE_DIR) + "/Assets/Ads/AdNetwork.json");
    const LoadResult loaded = runner.LoadLevel(arguments.level);
    if (!loaded.Ok())
    {
        err << loaded.ErrorText();
        return 1;
    }
    runner.SetInput(std::move(*script));

    std::ofstream traceFile;
    if (!arguments.trace.empty())
    {
        traceFile.open(arguments.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile)
        {
            err << arguments.trace << ": cannot write the trace file\n";
            return 1;
        }
    }
    runner.Run(arguments.frames, arguments.deltaTime, traceFile.is_open() ? &traceFile : nullptr);
    if (traceFile.is_open())
    {
        traceFile.flush();
        if (!traceFile)
        {
            err << arguments.trace << ": writing the trace failed\n";
            return 1;
        }
    }
    out << "level: " << arguments.level << "\ninput: " << arguments.input
        << "\nframe time: " << FormatFixed(arguments.deltaTime, 6) << " s\n"
        << runner.Summary().ToText();
    return 0;
}

} // namespace hh
