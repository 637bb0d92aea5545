/*
 * Forwards each question to the reader the value was made with, passing the value itself so that
 * the reader can get at its JSON pointer and path. The bodies are kept out of the header because
 * `FieldReader.h` needs the complete `FieldValue`, while `FieldValue.h` only declares
 * `FieldReader`. Nothing is cached or checked on the way: results and errors are the reader's own.
 */
#include "Engine/Registry/FieldValue.h"

#include "Engine/Registry/FieldReader.h"

namespace hh
{

const std::string& FieldValue::File() const
{
    // The reference comes from the reader, so it is valid only as long as the reader keeps that
    // string.
    return _reader->File(*this);
}

bool FieldValue::IsBuilding() const
{
    return _reader->IsBuilding(*this);
}

bool FieldValue::IsNull() const
{
    return _reader->IsNull(*this);
}

bool FieldValue::IsArray() const
{
    return _reader->IsArray(*this);
}

bool FieldValue::IsObject() const
{
    return _reader->IsObject(*this);
}

std::string FieldValue::KindName() const
{
    return _reader->KindName(*this);
}

bool FieldValue::Fail(std::string sentence) const
{
    return _reader->Fail(*this, std::move(sentence));
}

bool FieldValue::CheckRange(const FieldRange& range) const
{
    return _reader->CheckRange(*this, range);
}

bool FieldValue::ReadBool(bool& out) const
{
    return _reader->ReadBool(*this, out);
}

bool FieldValue::ReadNumber(double& out) const
{
    return _reader->ReadNumber(*this, out);
}

bool FieldValue::ReadInteger(long long& out, long long minimum, long long maximum) const
{
    // Both bounds have the same type, so swapping them would compile without complaint; the
    // minimum goes first.
    return _reader->ReadInteger(*this, out, minimum, maximum);
}

bool FieldValue::ReadString(std::string& out) const
{
    return _reader->ReadString(*this, out);
}

bool FieldValue::ReadNumbers(float* out, size_t count, std::string_view what) const
{
    // The buffer size is not verified here: the caller must match `count` to its array, as
    // `DecodeField` does with 2 and 3.
    return _reader->ReadNumbers(*this, out, count, what);
}

bool FieldValue::ReadColor(float* rgba) const
{
    return _reader->ReadColor(*this, rgba);
}

bool FieldValue::ExpectArray() const
{
    return _reader->ExpectArray(*this);
}

size_t FieldValue::Size() const
{
    return _reader->Size(*this);
}

FieldValue FieldValue::At(size_t index) const
{
    // Returns an independent value with its own path, so an error in an element can be reported at
    // that element.
    return _reader->At(*this, index);
}

bool FieldValue::ExpectObject() const
{
    return _reader->ExpectObject(*this);
}

std::vector<std::string> FieldValue::Keys() const
{
    return _reader->Keys(*this);
}

std::optional<FieldValue> FieldValue::Member(std::string_view key) const
{
    return _reader->Member(*this, key);
}

bool FieldValue::ReadLayerMask(std::uint32_t& bits) const
{
    return _reader->ReadLayerMask(*this, bits);
}

bool FieldValue::ReadCurve(Curve& out) const
{
    return _reader->ReadCurve(*this, out);
}

bool FieldValue::ReadEvent(LevelEvent& out) const
{
    return _reader->ReadEvent(*this, out);
}

bool FieldValue::ReadTemplateName(std::string& out) const
{
    return _reader->ReadTemplateName(*this, out);
}

bool FieldValue::ReadObject(GameObject*& out) const
{
    return _reader->ReadObject(*this, out);
}

bool FieldValue::ReadComponent(ComponentTest test, std::type_index wanted, Component*& out) const
{
    return _reader->ReadComponent(*this, test, wanted, out);
}

bool FieldValue::ReadEnum(std::type_index type, long long& out) const
{
    return _reader->ReadEnum(*this, type, out);
}

bool FieldValue::ReadStruct(std::type_index staticType, void* asStatic, std::type_index dynamicType,
                            void* asDynamic) const
{
    // The order matters: each address follows its own type, and as both are `void*`, the compiler
    // would not notice an exchange.
    return _reader->ReadStruct(*this, staticType, asStatic, dynamicType, asDynamic);
}

} // namespace hh
