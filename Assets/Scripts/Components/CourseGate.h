#pragma once

#include "Engine/Core/Vec3.h"
#include "Engine/Scene/Component.h"

#include <optional>

namespace hh
{

/// One gate of a course: a box the character passes through (start, checkpoint or finish). The box is
/// centred on the object and turned with it; it has no collider, so it changes nothing the character
/// touches or the climbing casts see. On its own object below the course's.
class CourseGate : public hh::Component
{
public:
    /// Metres: the box's width (x), height (y) and depth (z) in the object's frame.
    hh::Vec3 size{4.0f, 3.0f, 1.0f};

    /// Whether a world point lies inside the box (its faces included).
    bool Contains(const hh::Vec3& point) const;
    /// Where along the straight move from one world point to the next the character enters the box, as a
    /// fraction from 0 (at `from`) to 1 (at `to`); nothing when the move starts inside the box or misses it.
    std::optional<float> EntryFraction(const hh::Vec3& from, const hh::Vec3& to) const;
};

} // namespace hh
