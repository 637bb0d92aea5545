/*
 * Reads typed values out of parsed JSON and reports problems to the load session under the path of
 * the value at fault. The same readers serve two passes, told apart by IsBuilding: while checking,
 * references are tested against the session's plan; while building, they resolve to the objects
 * already built. Lists and objects are read by making a FieldValue for each element or member,
 * which carries its own path and leads back to this reader, so an error deep inside a curve or
 * struct names the exact spot. A false result means the value must not be used.
 */
#include "Engine/Level/JsonFieldReader.h"

#include "Engine/Core/Curve.h"
#include "Engine/Core/JsonSyntax.h"
#include "Engine/Level/JsonDocument.h"
#include "Engine/Level/LevelPlan.h"
#include "Engine/Level/LoadSession.h"
#include "Engine/Level/NameSuggestion.h"
#include "Engine/Registry/ComponentRegistry.h"
#include "Engine/Registry/FieldRange.h"
#include "Engine/Registry/FieldValue.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/LayerNames.h"
#include "Engine/Scene/LevelEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hh
{
namespace
{

using Json = nlohmann::json;

const Json& AsJson(const void* json)
{
    // FieldValue carries its JSON as an untyped pointer. The cast holds because At and Member
    // store the address of a Json node; a value made over anything else must not reach this
    // reader.
    return *static_cast<const Json*>(json);
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string JoinQuoted(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        // The separator goes before each name but the first. Text is empty only at that point,
        // since even an empty name adds its two quotes.
        text += (text.empty() ? "" : ", ") + Quoted(name);
    }
    return text;
}

bool FitsInFloat(double value)
{
    // The largest float is about 3.4e38, so 1e39 is refused although a double holds it. Very small
    // numbers pass and may round to zero when cast.
    return std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

/// The component types a planned object carries.
std::vector<const RegisteredType*> TypesOn(const PlannedObject& object)
{
    std::vector<const RegisteredType*> types;
    for (const PlannedComponent& component : object.components)
    {
        // Callers dereference these pointers without a test, so each planned component must carry
        // a type.
        types.push_back(component.type);
    }
    return types;
}

/// Whether the object may answer the operation: a component of it has it, or the object is one whose
/// components are not all known (built by code, or with a component that could not be read).
bool HasOperation(const PlannedObject& object, const std::string& operation)
{
    // Starts as true for an object whose components are not fully known, so a missing operation is
    // reported only where the plan can prove it.
    bool handled = object.opaque || object.hasUnreadComponent;
    for (const RegisteredType* type : TypesOn(object))
    {
        handled = handled || type->HasOperation(operation);
    }
    return handled;
}

/// A listener's fixed argument: true/false, a number, a string or an [x, y] vector.
bool ReadArgument(const FieldValue& value, const Json& json, LevelEvent::Argument& out)
{
    if (json.is_boolean())
    {
        // Both numeric forms are filled: true becomes 1 and 1.0, false becomes 0 and 0.0.
        out.intValue = json.get<bool>() ? 1 : 0;
        out.floatValue = static_cast<float>(out.intValue);
        return true;
    }
    if (json.is_number())
    {
        double number = 0.0;
        // Read through the value and not straight from the JSON, so that a number too large for a
        // float is reported with its path.
        if (!value.ReadNumber(number))
        {
            return false;
        }
        out.floatValue = static_cast<float>(number);
        // The clamp keeps the rounded number inside a 32-bit int, whose limit is 2147483647: 5e9
        // becomes 2000000000. Halves round away from zero, so 2.5 gives 3. The float form keeps
        // the unclamped number.
        out.intValue = static_cast<int>(std::lround(std::clamp(number, -2.0e9, 2.0e9)));
        return true;
    }
    if (json.is_string())
    {
        out.stringValue = json.get<std::string>();
        return true;
    }
    // Whatever is left, null and objects included, is tried as a vector, so a wrong kind is
    // reported as not being a list of 2 numbers.
    float xy[2];
    if (!value.ReadNumbers(xy, 2, "x, y"))
    {
        return false;
    }
    out.vectorValue = Vec2(xy[0], xy[1]);
    return true;
}

} // namespace

bool JsonFieldReader::IsBuilding(const FieldValue&) const
{
    return _session->IsBuilding();
}
const std::string& JsonFieldReader::File(const FieldValue&) const
{
    // Relative names inside the data, such as an animation asset's, are resolved from the folder
    // of this file.
    return _session->Plan().file;
}
bool JsonFieldReader::IsNull(const FieldValue& value) const
{
    return AsJson(value.Json()).is_null();
}
bool JsonFieldReader::IsArray(const FieldValue& value) const
{
    return AsJson(value.Json()).is_array();
}
bool JsonFieldReader::IsObject(const FieldValue& value) const
{
    return AsJson(value.Json()).is_object();
}
std::string JsonFieldReader::KindName(const FieldValue& value) const
{
    return JsonKindName(AsJson(value.Json()));
}

// Records the problem and returns false without throwing, which lets a reader report and leave in
// a single return statement.
bool JsonFieldReader::Fail(const FieldValue& value, std::string sentence) const
{
    _session->AddError(value.Path(), std::move(sentence));
    return false;
}

bool JsonFieldReader::CheckRange(const FieldValue& value, const FieldRange& range) const
{
    const Json& json = AsJson(value.Json());
    // A list is checked element by element, nested lists too, and stops at the first number out of
    // range. With a range of 0 to 2, [1, 1, 5] fails under the path ending in "/2".
    if (json.is_array())
    {
        for (size_t index = 0; index < json.size(); ++index)
        {
            if (!value.At(index).CheckRange(range))
            {
                return false;
            }
        }
        return true;
    }
    // A value that is no number passes here; its kind is judged by the reader that decodes it. An
    // empty list passes as well.
    if (!json.is_number() || range.Contains(json.get<double>()))
    {
        return true;
    }
    return value.Fail("must be " + range.Describe() + ", got " + json.dump());
}

bool JsonFieldReader::ReadBool(const FieldValue& value, bool& out) const
{
    const Json& json = AsJson(value.Json());
    // Strict: 0, 1 and "true" are refused, and out is left as it was.
    if (!json.is_boolean())
    {
        return value.Fail("expected true or false, got " + value.KindName());
    }
    out = json.get<bool>();
    return true;
}

bool JsonFieldReader::ReadNumber(const FieldValue& value, double& out) const
{
    const Json& json = AsJson(value.Json());
    if (!json.is_number())
    {
        return value.Fail("expected a number, got " + value.KindName());
    }
    out = json.get<double>();
    // The double must also fit a float, because callers here narrow it with a plain cast. The
    // output is already written at this point, so after a failure it holds the refused number.
    if (!std::isfinite(out) || !FitsInFloat(out))
    {
        return value.Fail("the number is too large");
    }
    return true;
}

bool JsonFieldReader::ReadInteger(const FieldValue& value, long long& out, long long minimum,
                                  long long maximum) const
{
    const Json& json = AsJson(value.Json());
    if (!json.is_number())
    {
        return value.Fail("expected a whole number, got " + value.KindName());
    }
    // A number written as 3.0 or 2e3 is stored as floating point yet is whole, so it is accepted;
    // 3.5 is not. The limit of 9.0e15 lies just below 2^53, beyond which a double can no longer
    // hold every whole number.
    if (json.is_number_float())
    {
        const double number = json.get<double>();
        if (number != std::floor(number) || std::abs(number) > 9.0e15)
        {
            return value.Fail("expected a whole number, got " + json.dump());
        }
        // The limit above also keeps this cast within the range of long long.
        out = static_cast<long long>(number);
    }
    else if (json.is_number_unsigned() &&
             json.get<unsigned long long>() >
                 static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
    {
        // Non-negative whole numbers are parsed as unsigned. Those above 9223372036854775807 are
        // stopped here, since reading them as long long would turn them negative.
        return value.Fail("the number " + json.dump() + " is too large");
    }
    else
    {
        out = json.get<long long>();
    }
    // Both bounds are allowed values. This test follows all the conversions, so it applies equally
    // to 3 and 3.0.
    if (out < minimum || out > maximum)
    {
        return value.Fail("the number " + std::to_string(out) + " is outside " + std::to_string(minimum) +
                          " to " + std::to_string(maximum));
    }
    return true;
}

bool JsonFieldReader::ReadString(const FieldValue& value, std::string& out) const
{
    const Json& json = AsJson(value.Json());
    if (!json.is_string())
    {
        return value.Fail("expected a string, got " + value.KindName());
    }
    out = json.get<std::string>();
    return true;
}

bool JsonFieldReader::ReadNumbers(const FieldValue& value, float* out, size_t count,
                                  std::string_view what) const
{
    const Json& json = AsJson(value.Json());
    const std::string expected =
        "expected a list of " + std::to_string(count) + " numbers (" + std::string(what) + ")";
    if (!json.is_array())
    {
        return value.Fail(expected + ", got " + value.KindName());
    }
    // The length must match exactly; the caller's array has room for count floats and no more is
    // promised.
    if (json.size() != count)
    {
        return value.Fail(expected + ", got a list of " + std::to_string(json.size()));
    }
    for (size_t index = 0; index < count; ++index)
    {
        double number = 0.0;
        // A bad element reports under its own index. Elements before it have been written by then,
        // so the array may be partly filled after a failure.
        if (!value.At(index).ReadNumber(number))
        {
            return false;
        }
        out[index] = static_cast<float>(number);
    }
    return true;
}

bool JsonFieldReader::ReadColor(const FieldValue& value, float* rgba) const
{
    const Json& json = AsJson(value.Json());
    if (!json.is_array() || (json.size() != 3 && json.size() != 4))
    {
        return value.Fail("expected a colour as a list of 3 or 4 numbers (r, g, b, a) from 0 to 1, got " +
                          (json.is_array() ? "a list of " + std::to_string(json.size()) : value.KindName()));
    }
    // Alpha is set before the loop so that a fourth number can replace it: [1, 0, 0] gives 1, 0,
    // 0, 1. The caller must therefore provide four floats even when the list has three.
    rgba[3] = 1.0f;
    for (size_t index = 0; index < json.size(); ++index)
    {
        double number = 0.0;
        if (!value.At(index).ReadNumber(number))
        {
            return false;
        }
        // The failure is placed on the channel, not on the whole colour. Channels read earlier
        // stay written.
        if (number < 0.0 || number > 1.0)
        {
            return value.At(index).Fail("a colour channel must be from 0 to 1, got " + json[index].dump());
        }
        rgba[index] = static_cast<float>(number);
    }
    return true;
}

bool JsonFieldReader::ExpectArray(const FieldValue& value) const
{
    // Fail returns false, so the expression reports a wrong kind and gives the result in one step.
    return value.IsArray() || value.Fail("expected a list, got " + value.KindName());
}

size_t JsonFieldReader::Size(const FieldValue& value) const
{
    const Json& json = AsJson(value.Json());
    // The library counts a lone number or string as size 1; here it counts as 0, so a loop over
    // Size does not try to index into it.
    return json.is_array() || json.is_object() ? json.size() : 0;
}

FieldValue JsonFieldReader::At(const FieldValue& value, size_t index) const
{
    // The index is not checked: the value must be a list and the index below its Size. The result
    // points into the parsed document, which must outlive it. Element 2 of "/keys" gets the path
    // "/keys/2".
    return FieldValue(&AsJson(value.Json())[index], value.Path() + "/" + std::to_string(index), *this);
}

bool JsonFieldReader::ExpectObject(const FieldValue& value) const
{
    return value.IsObject() || value.Fail("expected an object, got " + value.KindName());
}

std::vector<std::string> JsonFieldReader::Keys(const FieldValue& value) const
{
    std::vector<std::string> keys;
    const Json& json = AsJson(value.Json());
    if (json.is_object())
    {
        // The library's default object type keeps its keys sorted, so they come in alphabetical
        // order and not in the order of the file. Fields read through this list follow that order
        // too.
        for (const auto& item : json.items())
        {
            keys.push_back(item.key());
        }
    }
    return keys;
}

std::optional<FieldValue> JsonFieldReader::Member(const FieldValue& value, std::string_view key) const
{
    const Json& json = AsJson(value.Json());
    if (!json.is_object())
    {
        return std::nullopt;
    }
    const auto found = json.find(key);
    // Nothing is returned for an absent key, whereas a key written with null is present and yields
    // a value whose IsNull is true.
    if (found == json.end())
    {
        return std::nullopt;
    }
    return FieldValue(&*found, value.Path() + JsonSyntax::PointerSegment(key), *this);
}

bool JsonFieldReader::ReadLayerMask(const FieldValue& value, std::uint32_t& bits) const
{
    if (!value.IsArray())
    {
        return value.Fail("expected a list of layer names, got " + value.KindName());
    }
    const LayerNames& layers = _session->Layers();
    // The layers that have a name are gathered for the spelling suggestion; unnamed slots would be
    // useless there.
    std::vector<std::string> known;
    for (int layer = 0; layer < LayerNames::Count; ++layer)
    {
        if (!layers.NameOf(layer).empty())
        {
            known.push_back(layers.NameOf(layer));
        }
    }
    // Collected in a local so that a bad name leaves the caller's bits untouched. An empty list
    // gives 0, and a layer listed twice changes nothing because the bits are combined with OR.
    std::uint32_t mask = 0;
    for (size_t index = 0; index < value.Size(); ++index)
    {
        std::string name;
        if (!value.At(index).ReadString(name))
        {
            return false;
        }
        const std::optional<int> layer = layers.IndexOf(name);
        if (!layer)
        {
            return value.At(index).Fail("unknown layer " + Quoted(name) + DidYouMean(name, known));
        }
        mask |= LayerNames::MaskOf(*layer);
    }
    bits = mask;
    return true;
}

bool JsonFieldReader::ReadCurve(const FieldValue& value, Curve& out) const
{
    if (!value.IsArray())
    {
        return value.Fail("expected a curve as a list of keys, got " + value.KindName());
    }
    std::vector<Keyframe> keys;
    for (size_t index = 0; index < value.Size(); ++index)
    {
        const FieldValue key = value.At(index);
        Keyframe keyframe;
        if (key.IsArray())
        {
            // The zeros serve as tangents for the short form: [0.5, 2] becomes time 0.5, value 2
            // and both tangents 0.
            float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const size_t count = key.Size();
            // Three numbers are refused, as they would give one tangent without the other.
            if (count != 2 && count != 4)
            {
                return key.Fail(
                    "a key as a list holds 2 or 4 numbers (time, value, inTangent, outTangent), got " +
                    std::to_string(count));
            }
            if (!key.ReadNumbers(numbers, count,
                                 count == 2 ? "time, value" : "time, value, inTangent, outTangent"))
            {
                return false;
            }
            keyframe = Keyframe{numbers[0], numbers[1], numbers[2], numbers[3]};
        }
        else if (key.IsObject())
        {
            // The two arrays run in parallel: the position of a name in the second picks the
            // target in the first. A new field has to be added at the same place in both.
            float* targets[] = {&keyframe.time, &keyframe.value, &keyframe.inTangent, &keyframe.outTangent};
            const char* names[] = {"time", "value", "inTangent", "outTangent"};
            for (const std::string& member : key.Keys())
            {
                // The names are compared by content, because the member is a std::string.
                const auto slot = std::find(std::begin(names), std::end(names), member);
                if (slot == std::end(names))
                {
                    // The key came from Keys, so Member finds it and can be dereferenced without a
                    // test.
                    return key.Member(member)->Fail("a curve key has no field " + Quoted(member) +
                                                    " (it has time, value, inTangent, outTangent)");
                }
                double number = 0.0;
                if (!key.Member(member)->ReadNumber(number))
                {
                    return false;
                }
                *targets[slot - std::begin(names)] = static_cast<float>(number);
            }
            // Checked after the loop, since the keys may come in any combination. Tangents may be
            // left out and then keep the Keyframe's defaults.
            if (!key.Member("time") || !key.Member("value"))
            {
                return key.Fail("a curve key needs a \"time\" and a \"value\"");
            }
        }
        else
        {
            return key.Fail("expected a curve key ({\"time\": t, \"value\": v} or [t, v]), got " +
                            key.KindName());
        }
        keys.push_back(keyframe);
    }
    // The output is replaced only once every key has been read. An empty list is accepted and
    // makes a curve from no keys.
    out = Curve(std::move(keys));
    return true;
}

bool JsonFieldReader::ReadEvent(const FieldValue& value, LevelEvent& out) const
{
    if (!value.IsArray())
    {
        return value.Fail("expected a list of listeners ({\"object\": path, \"operation\": name}), got " +
                          value.KindName());
    }
    // Listeners are gathered in a local event, so one bad listener leaves the caller's event as it
    // was. An empty list replaces it with an event without listeners.
    LevelEvent event;
    for (size_t index = 0; index < value.Size(); ++index)
    {
        if (!ReadListener(value.At(index), event))
        {
            return false;
        }
    }
    out = std::move(event);
    return true;
}

bool JsonFieldReader::ReadListener(const FieldValue& value, LevelEvent& event) const
{
    if (!value.ExpectObject())
    {
        return false;
    }
    for (const std::string& key : value.Keys())
    {
        // Unknown keys are looked for before missing ones, so a misspelt "operaton" is reported by
        // name and not as an absent operation.
        if (key != "object" && key != "operation" && key != "argument")
        {
            return value.Member(key)->Fail("a listener has no field " + Quoted(key) +
                                           " (it has object, operation, argument)");
        }
    }
    const std::optional<FieldValue> objectValue = value.Member("object");
    const std::optional<FieldValue> operationValue = value.Member("operation");
    if (!objectValue || !operationValue)
    {
        return value.Fail("a listener needs an \"object\" and an \"operation\"");
    }
    GameObject* target = nullptr;
    std::string operation;
    if (!objectValue->ReadObject(target) || !operationValue->ReadString(operation))
    {
        return false;
    }
    if (operation.empty())
    {
        return operationValue->Fail("the operation name is empty");
    }
    // Operations are checked against the plan in the checking pass; the building pass relies on
    // that result and does not look again.
    if (!value.IsBuilding())
    {
        std::string path;
        objectValue->ReadString(path);
        // ReadObject has just found the same path in the plan, which is why the result of Find is
        // dereferenced directly.
        if (!HasOperation(*_session->Plan().Find(path), operation))
        {
            return operationValue->Fail("no component of " + Quoted(path) + " has an operation " +
                                        Quoted(operation));
        }
    }
    // Stays empty when no argument is given, which keeps "no argument" distinct from a fixed 0 or
    // false.
    std::optional<LevelEvent::Argument> argument;
    if (const std::optional<FieldValue> argumentValue = value.Member("argument"))
    {
        LevelEvent::Argument fixed;
        if (!ReadArgument(*argumentValue, AsJson(argumentValue->Json()), fixed))
        {
            return false;
        }
        argument = std::move(fixed);
    }
    // The target can be null even though its path is valid, namely when the object is not built.
    // The listener has then been checked but is not added.
    if (target != nullptr)
    {
        event.AddListener(*target, std::move(operation), std::move(argument));
    }
    return true;
}

bool JsonFieldReader::ReadTemplateName(const FieldValue& value, std::string& out) const
{
    std::string name;
    if (!value.ReadString(name))
    {
        return false;
    }
    // An empty name is let through as it is. Other names must be known to the session, which is
    // tested in the checking pass alone.
    if (!name.empty() && !value.IsBuilding() && !_session->IsTemplate(name))
    {
        return value.Fail("no template " + Quoted(name) + " is known; list its file under \"templates\"");
    }
    out = std::move(name);
    return true;
}

bool JsonFieldReader::ReadObject(const FieldValue& value, GameObject*& out) const
{
    std::string path;
    if (!value.ReadString(path))
    {
        return false;
    }
    const int index = _session->Plan().IndexOf(path);
    if (index < 0)
    {
        // A path whose object has failed gives false with no message of its own, so one failed
        // object does not add an error for each reference to it.
        return _session->Plan().IsFailed(path)
                   ? false
                   : value.Fail("no object " + Quoted(path) + " in this " + _session->Plan().kind);
    }
    // May be null when the object is planned but not built, so callers test the pointer even after
    // success.
    out = _session->Built(index);
    return true;
}

bool JsonFieldReader::ReadComponent(const FieldValue& value, FieldValue::ComponentTest test,
                                    std::type_index wanted, Component*& out) const
{
    std::string reference;
    if (!value.ReadString(reference))
    {
        return false;
    }
    // "door:BoxCollider" splits into the path "door" and the type "BoxCollider". Without a colon
    // the whole text is the path. The first colon splits, so an object path holding one cannot be
    // referred to here.
    const size_t colon = reference.find(':');
    const std::string path = reference.substr(0, colon);
    const std::string typeName = colon == std::string::npos ? "" : reference.substr(colon + 1);
    const ComponentRegistry& registry = _session->Registry();
    const std::string wantedName = registry.NameOf(wanted);

    const int index = _session->Plan().IndexOf(path);
    if (index < 0)
    {
        return _session->Plan().IsFailed(path)
                   ? false
                   : value.Fail("no object " + Quoted(path) + " in this " + _session->Plan().kind);
    }
    const RegisteredType* named = nullptr;
    if (!typeName.empty())
    {
        named = registry.FindComponentType(typeName);
        if (named == nullptr)
        {
            return value.Fail("unknown component type " + Quoted(typeName) +
                              DidYouMean(typeName, registry.ComponentTypeNames()));
        }
        // Tests the named type's prototype against the wanted type before looking at the object,
        // so an unsuitable type is reported as such even if the object carries it.
        if (!test(named->Prototype()))
        {
            return value.Fail("a " + typeName + " is not a " + wantedName);
        }
    }
    if (value.IsBuilding())
    {
        // While building, a missing object or component leaves null and still returns true;
        // reporting is left to the checking pass.
        out = nullptr;
        if (GameObject* object = _session->Built(index))
        {
            for (const auto& component : object->Components())
            {
                // The first match in the object's component order wins. With two suitable
                // components, naming the type can tell them apart, unless both are of that type.
                if ((named == nullptr || named->IsTypeOf(*component)) && test(*component))
                {
                    out = component.get();
                    break;
                }
            }
        }
        return true;
    }
    const PlannedObject& planned = _session->Plan().objects[static_cast<size_t>(index)];
    // The plan cannot list components that code will add, so a reference to them is refused here
    // and not left to chance.
    if (planned.opaque)
    {
        return value.Fail(Quoted(path) + " is built by code (template " + Quoted(planned.templateName) +
                          "), so level data cannot refer to its components");
    }
    for (const RegisteredType* type : TypesOn(planned))
    {
        // A named type must be the very type planned. Without a name the test alone decides: if it
        // accepts a BoxCollider where a Collider is wanted, the path "door" is enough.
        if ((named == nullptr || named == type) && test(type->Prototype()))
        {
            // Success in the checking pass comes with a null component, since nothing exists yet.
            // Callers must not use it before building.
            out = nullptr;
            return true;
        }
    }
    // The component that could not be read may be the one wanted, so the reference fails without
    // claiming that it is absent.
    if (planned.hasUnreadComponent)
    {
        return false;
    }
    return value.Fail("object " + Quoted(path) + " has no " + (named != nullptr ? typeName + " " : "") +
                      "component" + (named != nullptr ? "" : " that is a " + wantedName));
}

bool JsonFieldReader::ReadEnum(const FieldValue& value, std::type_index type, long long& out) const
{
    const ComponentRegistry::EnumType* enumType = _session->Registry().FindEnum(type);
    if (enumType == nullptr)
    {
        return value.Fail("the enumeration " + _session->Registry().NameOf(type) + " is not registered");
    }
    std::string name;
    if (!value.ReadString(name))
    {
        return false;
    }
    std::vector<std::string> names;
    for (const auto& [valueName, enumValue] : enumType->values)
    {
        // Names must match exactly, including case. The list built along the way is complete only
        // when nothing matched, which is when the message needs it.
        if (valueName == name)
        {
            out = enumValue;
            return true;
        }
        names.push_back(valueName);
    }
    return value.Fail(Quoted(name) + " is not a " + enumType->name + "; it is one of " + JoinQuoted(names));
}

bool JsonFieldReader::ReadStruct(const FieldValue& value, std::type_index staticType, void* asStatic,
                                 std::type_index dynamicType, void* asDynamic) const
{
    const ComponentRegistry& registry = _session->Registry();
    // The object's actual type comes first, so fields of a derived type can be set; the declared
    // type is the fallback. The instance pointer changes along with the type because decode gets
    // it untyped, and the two addresses of one object may differ.
    const RegisteredType* type = registry.FindType(dynamicType);
    void* instance = asDynamic;
    if (type == nullptr)
    {
        type = registry.FindType(staticType);
        instance = asStatic;
    }
    if (type == nullptr)
    {
        return value.Fail("the type " + registry.NameOf(dynamicType) + " of this field is not registered");
    }
    if (!value.ExpectObject())
    {
        return false;
    }
    std::vector<std::string> fieldNames;
    for (const RegisteredType::Field& field : type->Fields())
    {
        fieldNames.push_back(field.name);
    }
    // Unlike the list readers, this goes on after a bad field, so one pass reports the problems of
    // all the fields. Fields missing from the data are not touched and keep their values.
    bool ok = true;
    for (const std::string& key : value.Keys())
    {
        const FieldValue member = *value.Member(key);
        const RegisteredType::Field* field = type->FindField(key);
        if (field == nullptr)
        {
            // The call stands left of && so that it runs even when an earlier field has failed.
            // The decode below has the same order; swapping it would skip the remaining fields
            // after the first error.
            ok = member.Fail(type->Name() + " has no field " + Quoted(key) + DidYouMean(key, fieldNames)) &&
                 ok;
            continue;
        }
        ok = field->decode(member, instance) && ok;
    }
    return ok;
}

} // namespace hh
