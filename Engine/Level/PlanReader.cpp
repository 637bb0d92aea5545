/*
 * Turns a document's object list into a flat plan in file order, then checks component fields
 * against the finished plan. An entry goes through its header, then its template or its own
 * components, then into the plan; model parts and objects from a template are appended after it.
 * Entries refer to each other by index, so none may be removed or reordered. Problems go to the
 * shared error list, and the bool answers just tell the caller whether to go on.
 */
#include "Engine/Level/PlanReader.h"

#include "Engine/Level/JsonDocument.h"
#include "Engine/Level/LoadSession.h"
#include "Engine/Level/NameSuggestion.h"
#include "Engine/Level/PlannedModel.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/FieldCodec.h"
#include "Engine/Registry/FieldRange.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/LayerNames.h"

#include <algorithm>
#include <array>

namespace hh
{
namespace
{

using Json = nlohmann::json;

constexpr std::array<std::string_view, 10> ObjectKeys = {
    "name", "tag", "layer", "active", "parent", "position", "rotation", "components", "template", "model"};

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Unnamed layers are left out: for a one-letter word the empty name would be a single edit away,
// within the one allowed, and would be suggested.
std::vector<std::string> LayerNameList(const LayerNames& layers)
{
    std::vector<std::string> names;
    for (int layer = 0; layer < LayerNames::Count; ++layer)
    {
        if (!layers.NameOf(layer).empty())
        {
            names.push_back(layers.NameOf(layer));
        }
    }
    return names;
}

std::vector<std::string> FieldNames(const RegisteredType& type)
{
    std::vector<std::string> names;
    for (const RegisteredType::Field& field : type.Fields())
    {
        names.push_back(field.name);
    }
    return names;
}

void ReportUnknownObjectKeys(const FieldValue& value)
{
    for (const std::string& key : value.Keys())
    {
        if (std::find(ObjectKeys.begin(), ObjectKeys.end(), key) == ObjectKeys.end())
        {
            value.Member(key)->Fail("an object has no field " + Quoted(key) +
                                    DidYouMean(key, {ObjectKeys.begin(), ObjectKeys.end()}));
        }
    }
}

bool ReadName(const FieldValue& value, PlannedObject& planned)
{
    const std::optional<FieldValue> name = value.Member("name");
    if (!name)
    {
        return value.Fail("an object needs a \"name\"");
    }
    if (!name->ReadString(planned.name))
    {
        return false;
    }
    if (planned.name.empty() || planned.name.find_first_of("/:") != std::string::npos)
    {
        return name->Fail("an object's name must not be empty nor contain \"/\" or \":\"");
    }
    // This is the path of a root; ReadParent puts the parent's path in front. It stays empty when
    // the name is refused, which ReadObject tests.
    planned.path = planned.name;
    return true;
}

/// The parent, which must be listed before the object; the object's path then starts with the parent's.
bool ReadParent(const FieldValue& value, const ObjectPlan& plan, PlannedObject& planned)
{
    const std::optional<FieldValue> parent = value.Member("parent");
    if (!parent)
    {
        return true;
    }
    std::string parentPath;
    if (!parent->ReadString(parentPath))
    {
        return false;
    }
    // The plan holds just the entries read so far, which keeps this parent's index below its
    // child's and rules out cycles.
    planned.parent = plan.IndexOf(parentPath);
    if (planned.parent < 0)
    {
        // A child of an object that failed is not reported again.
        return plan.IsFailed(parentPath)
                   ? false
                   : parent->Fail("no object " + Quoted(parentPath) + " is listed before this one");
    }
    planned.path = parentPath + "/" + planned.name;
    return true;
}

/// An instance takes its tag, layer, components and model from its template.
bool CheckInstanceHeader(const FieldValue& value)
{
    std::string ignored;
    // The caller has made sure that the key exists. A name that is no string must stop the object
    // here, since ReadObject later takes it with get<std::string>(), which throws on other types.
    if (!value.Member("template")->ReadString(ignored))
    {
        return false;
    }
    for (const char* key : {"tag", "layer", "components", "model"})
    {
        if (const std::optional<FieldValue> member = value.Member(key))
        {
            // The answer stays true after this error, so the instance can still take its place in
            // the plan.
            member->Fail(Quoted(key) + " cannot be set on an instance of a template");
        }
    }
    return true;
}

void ReadTagAndLayer(const FieldValue& value, const LayerNames& layers, PlannedObject& planned)
{
    if (const std::optional<FieldValue> tag = value.Member("tag"))
    {
        tag->ReadString(planned.tag);
    }
    if (const std::optional<FieldValue> layer = value.Member("layer"))
    {
        std::string layerName;
        // A value that is no string counts as layer 0, because an empty index would add a second
        // message. An unknown name gives an empty index: it is reported below and the layer falls
        // back to 0.
        const std::optional<int> index =
            layer->ReadString(layerName) ? layers.IndexOf(layerName) : std::optional<int>(0);
        planned.layer = index.value_or(0);
        if (!index)
        {
            layer->Fail("unknown layer " + Quoted(layerName) + DidYouMean(layerName, LayerNameList(layers)));
        }
    }
}

/// A float keeps centimetres up to about 100 km from the origin, and Bullet's broadphase far less; a
/// rotation beyond two turns is a typo.
constexpr FieldRange PositionRange = FieldRange::Between(-100000.0, 100000.0);
constexpr FieldRange RotationRange = FieldRange::Between(-720.0, 720.0);

void ReadActiveAndPose(const FieldValue& value, PlannedObject& planned)
{
    if (const std::optional<FieldValue> active = value.Member("active"))
    {
        active->ReadBool(planned.active);
    }
    if (const std::optional<FieldValue> position = value.Member("position"))
    {
        // The range test comes first, so a value outside it is not decoded and the default stays.
        // The result is dropped because a bad pose does not stop the object.
        position->CheckRange(PositionRange) && DecodeField(*position, planned.position);
    }
    if (const std::optional<FieldValue> rotation = value.Member("rotation"))
    {
        // Writes three numbers starting at x, which relies on Vec3 holding x, y and z one after
        // the other.
        rotation->CheckRange(RotationRange) &&
            rotation->ReadNumbers(&planned.rotation.x, 3, "Euler angles x, y, z in degrees");
    }
}

} // namespace

PlanReader::PlanReader(const ComponentRegistry& registry, const LayerNames& layers, TemplateLookup templates,
                       std::vector<LoadError>& errors)
    : _registry(&registry), _layers(&layers), _templates(std::move(templates)), _errors(&errors)
{
}

// Planned components keep pointers into `objects`, so it must belong to the document the plan
// keeps alive. The plan's file name has to be set beforehand, as errors are reported under it.
void PlanReader::Read(const Json& objects, ObjectPlan& plan)
{
    LoadSession session(*_registry, *_layers, plan, *_errors);
    session.SetTemplateTest([this](std::string_view name) { return _templates(name).known; });
    const FieldValue list(&objects, "/objects", session.Reader());
    if (!list.ExpectArray())
    {
        return;
    }
    for (size_t index = 0; index < objects.size(); ++index)
    {
        ReadObject(objects[index], "/objects/" + std::to_string(index), plan, session);
    }
    for (const PlannedObject& object : plan.objects)
    {
        // A template's components were checked with the template, against its own objects.
        if (object.IsBuiltByTemplate() || !object.templateName.empty())
        {
            continue;
        }
        for (const PlannedComponent& component : object.components)
        {
            CheckFields(component, session);
        }
    }
}

void PlanReader::ReadObject(const Json& object, const std::string& jsonPath, ObjectPlan& plan,
                            LoadSession& session)
{
    PlannedObject planned;
    planned.jsonPath = jsonPath;
    if (!ReadHeader(object, jsonPath, planned, plan, session))
    {
        if (!planned.path.empty())
        {
            plan.failedPaths.insert(planned.path);
        }
        return;
    }
    std::vector<PlannedObject> brought;
    if (object.contains("template"))
    {
        if (!ReadInstance(object.at("template").get<std::string>(), jsonPath, planned, brought, plan,
                          session))
        {
            plan.failedPaths.insert(planned.path);
            return;
        }
    }
    else
    {
        ReadComponents(object, jsonPath, planned, session);
    }
    const int rootIndex = static_cast<int>(plan.objects.size());
    // A duplicate ends here without entering failedPaths, as its path belongs to the object that
    // came first. The model or template objects it would bring are dropped with it.
    if (!AddToPlan(std::move(planned), plan, session))
    {
        return;
    }
    // An instance skips this, so its objects follow the root without a gap, as the index shift
    // below needs.
    if (const auto model = object.find("model"); model != object.end() && !object.contains("template"))
    {
        std::vector<PlannedObject> parts;
        PlannedModel::Read(FieldValue(&*model, jsonPath + "/model", session.Reader()), rootIndex, plan,
                           session, parts);
        for (PlannedObject& part : parts)
        {
            AddToPlan(std::move(part), plan, session);
        }
    }
    // Objects of a nested instance arrive here as well; their old root is overwritten, so they
    // count as built by this outer instance.
    for (PlannedObject& extra : brought)
    {
        // Kept even when its path is taken, so the indices of the instance's objects stay in step.
        extra.instanceRoot = rootIndex;
        // Inside the template the root has index 0, so adding rootIndex turns template indices
        // into plan indices. With the root at 7, a child at 1 with parent 0 lands at 8 with parent
        // 7, and a grandchild with parent 1 gets 8.
        extra.parent += rootIndex;
        // Passes a copy, since the object is still needed when its path is taken. The fallback
        // appends it without touching byPath, which keeps pointing at the first holder.
        if (!AddToPlan(extra, plan, session))
        {
            plan.objects.push_back(std::move(extra));
        }
    }
}

bool PlanReader::ReadHeader(const Json& object, const std::string& jsonPath, PlannedObject& planned,
                            ObjectPlan& plan, LoadSession& session)
{
    const FieldValue value(&object, jsonPath, session.Reader());
    if (!value.ExpectObject())
    {
        return false;
    }
    ReportUnknownObjectKeys(value);
    if (!ReadName(value, planned) || !ReadParent(value, plan, planned))
    {
        return false;
    }
    const bool isInstance = value.Member("template").has_value();
    if (isInstance && !CheckInstanceHeader(value))
    {
        return false;
    }
    if (!isInstance)
    {
        ReadTagAndLayer(value, session.Layers(), planned);
    }
    ReadActiveAndPose(value, planned);
    // The other problems are reported, but the object still takes its place, so that references to it and its
    // components are checked and not reported again as missing.
    return true;
}

void PlanReader::ReadComponents(const Json& object, const std::string& jsonPath, PlannedObject& planned,
                                LoadSession& session)
{
    const auto found = object.find("components");
    if (found == object.end())
    {
        return;
    }
    const FieldValue list(&*found, jsonPath + "/components", session.Reader());
    if (!list.ExpectArray())
    {
        planned.hasUnreadComponent = true;
        return;
    }
    for (size_t index = 0; index < list.Size(); ++index)
    {
        const FieldValue component = list.At(index);
        const RegisteredType* type = ReadComponentType(component);
        if (type == nullptr)
        {
            planned.hasUnreadComponent = true;
            continue;
        }
        // The path keeps the position in the file, which can differ from the position in
        // planned.components: when entry 0 has an unknown type, entry 1 is stored first but still
        // reports as "/components/1".
        PlannedComponent planComponent{type, &(*found)[index], component.Path(), true};
        // A type with a field of its own called "enabled" keeps the key for that field's decoder,
        // and the component's switch stays on.
        if (const std::optional<FieldValue> enabled = component.Member("enabled");
            enabled && type->FindField("enabled") == nullptr && !enabled->ReadBool(planComponent.enabled))
        {
            continue;
        }
        planned.components.push_back(planComponent);
    }
}

const RegisteredType* PlanReader::ReadComponentType(const FieldValue& component) const
{
    if (!component.ExpectObject())
    {
        return nullptr;
    }
    const std::optional<FieldValue> typeValue = component.Member("type");
    if (!typeValue)
    {
        component.Fail("a component needs a \"type\"");
        return nullptr;
    }
    std::string typeName;
    if (!typeValue->ReadString(typeName))
    {
        return nullptr;
    }
    const RegisteredType* type = _registry->FindComponentType(typeName);
    if (type == nullptr)
    {
        typeValue->Fail("unknown component type " + Quoted(typeName) +
                        DidYouMean(typeName, _registry->ComponentTypeNames()));
    }
    return type;
}

// An unknown name fails, a template known without a plan gives an opaque root, and one with a plan
// lends its root's components and copies of the objects below. Those copies still carry the
// template's indices; ReadObject shifts them once the root's place is known.
bool PlanReader::ReadInstance(const std::string& templateName, const std::string& jsonPath,
                              PlannedObject& planned, std::vector<PlannedObject>& brought, ObjectPlan& plan,
                              LoadSession& session)
{
    planned.templateName = templateName;
    const TemplateInfo info = _templates(templateName);
    if (!info.known)
    {
        session.AddError(jsonPath + "/template", "no template " + Quoted(templateName) +
                                                     " is known; list its file under \"templates\"");
        return false;
    }
    if (info.plan == nullptr)
    {
        planned.opaque = true;
        return true;
    }
    plan.instanced.push_back(info.plan);
    const std::vector<PlannedObject>& inside = info.plan->body.objects;
    // Relies on a template plan holding at least one object, with the root first.
    const PlannedObject& root = inside.front();
    planned.components = root.components;
    planned.opaque = root.opaque;
    planned.hasUnreadComponent = root.hasUnreadComponent;
    for (size_t index = 1; index < inside.size(); ++index)
    {
        // With a template root "Player", the path "Player/Body/Hand" loses 7 characters and leaves
        // "Body/Hand"; an instance at "Team/P2" then gets "Team/P2/Body/Hand".
        PlannedObject extra = inside[index];
        // Paths inside the template start with its root's name; the instance may have another.
        extra.pathInInstance = extra.path.substr(root.path.size() + 1);
        extra.path = planned.path + "/" + extra.pathInInstance;
        extra.jsonPath = jsonPath;
        brought.push_back(std::move(extra));
    }
    return true;
}

bool PlanReader::AddToPlan(PlannedObject planned, ObjectPlan& plan, LoadSession& session)
{
    // An existing entry is left alone by emplace, so the first object keeps the path. The index is
    // the size before the append, so nothing may be added between here and the push below.
    const auto [existing, added] = plan.byPath.emplace(planned.path, static_cast<int>(plan.objects.size()));
    if (!added)
    {
        const std::string& other = plan.objects[static_cast<size_t>(existing->second)].jsonPath;
        session.AddError(planned.jsonPath + "/name",
                         "another object has the same path " + Quoted(planned.path) + " (at " + other + ")");
        return false;
    }
    plan.objects.push_back(std::move(planned));
    return true;
}

// Runs the field decoders on a throwaway component, so their errors are gathered without an object
// in the scene. The session has no built objects at this point, so references are checked and not
// resolved.
void PlanReader::CheckFields(const PlannedComponent& component, LoadSession& session)
{
    const FieldValue value(component.json, component.jsonPath, session.Reader());
    void* typed = nullptr;
    const std::unique_ptr<Component> scratch = component.type->CreateDetached(typed);
    const std::vector<std::string> names = FieldNames(*component.type);
    for (const std::string& key : value.Keys())
    {
        const FieldValue member = *value.Member(key);
        const RegisteredType::Field* field = component.type->FindField(key);
        // The type's own fields come before the reserved keys, so its own "enabled" is decoded
        // here; otherwise ReadComponents has already dealt with that key.
        if (field != nullptr)
        {
            field->decode(member, typed);
        }
        else if (key != "type" && key != "enabled")
        {
            member.Fail(component.type->Name() + " has no field " + Quoted(key) + DidYouMean(key, names));
        }
    }
}

} // namespace hh
