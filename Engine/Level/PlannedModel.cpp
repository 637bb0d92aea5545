/*
 * Turns the glTF file a level object names into planned child objects, one per part. Read makes
 * the checks that need no file first, then loads the model and hands it to PlanParts, which writes
 * the components as JSON and fills the children list. Planned components hold pointers into that
 * JSON, so the plan takes shared ownership of it. Every failing return comes before the plan or
 * the children are touched.
 */
#include "Engine/Level/PlannedModel.h"

#include "Engine/Level/GltfModel.h"
#include "Engine/Level/LoadSession.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/FieldValue.h"
#include "Engine/Scene/LayerNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

namespace hh
{
namespace
{

using Json = nlohmann::json;

/// The layer every ledge of a model goes on: the one the ledge search looks at.
constexpr const char* LedgeLayer = "Climbable";

// Judges by the last extension alone, in lower case: "Rock.GLB" passes, while "rock.glb.bak" and a
// name without an extension do not.
bool HasModelExtension(const std::string& file)
{
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".gltf" || extension == ".glb";
}

/// An object name from a node name: no "/" or ":" (they separate paths), and unique among the model's parts.
std::string ObjectName(const std::string& nodeName, std::set<std::string>& taken)
{
    std::string name = nodeName;
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), ':', '_');
    std::string unique = name;
    // Uniqueness is tested after the replacement, so "a/b" and "a:b" become "a_b" and "a_b 2".
    // Three parts named "Rock" become "Rock", "Rock 2" and "Rock 3".
    for (int copy = 2; !taken.insert(unique).second; ++copy)
    {
        unique = name + " " + std::to_string(copy);
    }
    return unique;
}

Json MeshColliderJson(const GltfModel::Part& part)
{
    Json vertices = Json::array();
    for (const Vec3& v : part.vertices)
    {
        vertices.push_back({v.x, v.y, v.z});
    }
    return {{"type", "MeshCollider"},
            {"mesh", {{"vertices", std::move(vertices)}, {"indices", part.indices}}}};
}

Json SurfaceColorJson(const Rgba& color)
{
    return {{"type", "SurfaceColor"}, {"color", {color.r, color.g, color.b, color.a}}};
}

} // namespace

bool PlannedModel::Read(const FieldValue& value, int ownerIndex, ObjectPlan& plan, LoadSession& session,
                        std::vector<PlannedObject>& children)
{
    std::string name;
    if (!value.ReadString(name))
    {
        return false;
    }
    if (!HasModelExtension(name))
    {
        return value.Fail("a model is a glTF 2.0 file, .gltf or .glb; got \"" + name + "\"");
    }
    // PlanParts uses this type and the ledge layer's index without checking them again, so both
    // checks must come before it.
    if (session.Registry().FindComponentType("MeshCollider") == nullptr)
    {
        return value.Fail("a model needs the MeshCollider component, which no layer has registered");
    }
    if (!session.Layers().IndexOf(LedgeLayer))
    {
        return value.Fail(std::string("a model's ledges go on the layer \"") + LedgeLayer +
                          "\", which this game does not have");
    }
    // The name is taken relative to the level file's folder: "../models/rock.glb" in
    // "levels/a.json" gives "models/rock.glb". An absolute name replaces the folder.
    const std::string file =
        (std::filesystem::path(value.File()).parent_path() / name).lexically_normal().string();
    LoadError error;
    const std::optional<GltfModel> model = GltfModel::Load(file, error);
    if (!model)
    {
        session.AddError(std::move(error));
        return false;
    }
    return PlanParts(*model, value, ownerIndex, plan, session, children);
}

bool PlannedModel::PlanParts(const GltfModel& model, const FieldValue& value, int ownerIndex,
                             ObjectPlan& plan, LoadSession& session, std::vector<PlannedObject>& children)
{
    const PlannedObject& owner = plan.objects[static_cast<size_t>(ownerIndex)];
    const RegisteredType* meshType = session.Registry().FindComponentType("MeshCollider");
    // Colours are for drawing: a program without the render layer builds the model without them.
    const RegisteredType* colorType = session.Registry().FindComponentType("SurfaceColor");
    auto document = std::make_shared<Json>(Json::array());
    // The array is filled completely before any component points into it, because a later
    // push_back could move its elements and leave those pointers dangling.
    for (const GltfModel::Part& part : model.Parts())
    {
        document->push_back(MeshColliderJson(part));
        // A part without a colour still gets a null entry, which keeps two entries per part: part
        // 3 has its collider at 6 and its colour at 7.
        document->push_back(part.color ? SurfaceColorJson(*part.color) : Json());
    }
    std::set<std::string> taken;
    for (size_t index = 0; index < model.Parts().size(); ++index)
    {
        const GltfModel::Part& part = model.Parts()[index];
        PlannedObject child;
        child.name = ObjectName(part.name, taken);
        child.path = owner.path + "/" + child.name;
        child.parent = ownerIndex;
        child.tag = owner.tag;
        child.layer = part.isLedge ? *session.Layers().IndexOf(LedgeLayer) : owner.layer;
        child.active = true;
        child.jsonPath = value.Path();
        const Json& components = *document;
        child.components.push_back({meshType, &components[2 * index], value.Path(), true});
        if (part.color && colorType != nullptr)
        {
            child.components.push_back({colorType, &components[2 * index + 1], value.Path(), true});
        }
        children.push_back(std::move(child));
    }
    // Moving the shared pointer leaves the JSON where it is, so the components' pointers stay
    // valid as long as the plan holds it.
    plan.generated.push_back(std::move(document));
    return true;
}

} // namespace hh
