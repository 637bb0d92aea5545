#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace hh
{

class Component;
class Curve;
struct FieldRange;
class GameObject;
class LevelEvent;
class FieldReader;

/// One JSON value of a level or template file, as a field decoder sees it. The reading itself is done by the
/// level loader's `FieldReader`, so that the layers that register fields need not know the file format. Every
/// `Read…` checks the value's type and meaning, records a clear error at the value's JSON path when it is
/// wrong, and answers whether it succeeded; decoders stop at the first false. The same decoders run twice:
/// once to check a whole file before anything is built (`IsBuilding()` false: references are only checked),
/// then to build.
class FieldValue
{
public:
    /// A value of a document; `json` points at the document's own value type, which only `reader` knows.
    FieldValue(const void* json, std::string path, const FieldReader& reader)
        : _json(json), _path(std::move(path)), _reader(&reader)
    {
    }

    /// The document's own value, for the reader.
    const void* Json() const { return _json; }

    const std::string& Path() const { return _path; }
    /// The file the value is in, as the loader was given it (files it names are found from its folder).
    const std::string& File() const;
    /// True while building: references resolve to real objects. False while checking: they are only checked.
    bool IsBuilding() const;

    bool IsNull() const;
    bool IsArray() const;
    bool IsObject() const;
    /// "a string", "a number", "a list", … for messages.
    std::string KindName() const;

    /// Records an error at this value's path and answers false, so a decoder can `return value.Fail(...)`.
    bool Fail(std::string sentence) const;

    /// Every number in the value (itself, or those of its lists, at any depth) lies in `range`; the first
    /// that does not is reported at its own path. Values of another kind are left to the decoder.
    bool CheckRange(const FieldRange& range) const;

    bool ReadBool(bool& out) const;
    bool ReadNumber(double& out) const;
    /// An integral number within [minimum, maximum].
    bool ReadInteger(long long& out, long long minimum, long long maximum) const;
    bool ReadString(std::string& out) const;
    /// A list of exactly `count` numbers; `what` names them in messages ("x, y, z").
    bool ReadNumbers(float* out, size_t count, std::string_view what) const;
    /// A list of 3 or 4 numbers in [0, 1]; alpha is 1 when left out.
    bool ReadColor(float* rgba) const;

    /// A list (an error otherwise); then `Size` and `At`.
    bool ExpectArray() const;
    size_t Size() const;
    FieldValue At(size_t index) const;
    /// An object (an error otherwise); then `Keys` and `Member`.
    bool ExpectObject() const;
    std::vector<std::string> Keys() const;
    std::optional<FieldValue> Member(std::string_view key) const;

    /// A list of layer names, as a 32-bit set.
    bool ReadLayerMask(std::uint32_t& bits) const;
    /// A key list: each key {"time", "value", "inTangent", "outTangent"} or [time, value, in, out].
    bool ReadCurve(Curve& out) const;
    /// Listeners: [{"object": path, "operation": name, "argument": value?}, ...].
    bool ReadEvent(LevelEvent& out) const;
    /// The name of a template known to the scene or loaded with this file.
    bool ReadTemplateName(std::string& out) const;
    /// An object by its path; null while checking.
    bool ReadObject(GameObject*& out) const;

    /// Tells whether a component is of the type a reference field holds.
    using ComponentTest = bool (*)(const Component&);
    /// A component by "object path" or "object path:TypeName": the first component of the object that
    /// passes `test` (and is of the named registered type, if one is named). `wanted` is the field's type,
    /// named in messages. Null while checking.
    bool ReadComponent(ComponentTest test, std::type_index wanted, Component*& out) const;
    /// An enumerator by its registered name.
    bool ReadEnum(std::type_index type, long long& out) const;
    /// A JSON object whose keys are the fields of a registered type, decoded into one object seen as its
    /// dynamic type (looked up first) or as its static type.
    bool ReadStruct(std::type_index staticType, void* asStatic, std::type_index dynamicType,
                    void* asDynamic) const;

private:
    const void* _json;
    std::string _path;
    const FieldReader* _reader;
};

} // namespace hh
