/*
 * Turns one value of level data into a C++ value of type V, with the case picked at compile time
 * in `DecodeField`. A `FieldCodec` specialisation is tried first, then the built-in types, then
 * lists, owning pointers and other classes. Simple cases hand over to one `FieldValue` reader,
 * which reports its own errors; lists and owning pointers call `DecodeField` again for what they
 * hold. The traits in `detail` drive that choice, and `HoldsNumbers` also tells `TypeRegistration`
 * which fields may take a range.
 */
#pragma once

#include "Engine/Core/Curve.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Rgba.h"
#include "Engine/Core/Vec2.h"
#include "Engine/Core/Vec3.h"
#include "Engine/Registry/FieldValue.h"
#include "Engine/Registry/TemplateRef.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/LevelEvent.h"
#include "Engine/Scene/Ref.h"
#include "Engine/Scene/SceneNode.h"

#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace hh
{

/// Customisation point for field types the loader does not know: specialise with
/// `static bool Decode(const FieldValue& value, V& out)` (a type of a layer above this one, such as the
/// physics layer mask).
template <class V> struct FieldCodec;

namespace detail
{
template <class V> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
    using Target = T;
};
template <class V> struct IsVector : std::false_type
{
};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type
{
    using Element = E;
};
template <class V> struct IsUniquePtr : std::false_type
{
};
template <class S, class D> struct IsUniquePtr<std::unique_ptr<S, D>> : std::true_type
{
    using Pointee = S;
};

// The unspecialised `FieldCodec` is declared but never defined, so for it the expression is
// ill-formed and the concept is simply false. A specialisation must therefore be visible before
// `DecodeField` is first used with its type.
template <class V>
concept HasFieldCodec = requires(const FieldValue& value, V& out)
{
    {
        FieldCodec<V>::Decode(value, out)
        } -> std::convertible_to<bool>;
};

template <class V> struct HoldsNumbersTrait
{
    // `bool` counts as arithmetic in C++, hence its explicit exclusion. `Quat` is included because
    // its file form is three angles in degrees.
    static constexpr bool value = (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) ||
                                  std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3> ||
                                  std::is_same_v<V, Quat>;
};
// Inherits the element's answer, so nesting works: a list of lists of `float` holds numbers, a
// list of strings does not.
template <class E, class A> struct HoldsNumbersTrait<std::vector<E, A>> : HoldsNumbersTrait<E>
{
};
/// A field type made of numbers, to which a `FieldRange` applies number by number. Colours are not among
/// them: their channels are always from 0 to 1.
template <class V>
concept HoldsNumbers = HoldsNumbersTrait<V>::value;

template <class V> constexpr long long IntegerMinimum()
{
    return static_cast<long long>(std::numeric_limits<V>::lowest());
}

template <class V> constexpr long long IntegerMaximum()
{
    // The largest unsigned 64-bit value does not fit `long long`: converted, it would become -1
    // and leave the empty range 0 to -1. The bound is capped at the `long long` maximum instead; a
    // `uint8_t` takes the other branch and gives 255.
    if constexpr (std::is_unsigned_v<V> && sizeof(V) >= sizeof(long long))
    {
        return std::numeric_limits<long long>::max();
    }
    else
    {
        return static_cast<long long>(std::numeric_limits<V>::max());
    }
}

template <class T> bool IsComponentOf(const Component& component)
{
    // True when T is `Component` itself or one of its bases, which every component satisfies
    // without a run-time cast.
    if constexpr (std::is_base_of_v<T, Component>)
    {
        return true;
    }
    else
    {
        return dynamic_cast<const T*>(&component) != nullptr;
    }
}

template <class T> bool DecodeComponentRef(const FieldValue& value, Ref<T>& out)
{
    Component* component = nullptr;
    // The test is passed as a plain function pointer, so the reader can pick a matching component
    // without knowing T.
    if (!value.ReadComponent(&IsComponentOf<T>, typeid(T), component))
    {
        return false;
    }
    // A null component, as during checking, still counts as success and yields an empty reference.
    // The cast is dynamic because T may be an interface that does not derive from `Component`.
    out = Ref<T>(component != nullptr ? dynamic_cast<T*>(component) : nullptr);
    return true;
}
} // namespace detail

