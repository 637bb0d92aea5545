#include "Engine/Animation/AnimationComponents.h"

#include "Engine/Animation/AnimationAssetLoader.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Registry/ComponentRegistry.h"

#include <filesystem>
#include <string>

namespace hh
{
namespace
{

/// The controller's asset: a file name, found from the folder of the level or template that names it. The
/// asset is loaded (once per process) while the file is checked, so its problems stop the load.
bool ReadAnimationAsset(const FieldValue& value, AnimationController& controller)
{
    std::string name;
    if (!value.ReadString(name))
    {
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(value.File()).parent_path() / name;
    const AnimationAssetLoadResult loaded =
        AnimationAssetLoader::LoadShared(path.lexically_normal().string());
    if (!loaded.IsOk())
    {
        // Every problem of the asset, each at the field that names it, so check-level shows them all.
        const std::string prefix =
            "cannot use the animation asset " + path.lexically_normal().string() + ": ";
        if (loaded.errors.empty())
        {
            return value.Fail(prefix + "it could not be read");
        }
        for (const AnimationAssetError& error : loaded.errors)
        {
            value.Fail(prefix + error.ToString());
        }
        return false;
    }
    if (value.IsBuilding())
    {
        controller.SetAsset(loaded.asset);
    }
    return true;
}

} // namespace

void RegisterAnimationComponents(ComponentRegistry& registry)
{
    registry.Register<AnimationController>("AnimationController")
        .CustomField("asset", &ReadAnimationAsset)
        .Field("speed", &AnimationController::SetSpeed, FieldRange::Between(0, 100))
        .Field("applyRootMotion", &AnimationController::SetApplyRootMotion);
}

} // namespace hh
