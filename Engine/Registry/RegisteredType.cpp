/*
 * Looks up and replaces the fields of a registered type, and keeps one lazily made component as
 * its prototype.
 */
#include "Engine/Registry/RegisteredType.h"

#include "Engine/Scene/Component.h"

#include <algorithm>
#include <typeinfo>

namespace hh
{

const RegisteredType::Field* RegisteredType::FindField(std::string_view name) const
{
    const auto found =
        std::find_if(_fields.begin(), _fields.end(), [name](const Field& f) { return f.name == name; });
    // The pointer leads into the field list, so a later `SetField` that grows the list can
    // invalidate it.
    return found != _fields.end() ? &*found : nullptr;
}

bool RegisteredType::HasOperation(std::string_view operation) const
{
    return std::find(_operations.begin(), _operations.end(), operation) != _operations.end();
}

const Component& RegisteredType::Prototype() const
{
    if (_prototype == nullptr)
    {
        void* typed = nullptr;
        _prototype = _createDetached(typed);
    }
    return *_prototype;
}

bool RegisteredType::IsTypeOf(const Component& component) const
{
    // Compares the run-time type exactly, so a component of a derived type answers false.
    return std::type_index(typeid(component)) == _type;
}

void RegisteredType::SetField(Field field)
{
    // A later registration of the same name wins: a derived type may replace what it took from its base.
    for (Field& existing : _fields)
    {
        if (existing.name == field.name)
        {
            // Replacing in place keeps the field's position and its name unique.
            existing = std::move(field);
            return;
        }
    }
    _fields.push_back(std::move(field));
}

} // namespace hh
