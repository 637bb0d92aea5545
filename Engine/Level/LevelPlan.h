#pragma once

// Internal to the level loader: what a level or template file describes, checked and ready to build.

#include "Engine/Core/Vec3.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hh
{

class RegisteredType;
struct TemplatePlan;

struct PlannedComponent
{
    const RegisteredType* type = nullptr;
    /// The component's JSON object, inside the document its plan keeps alive.
    const nlohmann::json* json = nullptr;
    std::string jsonPath;
    /// The component's own switch ("enabled": false), unless its type has a field of that name.
    bool enabled = true;
};

struct PlannedObject
{
    std::string name;
    /// Names from the file's root object down to this one, joined by slashes.
    std::string path;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    /// Index of the parent in the plan, or -1 for a root.
    int parent = -1;
    Vec3 position;
    /// Euler angles in degrees.
    Vec3 rotation;
    std::vector<PlannedComponent> components;
    /// For an instance of a template: the template's name.
    std::string templateName;
    /// The object comes from a template built by code: nothing below its root is known.
    bool opaque = false;
    /// For an object that a template instance brings along: the index of the instance's root object, and
    /// this object's path below it. Such objects are built by the template, not by the plan.
    int instanceRoot = -1;
    std::string pathInInstance;
    std::string jsonPath;
    /// One of its components could not be read (already reported): references to its components are not
    /// reported again.
    bool hasUnreadComponent = false;

    bool IsBuiltByTemplate() const { return instanceRoot >= 0; }
};

struct ObjectPlan
{
    std::string file;
    /// "level" or "template", for messages.
    std::string kind;
    std::shared_ptr<const nlohmann::json> document;
    std::vector<PlannedObject> objects;
    std::unordered_map<std::string, int> byPath;
    /// Paths of objects that could not be read (already reported): references to them are not reported again.
    std::unordered_set<std::string> failedPaths;
    /// Templates whose objects this plan refers to (their documents must stay alive with it).
    std::vector<std::shared_ptr<const TemplatePlan>> instanced;
    /// Component values the loader made itself (the parts of glTF models), kept alive with the plan.
    std::vector<std::shared_ptr<const nlohmann::json>> generated;

    /// The object at a path, or nullptr.
    const PlannedObject* Find(std::string_view path) const;
    int IndexOf(std::string_view path) const;
    bool IsFailed(std::string_view path) const { return failedPaths.contains(std::string(path)); }
};

struct TemplatePlan
{
    std::string name;
    ObjectPlan body;
};

} // namespace hh
