#include "Apps/handhold/CheckLevelCommand.h"

#include "Apps/handhold/Components.h"
#include "Apps/handhold/FlushLedgeCheck.h"
#include "Engine/Core/Log.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <ostream>

namespace hh
{
namespace
{

/// What a level that loads may still get wrong for the player: builds it and looks at its geometry. A
/// template file builds nothing and gets no warnings.
void PrintLevelWarnings(const std::string& file, const ComponentRegistry& registry, std::ostream& out)
{
    // What the level's components say as they start up is not the check's to report.
    const LogCapture quiet;
    Scene scene;
    if (!LevelLoader(scene, registry).LoadLevel(file).Ok())
    {
        return;
    }
    for (const FlushLedgeCheck::Seam& seam : FlushLedgeCheck::Find(scene))
    {
        out << file << ": " << FlushLedgeCheck::Describe(seam) << "\n";
    }
}

} // namespace

int RunCheckLevelCommand(const std::string& file, std::ostream& out)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    Scene scene;
    const LoadResult result = LevelLoader(scene, registry).Check(file);
    if (result.Ok())
    {
        PrintLevelWarnings(file, registry, out);
        out << "ok\n";
        return 0;
    }
    out << result.ErrorText();
    return 1;
}

} // namespace hh
