#pragma once

// Internal to the level loader: builds the objects and components of a checked plan into a scene.

#include <vector>

namespace hh
{

class ComponentRegistry;
class GameObject;
class Scene;
struct ObjectPlan;

class PlanBuilder
{
public:
    PlanBuilder(Scene& scene, const ComponentRegistry& registry) : _scene(scene), _registry(registry) {}

    /// Builds every object of the plan (template instances through the scene), then fills the components'
    /// fields, so that references find all their targets. Answers the object built for each plan entry.
    /// The caller holds a construction scope, so no component wakes up before all of this is done.
    std::vector<GameObject*> Build(const ObjectPlan& plan);

private:
    std::vector<GameObject*> CreateObjects(const ObjectPlan& plan);
    void FillComponents(const ObjectPlan& plan, const std::vector<GameObject*>& built);

    Scene& _scene;
    const ComponentRegistry& _registry;
};

} // namespace hh
