/*
 * Keeps the registered types and finds them by name or by C++ type. Add puts each entry in _types,
 * which owns it, and points the lookup maps at it; the finders return plain pointers into the
 * registry, or nullptr when nothing matches.
 */
#include "Engine/Registry/ComponentRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace hh
{

RegisteredType& ComponentRegistry::Add(std::string name, std::type_index type, bool isComponent)
{
    // Registering a type again starts it afresh, so a game may replace an engine registration.
    _types.push_back(std::make_unique<RegisteredType>(name, type));
    // The entry is held by unique_ptr, so its address stays valid as _types grows. An entry that
    // gets replaced also stays alive there.
    RegisteredType& added = *_types.back();
    _byType[type] = &added;
    if (isComponent)
    {
        _componentsByName[std::move(name)] = &added;
    }
    return added;
}

const RegisteredType* ComponentRegistry::FindComponentType(std::string_view name) const
{
    const auto found = _componentsByName.find(name);
    return found != _componentsByName.end() ? found->second : nullptr;
}

const RegisteredType* ComponentRegistry::FindType(std::type_index type) const
{
    const auto found = _byType.find(type);
    return found != _byType.end() ? found->second : nullptr;
}

const ComponentRegistry::EnumType* ComponentRegistry::FindEnum(std::type_index type) const
{
    const auto found = _enums.find(type);
    return found != _enums.end() ? &found->second : nullptr;
}

std::vector<const RegisteredType*> ComponentRegistry::Types() const
{
    std::vector<const RegisteredType*> types;
    for (const auto& [type, registered] : _byType)
    {
        types.push_back(registered);
    }
    // _byType has no useful order, so the result is sorted here. It holds one entry per C++ type,
    // so a replaced registration does not appear.
    std::sort(types.begin(), types.end(),
              [](const RegisteredType* a, const RegisteredType* b) { return a->Name() < b->Name(); });
    return types;
}

std::vector<std::string> ComponentRegistry::ComponentTypeNames() const
{
    std::vector<std::string> names;
    // The map iterates in key order, so the names come out sorted.
    for (const auto& [name, type] : _componentsByName)
    {
        names.push_back(name);
    }
    return names;
}

std::string ComponentRegistry::NameOf(std::type_index type) const
{
    if (const RegisteredType* registered = FindType(type))
    {
        return registered->Name();
    }
    if (const auto found = _interfaceNames.find(type); found != _interfaceNames.end())
    {
        return found->second;
    }
    if (const EnumType* enumType = FindEnum(type))
    {
        return enumType->name;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used.
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc. The text has been copied by now, and
    // freeing a null pointer does nothing.
    std::free(demangled);
    if (name.starts_with("hh::"))
    {
        // Only the leading prefix goes: "hh::BoxCollider" becomes "BoxCollider".
        name.erase(0, 4);
    }
    return name;
}

} // namespace hh
