#include "Apps/handhold/CheckLevelCommand.h"

#include "Apps/handhold/Components.h"
#include "Engine/Level/ComponentRegistry.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Scene/Scene.h"

#include <ostream>

namespace hh
{

int RunCheckLevelCommand(const std::string& file, std::ostream& out)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    Scene scene;
    const LoadResult result = LevelLoader(scene, registry).Check(file);
    if (result.Ok())
    {
        out << "ok\n";
        return 0;
    }
    out << result.ErrorText();
    return 1;
}

} // namespace hh
