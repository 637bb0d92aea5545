#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiRect.h"

namespace hh
{

/// The part of the screen that is not covered by notches, rounded corners or system bars, given as insets
/// in pixels from each edge. A desktop window has no insets; a phone build or a test sets them. Negative
/// insets count as 0; insets that together exceed the screen leave an empty rectangle where they meet,
/// splitting that axis in their proportion.
struct SafeArea
{
    Vec2 screenSize;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    UiRect Screen() const { return {{0.0f, 0.0f}, screenSize}; }
    UiRect Rect() const;

    constexpr bool operator==(const SafeArea&) const = default;
};

} // namespace hh
