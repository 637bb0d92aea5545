#pragma once

#include <string>

namespace hh
{

/// The numbers a field accepts, checked when a level or template is loaded. A range on a vector, a rotation
/// (Euler degrees) or a list applies to each of its numbers. Registered beside the field:
///
///     .Field("walkSpeed", &Locomotion::walkSpeed, FieldRange::Positive(20.0f))
///     .Field("abilityPriority", &AbstractAbility::abilityPriority, FieldRange::Between(0, 1000))
///
/// A bound is what the code can live with, not a taste: a value outside it would give NaNs, a body that
/// never moves or a loop that never ends.
struct FieldRange
{
    double minimum = 0.0;
    double maximum = 0.0;
    /// The minimum itself is refused: sizes, speeds and times that divide or must make progress.
    bool excludesMinimum = false;

    /// From `minimum` to `maximum`, both included.
    static constexpr FieldRange Between(double minimum, double maximum) { return {minimum, maximum, false}; }
    /// Above zero, up to `maximum`.
    static constexpr FieldRange Positive(double maximum) { return {0.0, maximum, true}; }

    bool Contains(double value) const
    {
        return (excludesMinimum ? value > minimum : value >= minimum) && value <= maximum;
    }
    /// "from 0 to 10", "above 0 and at most 10", for messages.
    std::string Describe() const;
};

} // namespace hh
