#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/UI/UiRect.h"
#include "Engine/UI/UiRectTransform.h"

namespace hh
{

/// How big the panels, labels and buttons of the user interface are drawn on a given screen. Their layouts
/// are written in pixels for the desktop's window (a 720-pixel short side), at a size a finger can hit. They
/// grow with a larger screen as the on-screen controls do, never shrink below the written size because a
/// screen is small (a phone's 390 logical pixels would make the buttons too small to tap), and shrink only
/// as far as it takes to keep an element inside the part of the screen it must stay in.
namespace UiLayoutScale
{

/// Kept free between an element and the edge of what it must fit in, so that nothing touches the
/// screen's edge or a notch.
constexpr float FitMargin = 8.0f;
/// The largest growth: a 4K desktop's short side is three times the layouts'.
constexpr float MaxScreenScale = 3.0f;

/// The scale of the whole interface on a screen of that size (in the UI's pixels).
float ForScreen(Vec2 screenSize);

/// The largest scale, at most `scale`, at which `rect`, placed inside `parent`, stays inside `bounds` less
/// `FitMargin`. Only axes on which the rectangle has a fixed size are fitted; stretched axes follow the
/// parent. A rectangle that cannot fit at any positive scale (its anchor outside the bounds) keeps `scale`.
float Fit(const UiRectTransform& rect, const UiRect& parent, const UiRect& bounds, float scale);

} // namespace UiLayoutScale
} // namespace hh
