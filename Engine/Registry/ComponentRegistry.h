#pragma once

#include "Engine/Registry/RegisteredType.h"

#include <concepts>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hh
{

class Component;
template <class T> class TypeRegistration;

/// Maps the type names and field names of level data to code. Engine layers and the game register their
/// component types once at start-up, declaratively:
///
///     registry.Register<BoxCollider>("BoxCollider").Field("center", &BoxCollider::center)
///         .Field("size", &BoxCollider::SetSize);
///     registry.RegisterEnum<UpdateMode>("UpdateMode", {{"Update", UpdateMode::Update}, ...});
///
/// A field is a data member (written in place) or a setter (called with the decoded value); its JSON form
/// follows from its C++ type (see `DecodeField`). The registry must outlive the scenes whose templates it
/// built, since a registered template builds its components through it.
class ComponentRegistry
{
public:
    struct EnumType
    {
        std::string name;
        std::vector<std::pair<std::string, long long>> values;
    };

    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    /// A component type that level files can put on objects by `name`.
    template <class T>
    requires std::derived_from<T, Component> && std::default_initializable<T> TypeRegistration<T>
    Register(std::string name);

    /// A type that only has fields: a plain settings object held by a component, or a base class whose
    /// fields its derived registrations take with `Base<T>()`.
    template <class T> TypeRegistration<T> RegisterFields(std::string name);

    /// An enumeration read from its enumerators' names.
    template <class E>
    requires std::is_enum_v<E>
    void RegisterEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values);

    /// A name for an interface that reference fields hold (`Ref<IDamage>`), used in messages.
    template <class I> void RegisterInterface(std::string name)
    {
        _interfaceNames[typeid(I)] = std::move(name);
    }

    /// A component type by its name in level files, or nullptr.
    const RegisteredType* FindComponentType(std::string_view name) const;
    /// Any registered type (component or fields-only) by its C++ type, or nullptr.
    const RegisteredType* FindType(std::type_index type) const;
    const EnumType* FindEnum(std::type_index type) const;
    /// Every registered type (components and fields-only types), each once, sorted by name.
    std::vector<const RegisteredType*> Types() const;
    /// The component type names, sorted (for messages).
    std::vector<std::string> ComponentTypeNames() const;
    /// A readable name of a C++ type: its registered name, or else its language name.
    std::string NameOf(std::type_index type) const;

private:
    RegisteredType& Add(std::string name, std::type_index type, bool isComponent);

    std::vector<std::unique_ptr<RegisteredType>> _types;
    std::map<std::string, RegisteredType*, std::less<>> _componentsByName;
    std::unordered_map<std::type_index, RegisteredType*> _byType;
    std::unordered_map<std::type_index, EnumType> _enums;
    std::unordered_map<std::type_index, std::string> _interfaceNames;
};

} // namespace hh

#include "Engine/Core/Assert.h"
#include "Engine/Core/Log.h"
#include "Engine/Registry/TypeRegistration.h"

namespace hh
{

template <class T> template <class B>
requires std::derived_from<T, B> TypeRegistration<T>
&TypeRegistration<T>::Base()
{
    const RegisteredType* base = _registry->FindType(typeid(B));
    HH_ASSERT(base != nullptr, "register a base's fields before the types that take them");
    if (base == nullptr)
    {
        Log::Error("ComponentRegistry: ", _type->Name(),
                   " takes the fields of a base that is not registered yet");
        return *this;
    }
    for (const RegisteredType::Field& field : base->Fields())
    {
        _type->SetField(
            {field.name,
             [decode = field.decode](const FieldValue& value, void* instance)
             { return decode(value, static_cast<void*>(static_cast<B*>(static_cast<T*>(instance)))); },
             field.holdsNumbers, field.range});
    }
    for (const std::string& operation : base->_operations)
    {
        _type->_operations.push_back(operation);
    }
    return *this;
}

template <class T>
requires std::derived_from<T, Component> && std::default_initializable<T> TypeRegistration<T>
ComponentRegistry::Register(std::string name)
{
    RegisteredType& type = Add(std::move(name), typeid(T), true);
    TypeRegistration<T>::MakeCreatable(type);
    return TypeRegistration<T>(*this, type);
}

template <class T> TypeRegistration<T> ComponentRegistry::RegisterFields(std::string name)
{
    return TypeRegistration<T>(*this, Add(std::move(name), typeid(T), false));
}

template <class E>
requires std::is_enum_v<E>
void ComponentRegistry::RegisterEnum(std::string name,
                                     std::initializer_list<std::pair<std::string_view, E>> values)
{
    EnumType& type = _enums[typeid(E)];
    type.name = std::move(name);
    type.values.clear();
    for (const auto& [valueName, value] : values)
    {
        type.values.emplace_back(std::string(valueName), static_cast<long long>(value));
    }
}

} // namespace hh
