#pragma once

#include "Engine/Core/Assert.h"
#include "Engine/Registry/FieldCodec.h"
#include "Engine/Registry/RegisteredType.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace hh
{

class ComponentRegistry;

/// The fields and operations of one registered type T, added in a chain after `ComponentRegistry::Register`.
template <class T> class TypeRegistration
{
public:
    TypeRegistration(ComponentRegistry& registry, RegisteredType& type) : _registry(&registry), _type(&type)
    {
    }

    /// A data member (of T or of a base of T), decoded in place: level data overrides what the constructor
    /// set.
    template <class V, class Owner>
    requires std::derived_from<T, Owner> &&
        (!std::is_function_v<V>)TypeRegistration& Field(std::string name, V Owner::*member)
    {
        return AddField<V>(std::move(name), MemberDecoder(member), std::nullopt);
    }

    /// A data member whose numbers must lie in `range`.
    template <class V, class Owner>
    requires std::derived_from<T, Owner> &&
        (!std::is_function_v<V>)&&detail::HoldsNumbers<V> TypeRegistration& Field(std::string name,
                                                                                  V Owner::*member,
                                                                                  FieldRange range)
    {
        return AddField<V>(std::move(name), MemberDecoder(member), range);
    }

    /// A data member of a struct that T holds (its settings, say), decoded in place under a field name of T's
    /// own, so that moving tunables into such a struct changes no level file.
    template <class V, class Held, class Owner>
    requires std::derived_from<T, Owner> &&
        (!std::is_function_v<V>)TypeRegistration& Field(std::string name, Held Owner::*holder,
                                                        V Held::*member)
    {
        return AddField<V>(std::move(name), HeldMemberDecoder(holder, member), std::nullopt);
    }

    /// A data member of a held struct whose numbers must lie in `range`.
    template <class V, class Held, class Owner>
    requires std::derived_from<T, Owner> &&
        (!std::is_function_v<V>)&&detail::HoldsNumbers<V> TypeRegistration& Field(std::string name,
                                                                                  Held Owner::*holder,
                                                                                  V Held::*member,
                                                                                  FieldRange range)
    {
        return AddField<V>(std::move(name), HeldMemberDecoder(holder, member), range);
    }

    /// A setter (of T or of a base of T), called with the decoded value when the level is built.
    template <class R, class Arg, class Owner>
    requires std::derived_from<T, Owner> TypeRegistration& Field(std::string name, R (Owner::*setter)(Arg))
    {
        using V = std::remove_cvref_t<Arg>;
        return AddField<V>(std::move(name), ApplyDecoder<V>(SetterApply(setter)), std::nullopt);
    }

    /// A setter whose value's numbers must lie in `range`.
    template <class R, class Arg, class Owner>
    requires std::derived_from<T, Owner> && detail::HoldsNumbers<std::remove_cvref_t<Arg>> TypeRegistration&
    Field(std::string name, R (Owner::*setter)(Arg), FieldRange range)
    {
        using V = std::remove_cvref_t<Arg>;
        return AddField<V>(std::move(name), ApplyDecoder<V>(SetterApply(setter)), range);
    }

    /// A field applied by a function `apply(T&, V)` when the level is built: `Field<float>("radius", fn)`.
    template <class V, class Apply>
    requires std::invocable<Apply, T&, V> TypeRegistration& Field(std::string name, Apply apply)
    {
        return AddField<V>(std::move(name), ApplyDecoder<V>(std::move(apply)), std::nullopt);
    }

    /// A field applied by a function, whose numbers must lie in `range`.
    template <class V, class Apply>
    requires std::invocable<Apply, T&, V> && detail::HoldsNumbers<V> TypeRegistration&
    Field(std::string name, Apply apply, FieldRange range)
    {
        return AddField<V>(std::move(name), ApplyDecoder<V>(std::move(apply)), range);
    }

    /// A field with its own reading and checks: `read(value, target)` decodes with `DecodeField` or the
    /// `FieldValue` readers, reports what is wrong with `value.Fail`, and changes `target` only while
    /// `value.IsBuilding()` (while a file is checked, target is a component that belongs to no object). Its
    /// checks include the range of any number it reads.
    template <class Read>
    requires std::is_invocable_r_v<bool, Read, const FieldValue&, T&> TypeRegistration&
    CustomField(std::string name, Read read)
    {
        _type->SetField({std::move(name),
                         [read](const FieldValue& value, void* instance)
                         { return read(value, *static_cast<T*>(instance)); },
                         false, std::nullopt});
        return *this;
    }

    /// An operation that level events may call on this type (the component answers it in ReceiveMessage).
    TypeRegistration& Operation(std::string name)
    {
        _type->_operations.push_back(std::move(name));
        return *this;
    }

    /// Takes the fields and operations registered so far for the base class B (a component type or one
    /// registered with `RegisterFields`).
    template <class B>
    requires std::derived_from<T, B> TypeRegistration& Base();

    /// Makes a component type creatable (used by `ComponentRegistry::Register`).
    static void MakeCreatable(RegisteredType& type)
    {
        type._create = [](GameObject& object)
        {
            T& added = object.AddComponent<T>();
            return RegisteredType::Instance{&added, static_cast<void*>(&added)};
        };
        type._createDetached = [](void*& typed) -> std::unique_ptr<Component>
        {
            auto detached = std::make_unique<T>();
            typed = static_cast<void*>(detached.get());
            return detached;
        };
    }

private:
    template <class V>
    TypeRegistration& AddField(std::string name, RegisteredType::Decoder decode,
                               std::optional<FieldRange> range)
    {
        HH_ASSERT(!range || range->minimum <= range->maximum, "a field's range must hold at least one value");
        if (range)
        {
            // The range is checked on the file's numbers, before anything is decoded or written.
            decode = [decode = std::move(decode), checked = *range](const FieldValue& value, void* instance)
            { return value.CheckRange(checked) && decode(value, instance); };
        }
        _type->SetField({std::move(name), std::move(decode), detail::HoldsNumbers<V>, range});
        return *this;
    }

    template <class V, class Owner> static RegisteredType::Decoder MemberDecoder(V Owner::*member)
    {
        return [member](const FieldValue& value, void* instance)
        { return DecodeField(value, static_cast<T*>(instance)->*member); };
    }

    template <class V, class Held, class Owner>
    static RegisteredType::Decoder HeldMemberDecoder(Held Owner::*holder, V Held::*member)
    {
        return [holder, member](const FieldValue& value, void* instance)
        { return DecodeField(value, (static_cast<T*>(instance)->*holder).*member); };
    }

    template <class R, class Arg, class Owner> static auto SetterApply(R (Owner::*setter)(Arg))
    {
        return [setter](T& target, std::remove_cvref_t<Arg> decoded)
        { (target.*setter)(std::move(decoded)); };
    }

    template <class V, class Apply> static RegisteredType::Decoder ApplyDecoder(Apply apply)
    {
        return [apply = std::move(apply)](const FieldValue& value, void* instance)
        {
            V decoded{};
            if (!DecodeField(value, decoded))
            {
                return false;
            }
            // A check fills a component that belongs to no object: only members are safe to write then, a
            // setter may reach for the scene.
            if (value.IsBuilding())
            {
                apply(*static_cast<T*>(instance), std::move(decoded));
            }
            return true;
        };
    }

    ComponentRegistry* _registry;
    RegisteredType* _type;
};

} // namespace hh
