#pragma once

// Internal to the level loader: reads field values out of the JSON of a level or template file.

#include "Engine/Registry/FieldReader.h"

namespace hh
{

class LoadSession;

/// Reads the JSON values of one file for its field decoders, and records their errors in the file's load.
class JsonFieldReader final : public FieldReader
{
public:
    explicit JsonFieldReader(LoadSession& session) : _session(&session) {}

    const std::string& File(const FieldValue& value) const override;
    bool IsBuilding(const FieldValue& value) const override;
    bool IsNull(const FieldValue& value) const override;
    bool IsArray(const FieldValue& value) const override;
    bool IsObject(const FieldValue& value) const override;
    std::string KindName(const FieldValue& value) const override;
    bool Fail(const FieldValue& value, std::string sentence) const override;
    bool CheckRange(const FieldValue& value, const FieldRange& range) const override;
    bool ReadBool(const FieldValue& value, bool& out) const override;
    bool ReadNumber(const FieldValue& value, double& out) const override;
    bool ReadInteger(const FieldValue& value, long long& out, long long minimum,
                     long long maximum) const override;
    bool ReadString(const FieldValue& value, std::string& out) const override;
    bool ReadNumbers(const FieldValue& value, float* out, size_t count, std::string_view what) const override;
    bool ReadColor(const FieldValue& value, float* rgba) const override;
    bool ExpectArray(const FieldValue& value) const override;
    size_t Size(const FieldValue& value) const override;
    FieldValue At(const FieldValue& value, size_t index) const override;
    bool ExpectObject(const FieldValue& value) const override;
    std::vector<std::string> Keys(const FieldValue& value) const override;
    std::optional<FieldValue> Member(const FieldValue& value, std::string_view key) const override;
    bool ReadLayerMask(const FieldValue& value, std::uint32_t& bits) const override;
    bool ReadCurve(const FieldValue& value, Curve& out) const override;
    bool ReadEvent(const FieldValue& value, LevelEvent& out) const override;
    bool ReadTemplateName(const FieldValue& value, std::string& out) const override;
    bool ReadObject(const FieldValue& value, GameObject*& out) const override;
    bool ReadComponent(const FieldValue& value, FieldValue::ComponentTest test, std::type_index wanted,
                       Component*& out) const override;
    bool ReadEnum(const FieldValue& value, std::type_index type, long long& out) const override;
    bool ReadStruct(const FieldValue& value, std::type_index staticType, void* asStatic,
                    std::type_index dynamicType, void* asDynamic) const override;

private:
    /// One {"object", "operation", "argument"} entry of an event; added to the event while building.
    bool ReadListener(const FieldValue& value, LevelEvent& event) const;

    LoadSession* _session;
};

} // namespace hh
