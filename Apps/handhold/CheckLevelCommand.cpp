#include "Apps/handhold/CheckLevelCommand.h"

#include "Apps/handhold/Components.h"
#include "Apps/handhold/CourseCheck.h"
#include "Apps/handhold/FlushLedgeCheck.h"
#include "Apps/handhold/LadderClimbOffCheck.h"
#include "Apps/handhold/ReachCheck.h"
#include "Engine/Core/Log.h"
#include "Engine/Level/LevelLoader.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Scene/Scene.h"

#include <ostream>

namespace hh
{
namespace
{

/// The reach check's warnings; answers false when the picture could not be written.
bool PrintReach(const std::string& file, Scene& scene, std::ostream& out, const std::string& picture)
{
    const ReachCheck::Result reach = ReachCheck::Run(scene);
    for (const std::string& warning : reach.warnings)
    {
        out << file << ": " << warning << "\n";
    }
    if (picture.empty())
    {
        return true;
    }
    const std::string failure = Screenshot::SavePng(reach.picture, picture);
    if (!failure.empty())
    {
        out << failure << "\n";
        return false;
    }
    return true;
}

/// What a level that loads may still get wrong for the player: builds it and looks at its geometry
/// (warnings) and its courses (errors). A template file builds nothing and gets neither. Answers whether
/// there was an error.
bool PrintBuiltLevelFindings(const std::string& file, const ComponentRegistry& registry, std::ostream& out,
                             const ReachOptions& reach)
{
    // What the level's components say as they start up is not the check's to report.
    const LogCapture quiet;
    Scene scene;
    if (!LevelLoader(scene, registry).LoadLevel(file).Ok())
    {
        return false;
    }
    for (const FlushLedgeCheck::Seam& seam : FlushLedgeCheck::Find(scene))
    {
        out << file << ": " << FlushLedgeCheck::Describe(seam) << "\n";
    }
    for (const std::string& warning : LadderClimbOffCheck::Find(scene))
    {
        out << file << ": " << warning << "\n";
    }
    const std::vector<std::string> courseProblems = CourseCheck::Find(scene, file);
    for (const std::string& problem : courseProblems)
    {
        out << file << ": " << problem << "\n";
    }
    return !courseProblems.empty() || (reach.run && !PrintReach(file, scene, out, reach.picture));
}

} // namespace

int RunCheckLevelCommand(const std::string& file, std::ostream& out, const ReachOptions& reach)
{
    ComponentRegistry registry;
    RegisterAllComponents(registry);
    Scene scene;
    const LoadResult result = LevelLoader(scene, registry).Check(file);
    if (result.Ok())
    {
        if (PrintBuiltLevelFindings(file, registry, out, reach))
        {
            return 1;
        }
        out << "ok\n";
        return 0;
    }
    out << result.ErrorText();
    return 1;
}

} // namespace hh
