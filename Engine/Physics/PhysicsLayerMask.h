#pragma once

#include <cstdint>
#include <initializer_list>

namespace hh
{

/// A set of the 32 physics layers (bit n set: layer n is in the set). Every cast and overlap is filtered
/// by one: a collider counts only if its object's layer is in the mask.
struct PhysicsLayerMask
{
    uint32_t bits = 0;

    constexpr PhysicsLayerMask() = default;
    constexpr explicit PhysicsLayerMask(uint32_t inBits) : bits(inBits) {}

    static constexpr PhysicsLayerMask All() { return PhysicsLayerMask(0xFFFFFFFFu); }
    static constexpr PhysicsLayerMask None() { return PhysicsLayerMask(0u); }
    /// The set of the listed layers; numbers outside 0-31 are left out.
    static constexpr PhysicsLayerMask Of(std::initializer_list<int> layers)
    {
        PhysicsLayerMask mask;
        for (const int layer : layers)
        {
            mask = mask.With(layer);
        }
        return mask;
    }

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u) != 0; }
    constexpr PhysicsLayerMask With(int layer) const
    {
        return layer >= 0 && layer < 32 ? PhysicsLayerMask(bits | 1u << layer) : *this;
    }
    constexpr PhysicsLayerMask Without(int layer) const
    {
        return layer >= 0 && layer < 32 ? PhysicsLayerMask(bits & ~(1u << layer)) : *this;
    }
    constexpr bool IsEmpty() const { return bits == 0; }

    constexpr PhysicsLayerMask operator|(PhysicsLayerMask other) const
    {
        return PhysicsLayerMask(bits | other.bits);
    }
    constexpr PhysicsLayerMask operator&(PhysicsLayerMask other) const
    {
        return PhysicsLayerMask(bits & other.bits);
    }
    constexpr PhysicsLayerMask operator~() const { return PhysicsLayerMask(~bits); }
    constexpr bool operator==(const PhysicsLayerMask&) const = default;
};

class FieldValue;
template <class V> struct FieldCodec;

/// Level data names a mask by its layers' names: ["Default", "Climbable"]. Declared beside the mask so that
/// every field of this type reads it so, wherever the field is registered.
template <> struct FieldCodec<PhysicsLayerMask>
{
    static bool Decode(const FieldValue& value, PhysicsLayerMask& out);
};

} // namespace hh
