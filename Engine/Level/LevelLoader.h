#pragma once

#include "Engine/Level/LoadResult.h"

#include <string>
#include <string_view>

namespace hh
{

class ComponentRegistry;
class Scene;

/// Loads level and template files (JSON) into a scene through a component registry.
///
/// A level is `{"templates": [files…], "objects": [objects…]}`; a template file is
/// `{"template": "Name", "templates": [files…], "objects": [root, children…]}`, its first object being its
/// only root. An object is `{"name", "tag", "layer" (a layer name), "active", "parent" (the path of an
/// object listed before it), "position" [x, y, z] (metres, local to the parent), "rotation" [x, y, z]
/// (Euler degrees, local), "components": [{"type": "BoxCollider", "enabled": true, field: value…}]}`, or an
/// instance of a template: `{"template": "Player", "name", "parent", "position", "rotation", "active"}`.
/// Template files are found relative to the file that lists them.
///
/// Every problem is reported with the file, the JSON path and a sentence. When there is any, nothing is
/// built and no template is registered: a level is loaded whole or not at all. The objects are built
/// inside one construction scope, so every component's Awake runs after the whole level exists.
class LevelLoader
{
public:
    /// The registry must outlive the scene: the templates registered with it build through the registry.
    LevelLoader(Scene& scene, const ComponentRegistry& registry) : _scene(scene), _registry(registry) {}

    /// Loads a level file: the template files it lists (registered with the scene), then its objects.
    LoadResult LoadLevel(const std::string& file);
    /// The same from text; `file` names it in messages and is where listed template files are found from.
    LoadResult LoadLevelText(std::string_view text, const std::string& file);
    /// Loads a template file and registers its template (and those it lists) with the scene.
    LoadResult LoadTemplate(const std::string& file);
    /// Runs every check of loading a level or template file (told apart by its "template" key) and builds
    /// nothing.
    LoadResult Check(const std::string& file);
    LoadResult CheckText(std::string_view text, const std::string& file);

private:
    enum class Goal
    {
        Level,
        Template,
        Check
    };

    LoadResult Run(Goal goal, const std::string& file, const std::string* text);

    Scene& _scene;
    const ComponentRegistry& _registry;
};

} // namespace hh
