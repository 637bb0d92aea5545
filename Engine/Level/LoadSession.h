#pragma once

// Internal to the level loader: the state every field decoder of one file shares.

#include "Engine/Level/JsonFieldReader.h"
#include "Engine/Level/LoadResult.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

class ComponentRegistry;
class GameObject;
class LayerNames;
struct ObjectPlan;

class LoadSession
{
public:
    LoadSession(const ComponentRegistry& registry, const LayerNames& layers, const ObjectPlan& plan,
                std::vector<LoadError>& errors);
    // The reader points back at the session.
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    /// Reads this file's values for its field decoders.
    const FieldReader& Reader() const { return _reader; }

    const ComponentRegistry& Registry() const { return *_registry; }
    const LayerNames& Layers() const { return *_layers; }
    const ObjectPlan& Plan() const { return *_plan; }

    /// Building: references resolve to `Built()`; checking (the default): they are only checked.
    bool IsBuilding() const { return _built != nullptr; }
    void SetBuilt(const std::vector<GameObject*>* built) { _built = built; }
    /// The object built for a plan index, or nullptr while checking.
    GameObject* Built(int index) const;

    /// Tells whether a template name is known (to the scene or to this load).
    void SetTemplateTest(std::function<bool(std::string_view)> test) { _isTemplate = std::move(test); }
    bool IsTemplate(std::string_view name) const { return _isTemplate && _isTemplate(name); }

    void AddError(const std::string& path, std::string message);
    /// An error in another file this one names (a model).
    void AddError(LoadError error);

private:
    const ComponentRegistry* _registry;
    const LayerNames* _layers;
    const ObjectPlan* _plan;
    std::vector<LoadError>* _errors;
    const std::vector<GameObject*>* _built = nullptr;
    std::function<bool(std::string_view)> _isTemplate;
    JsonFieldReader _reader{*this};
};

} // namespace hh