/// Decodes one field value of type V from level data (see `FieldValue` for the JSON forms). Answers false,
/// after recording the error, when the value does not fit the type.
template <class V> bool DecodeField(const FieldValue& value, V& out)
{
    // Comes first so that a specialisation also overrides the enum, class and other cases below.
    if constexpr (detail::HasFieldCodec<V>)
    {
        return FieldCodec<V>::Decode(value, out);
    }
    else if constexpr (std::is_same_v<V, bool>)
    {
        // Must precede the integral case: `bool` is integral too and would otherwise be read as a
        // number from 0 to 1.
        return value.ReadBool(out);
    }
    else if constexpr (std::is_enum_v<V>)
    {
        long long raw = 0;
        if (!value.ReadEnum(typeid(V), raw))
        {
            return false;
        }
        out = static_cast<V>(raw);
        return true;
    }
    else if constexpr (std::is_integral_v<V>)
    {
        long long raw = 0;
        // The limits of V go to the reader, so the narrowing cast below cannot change the value:
        // for a `uint8_t`, 300 is refused against 0 to 255.
        if (!value.ReadInteger(raw, detail::IntegerMinimum<V>(), detail::IntegerMaximum<V>()))
        {
            return false;
        }
        out = static_cast<V>(raw);
        return true;
    }
    else if constexpr (std::is_floating_point_v<V>)
    {
        double raw = 0.0;
        if (!value.ReadNumber(raw))
        {
            return false;
        }
        out = static_cast<V>(raw);
        return true;
    }
    else if constexpr (std::is_same_v<V, std::string>)
    {
        return value.ReadString(out);
    }
    else if constexpr (std::is_same_v<V, Vec2>)
    {
        float xy[2];
        if (!value.ReadNumbers(xy, 2, "x, y"))
        {
            return false;
        }
        out = Vec2(xy[0], xy[1]);
        return true;
    }
    else if constexpr (std::is_same_v<V, Vec3>)
    {
        float xyz[3];
        if (!value.ReadNumbers(xyz, 3, "x, y, z"))
        {
            return false;
        }
        out = Vec3(xyz[0], xyz[1], xyz[2]);
        return true;
    }
    else if constexpr (std::is_same_v<V, Quat>)
    {
        float degrees[3];
        if (!value.ReadNumbers(degrees, 3, "Euler angles x, y, z in degrees"))
        {
            return false;
        }
        out = Quat::Euler(degrees[0], degrees[1], degrees[2]);
        return true;
    }
    else if constexpr (std::is_same_v<V, Rgba>)
    {
        float rgba[4];
        if (!value.ReadColor(rgba))
        {
            return false;
        }
        out = Rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
        return true;
    }
    else if constexpr (std::is_same_v<V, Curve>)
    {
        return value.ReadCurve(out);
    }
    else if constexpr (std::is_same_v<V, LevelEvent>)
    {
        return value.ReadEvent(out);
    }
    else if constexpr (std::is_same_v<V, TemplateRef>)
    {
        return value.ReadTemplateName(out.name);
    }
    else if constexpr (std::is_same_v<V, GameObject*>)
    {
        return value.ReadObject(out);
    }
    else if constexpr (std::is_same_v<V, SceneNode*>)
    {
        GameObject* object = nullptr;
        if (!value.ReadObject(object))
        {
            return false;
        }
        // While a file is checked, the read succeeds with a null object, which must not be
        // dereferenced.
        out = object != nullptr ? &object->Node() : nullptr;
        return true;
    }
    else if constexpr (std::is_same_v<V, Ref<GameObject>>)
    {
        // Needs its own case ahead of the general `Ref` one, which would look for a component
        // rather than an object.
        GameObject* object = nullptr;
        if (!value.ReadObject(object))
        {
            return false;
        }
        out = Ref<GameObject>(object);
        return true;
    }
    else if constexpr (detail::IsRef<V>::value)
    {
        return detail::DecodeComponentRef(value, out);
    }
    else if constexpr (detail::IsVector<V>::value)
    {
        if (!value.ExpectArray())
        {
            return false;
        }
        using Element = typename detail::IsVector<V>::Element;
        // Elements gather in a separate list, so a failure at the third leaves `out` as it was. On
        // success the list replaces any defaults from the constructor instead of adding to them.
        V decoded;
        for (size_t index = 0; index < value.Size(); ++index)
        {
            // A fresh element each time keeps values of one entry from leaking into the next.
            // Being a local variable, it also lets `std::vector<bool>` work, whose packed elements
            // cannot bind to a `bool&`.
            Element element{};
            if (!DecodeField(value.At(index), element))
            {
                return false;
            }
            decoded.push_back(std::move(element));
        }
        out = std::move(decoded);
        return true;
    }
    else if constexpr (detail::IsUniquePtr<V>::value)
    {
        using Pointee = typename detail::IsUniquePtr<V>::Pointee;
        // An object already held is kept, along with its dynamic type, and the values are written
        // over it. Only an empty pointer gets a new object.
        if (out == nullptr)
        {
            if constexpr (std::is_default_constructible_v<Pointee> && !std::is_abstract_v<Pointee>)
            {
                out = std::make_unique<Pointee>();
            }
            else
            {
                // An abstract or not default-constructible type cannot be made here, so its owner
                // must have set the pointer beforehand.
                return value.Fail("this field holds nothing that its values could be written into");
            }
        }
        return DecodeField(value, *out);
    }
    else if constexpr (std::is_class_v<V>)
    {
        // The fields of the dynamic type expect the most derived object's address.
        if constexpr (std::is_polymorphic_v<V>)
        {
            // `typeid(out)` gives the run-time type, so a base reference to a derived object
            // offers the derived fields too. If V sits 16 bytes into the full object, the two
            // addresses differ by 16, and each belongs only with the type beside it.
            return value.ReadStruct(typeid(V), &out, typeid(out), dynamic_cast<void*>(&out));
        }
        else
        {
            return value.ReadStruct(typeid(V), &out, typeid(V), &out);
        }
    }
    else
    {
        // The condition depends on V, so it fails only when this branch is instantiated, for
        // example by an `int*` field.
        static_assert(std::is_class_v<V>, "this field type cannot be read from level data");
        return false;
    }
}

} // namespace hh
