/*
 * Defines the interface that separates `FieldValue` from the file format. Each question receives
 * the value it concerns, so one reader can serve a whole tree of values without tracking a current
 * position. `At` and `Member` hand out further values, which is how decoders descend into lists
 * and objects.
 */
#pragma once

#include "Engine/Registry/FieldValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace hh
{

/// Reads the values of one file in its own format for `FieldValue`, which forwards every question to it:
/// the registry and the layers that register fields stay free of the format, the level loader implements
/// it. Each reader answers as `FieldValue` documents it, for the value it is handed.
class FieldReader
{
public:
    // Values keep a bare pointer to their reader, so a reader must outlive every `FieldValue` that
    // refers to it.
    virtual ~FieldReader() = default;

    virtual const std::string& File(const FieldValue& value) const = 0;
    virtual bool IsBuilding(const FieldValue& value) const = 0;
    virtual bool IsNull(const FieldValue& value) const = 0;
    virtual bool IsArray(const FieldValue& value) const = 0;
    virtual bool IsObject(const FieldValue& value) const = 0;
    virtual std::string KindName(const FieldValue& value) const = 0;
    // Being const, an implementation has to record errors in mutable storage or outside itself.
    virtual bool Fail(const FieldValue& value, std::string sentence) const = 0;
    // Registered fields call this before decoding, so the value's kind has not been verified yet.
    virtual bool CheckRange(const FieldValue& value, const FieldRange& range) const = 0;
    virtual bool ReadBool(const FieldValue& value, bool& out) const = 0;
    virtual bool ReadNumber(const FieldValue& value, double& out) const = 0;
    virtual bool ReadInteger(const FieldValue& value, long long& out, long long minimum,
                             long long maximum) const = 0;
    virtual bool ReadString(const FieldValue& value, std::string& out) const = 0;
    // `out` must have room for `count` floats; the interface cannot check that.
    virtual bool ReadNumbers(const FieldValue& value, float* out, size_t count,
                             std::string_view what) const = 0;
    // `rgba` must have room for four floats, even when the file lists three.
    virtual bool ReadColor(const FieldValue& value, float* rgba) const = 0;
    virtual bool ExpectArray(const FieldValue& value) const = 0;
    virtual size_t Size(const FieldValue& value) const = 0;
    virtual FieldValue At(const FieldValue& value, size_t index) const = 0;
    virtual bool ExpectObject(const FieldValue& value) const = 0;
    virtual std::vector<std::string> Keys(const FieldValue& value) const = 0;
    virtual std::optional<FieldValue> Member(const FieldValue& value, std::string_view key) const = 0;
    virtual bool ReadLayerMask(const FieldValue& value, std::uint32_t& bits) const = 0;
    virtual bool ReadCurve(const FieldValue& value, Curve& out) const = 0;
    virtual bool ReadEvent(const FieldValue& value, LevelEvent& out) const = 0;
    virtual bool ReadTemplateName(const FieldValue& value, std::string& out) const = 0;
    virtual bool ReadObject(const FieldValue& value, GameObject*& out) const = 0;
    virtual bool ReadComponent(const FieldValue& value, FieldValue::ComponentTest test,
                               std::type_index wanted, Component*& out) const = 0;
    virtual bool ReadEnum(const FieldValue& value, std::type_index type, long long& out) const = 0;
    // Both pointers describe one object, but each may be cast only according to its own type
    // index, since the addresses can differ.
    virtual bool ReadStruct(const FieldValue& value, std::type_index staticType, void* asStatic,
                            std::type_index dynamicType, void* asDynamic) const = 0;
};

} // namespace hh
