#pragma once

// Internal to the level loader: reads the objects of a level or template document into a plan, checking
// everything that building could trip over, and reporting each problem once.

#include "Engine/Level/LevelPlan.h"
#include "Engine/Level/LoadResult.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hh
{

class ComponentRegistry;
class LayerNames;
class FieldValue;
class LoadSession;
class RegisteredType;

class PlanReader
{
public:
    /// What the reader knows about a template name: its plan when it was loaded from a file, or only that
    /// the scene has it (built by code).
    struct TemplateInfo
    {
        std::shared_ptr<const TemplatePlan> plan;
        bool known = false;
    };
    using TemplateLookup = std::function<TemplateInfo(std::string_view name)>;

    PlanReader(const ComponentRegistry& registry, const LayerNames& layers, TemplateLookup templates,
               std::vector<LoadError>& errors);

    /// Reads `objects` (the document's "/objects" list) into the plan, then checks every component's fields
    /// against the whole plan (so references may point at objects listed later).
    void Read(const nlohmann::json& objects, ObjectPlan& plan);

private:
    void ReadObject(const nlohmann::json& object, const std::string& jsonPath, ObjectPlan& plan,
                    LoadSession& session);
    bool ReadHeader(const nlohmann::json& object, const std::string& jsonPath, PlannedObject& planned,
                    ObjectPlan& plan, LoadSession& session);
    void ReadComponents(const nlohmann::json& object, const std::string& jsonPath, PlannedObject& planned,
                        LoadSession& session);
    const RegisteredType* ReadComponentType(const FieldValue& component) const;
    bool ReadInstance(const std::string& templateName, const std::string& jsonPath, PlannedObject& planned,
                      std::vector<PlannedObject>& brought, ObjectPlan& plan, LoadSession& session);
    bool AddToPlan(PlannedObject planned, ObjectPlan& plan, LoadSession& session);
    void CheckFields(const PlannedComponent& component, LoadSession& session);

    const ComponentRegistry* _registry;
    const LayerNames* _layers;
    TemplateLookup _templates;
    std::vector<LoadError>* _errors;
};

} // namespace hh
