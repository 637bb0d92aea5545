#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiRect.h"

namespace hh
{

/// A rectangle placed relative to its parent's rectangle by anchors, so that it keeps its place when the
/// screen changes size. Fractions are of the parent: (0, 0) its top-left corner, (1, 1) its bottom-right.
///
/// The anchors mark a region of the parent (a point when `anchorMin` == `anchorMax`, a stretch otherwise).
/// The rectangle is that region grown by `sizeDelta` pixels; its `pivot` (a fraction of the rectangle
/// itself) sits at the same fraction of the region, moved by `anchoredPosition` pixels.
struct UiRectTransform
{
    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{0.0f, 0.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    /// A fixed-size rectangle whose pivot sits at one anchor point of the parent, offset by position.
    static constexpr UiRectTransform At(Vec2 anchor, Vec2 pivotFraction, Vec2 position, Vec2 size)
    {
        return {anchor, anchor, pivotFraction, position, size};
    }
    /// A rectangle that fills the parent, inset by the margin in pixels on every side.
    static constexpr UiRectTransform Fill(float margin = 0.0f)
    {
        return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-2.0f * margin, -2.0f * margin}};
    }

    /// The same rectangle with its pixel offsets and sizes multiplied by factor (the anchors, being
    /// fractions, stay), for a layout drawn at another scale than the one it was written for.
    constexpr UiRectTransform Scaled(float factor) const
    {
        return {anchorMin, anchorMax, pivot, anchoredPosition * factor, sizeDelta * factor};
    }

    /// The rectangle on the screen inside the given parent rectangle.
    constexpr UiRect Resolve(const UiRect& parent) const
    {
        const Vec2 parentSize = parent.Size();
        const Vec2 regionMin = parent.min + Scale(anchorMin, parentSize);
        const Vec2 regionMax = parent.min + Scale(anchorMax, parentSize);
        const Vec2 size = regionMax - regionMin + sizeDelta;
        const Vec2 pivotPoint = regionMin + Scale(regionMax - regionMin, pivot) + anchoredPosition;
        const Vec2 min = pivotPoint - Scale(size, pivot);
        return {min, min + size};
    }

    constexpr bool operator==(const UiRectTransform&) const = default;

private:
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
};

} // namespace hh
