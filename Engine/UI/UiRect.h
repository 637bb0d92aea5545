#pragma once

#include "Engine/Core/Vec2.h"

namespace hh
{

/// A rectangle on the screen in pixels, y growing downwards: `min` is the top-left corner, `max` the
/// bottom-right one.
struct UiRect
{
    Vec2 min;
    Vec2 max;

    constexpr bool operator==(const UiRect&) const = default;

    constexpr Vec2 Size() const { return max - min; }
    constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    /// Whether the point lies inside; the top and left edges count as inside, the bottom and right not,
    /// so that neighbouring rectangles never both contain a point.
    constexpr bool Contains(Vec2 point) const
    {
        return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
    }
    /// Whether the two share any area (touching edges do not count).
    constexpr bool Overlaps(const UiRect& other) const
    {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
    /// A screen point relative to the rectangle's top-left corner, in pixels.
    constexpr Vec2 ToLocal(Vec2 screenPoint) const { return screenPoint - min; }
    /// A screen point in the rectangle's own fractions: (0, 0) top-left, (1, 1) bottom-right. A rectangle
    /// without area gives (0, 0) on that axis.
    constexpr Vec2 ToNormalized(Vec2 screenPoint) const
    {
        const Vec2 size = Size();
        const Vec2 local = ToLocal(screenPoint);
        return {size.x != 0.0f ? local.x / size.x : 0.0f, size.y != 0.0f ? local.y / size.y : 0.0f};
    }
};

} // namespace hh
