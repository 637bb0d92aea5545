/*
 * Turns a checked plan into scene objects in three passes: the objects, then their components and
 * fields, then the inactive switches. The passes are linked by a vector parallel to plan.objects,
 * where a null entry stands for a template's object that could not be found. A parent or instance
 * root must come before the objects that name it, because its entry is looked up while the vector
 * is still being filled.
 */
#include "Engine/Level/PlanBuilder.h"

#include "Engine/Core/Log.h"
#include "Engine/Level/LevelPlan.h"
#include "Engine/Level/LoadSession.h"
#include "Engine/Registry/FieldValue.h"
#include "Engine/Registry/RegisteredType.h"
#include "Engine/Scene/Scene.h"

namespace hh
{

std::vector<GameObject*> PlanBuilder::Build(const ObjectPlan& plan)
{
    std::vector<GameObject*> built = CreateObjects(plan);
    FillComponents(plan, built);
    for (size_t index = 0; index < plan.objects.size(); ++index)
    {
        // Switching off waits until all fields are filled. Objects that a template brings along
        // are left in the state the template gave them.
        if (!plan.objects[index].active && !plan.objects[index].IsBuiltByTemplate() &&
            built[index] != nullptr)
        {
            built[index]->SetActive(false);
        }
    }
    return built;
}

std::vector<GameObject*> PlanBuilder::CreateObjects(const ObjectPlan& plan)
{
    std::vector<GameObject*> built(plan.objects.size(), nullptr);
    for (size_t index = 0; index < plan.objects.size(); ++index)
    {
        const PlannedObject& planned = plan.objects[index];
        if (planned.IsBuiltByTemplate())
        {
            // The instance's root has a lower index, so it is already built. With instanceRoot 4
            // and pathInInstance "Turret/Gun", the object is searched for under built[4] by that
            // path.
            GameObject* root = built[static_cast<size_t>(planned.instanceRoot)];
            SceneNode* node = root != nullptr ? root->Node().FindChild(planned.pathInInstance) : nullptr;
            built[index] = node != nullptr ? &node->Owner() : nullptr;
            continue;
        }
        GameObject* parent = planned.parent >= 0 ? built[static_cast<size_t>(planned.parent)] : nullptr;
        GameObject* object = nullptr;
        if (!planned.templateName.empty())
        {
            object = _scene.Instantiate(planned.templateName, Vec3(), Quat::Identity());
        }
        if (object == nullptr)
        {
            // Only a template that vanished between the check and the build gets here; the object still
            // exists so that the rest of the level is whole.
            if (!planned.templateName.empty())
            {
                Log::Error(plan.file, ": template \"", planned.templateName,
                           "\" is gone; built an empty object");
            }
            object = &_scene.CreateObject(planned.name, parent);
            object->SetTag(planned.tag);
            object->SetLayer(planned.layer);
        }
        else
        {
            object->SetName(planned.name);
            if (parent != nullptr)
            {
                object->Node().SetParent(&parent->Node(), false);
            }
        }
        // The pose is local, so it is set once the parent is known; an instance is created at the
        // origin and gets its place here.
        object->Node().SetLocalPosition(planned.position);
        object->Node().SetLocalRotation(Quat::Euler(planned.rotation));
        built[index] = object;
    }
    return built;
}

void PlanBuilder::FillComponents(const ObjectPlan& plan, const std::vector<GameObject*>& built)
{
    struct Made
    {
        const PlannedComponent* planned;
        RegisteredType::Instance instance;
    };
    // All components are created before the first field is decoded, so a field may refer to a
    // component that is listed later.
    std::vector<Made> made;
    for (size_t index = 0; index < plan.objects.size(); ++index)
    {
        const PlannedObject& planned = plan.objects[index];
        if (planned.IsBuiltByTemplate() || !planned.templateName.empty())
        {
            continue;
        }
        for (const PlannedComponent& component : planned.components)
        {
            made.push_back(Made{&component, component.type->Create(*built[index])});
        }
    }
    // The plan was checked, so decoding cannot fail here; errors would mean the scene changed in between.
    std::vector<LoadError> errors;
    LoadSession session(_registry, _scene.Layers(), plan, errors);
    session.SetBuilt(&built);
    for (const Made& entry : made)
    {
        const FieldValue value(entry.planned->json, entry.planned->jsonPath, session.Reader());
        for (const std::string& key : value.Keys())
        {
            // Keys without a field, such as "type", are passed over here; CheckFields has already
            // reported the unknown ones.
            if (const RegisteredType::Field* field = entry.planned->type->FindField(key))
            {
                field->decode(*value.Member(key), entry.instance.typed);
            }
        }
        if (!entry.planned->enabled)
        {
            entry.instance.component->SetEnabled(false);
        }
    }
    for (const LoadError& error : errors)
    {
        Log::Error(error.ToString());
    }
}

} // namespace hh
