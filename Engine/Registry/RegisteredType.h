#pragma once

#include "Engine/Core/Assert.h"
#include "Engine/Registry/FieldRange.h"
#include "Engine/Registry/FieldValue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace hh
{

class Component;
class GameObject;
template <class T> class TypeRegistration;

/// A type known to level data: a component type (which level files can put on objects), or a plain type or
/// base class whose fields can be filled (a nested settings object, the fields shared by a family of
/// components). Made and filled through `ComponentRegistry` and `TypeRegistration`.
class RegisteredType
{
public:
    /// Decodes one field's JSON value into `instance`, which points at an object of this type.
    using Decoder = std::function<bool(const FieldValue& value, void* instance)>;

    struct Field
    {
        std::string name;
        Decoder decode;
        /// The field holds numbers (a number, a vector, a rotation, a colour or a list of them), so it should
        /// say which it accepts.
        bool holdsNumbers = false;
        /// The numbers the field accepts; checked by `decode` before anything is written.
        std::optional<FieldRange> range;
    };

    /// A component made for level data, and the same object seen as this type.
    struct Instance
    {
        Component* component = nullptr;
        void* typed = nullptr;
    };

    RegisteredType(std::string name, std::type_index type) : _name(std::move(name)), _type(type) {}

    const std::string& Name() const { return _name; }
    std::type_index Type() const { return _type; }
    /// Component types can be put on objects by level files; the others only have fields.
    bool IsComponent() const { return static_cast<bool>(_create); }

    const Field* FindField(std::string_view name) const;
    const std::vector<Field>& Fields() const { return _fields; }
    /// Whether level events may call this operation on components of this type.
    bool HasOperation(std::string_view operation) const;

    /// Adds a component of this type to the object (component types only).
    Instance Create(GameObject& object) const
    {
        HH_ASSERT(IsComponent(), "only component types are put on objects");
        return _create(object);
    }
    /// A component of this type that belongs to no object and never runs: checking a file fills one.
    std::unique_ptr<Component> CreateDetached(void*& typed) const { return _createDetached(typed); }
    /// One never-running component of this type, made on first use, for telling what it can be referred to
    /// as.
    const Component& Prototype() const;
    /// The component is of exactly this type.
    bool IsTypeOf(const Component& component) const;

private:
    template <class T> friend class TypeRegistration;

    void SetField(Field field);

    std::string _name;
    std::type_index _type;
    std::vector<Field> _fields;
    std::vector<std::string> _operations;
    std::function<Instance(GameObject&)> _create;
    std::function<std::unique_ptr<Component>(void*&)> _createDetached;
    mutable std::unique_ptr<Component> _prototype;
};

} // namespace hh
