#include "Engine/UI/SafeArea.h"

#include <algorithm>

namespace hh
{

namespace
{

/// The safe span [low, high] of one screen axis of the given length. Insets that together exceed the
/// length meet at the point that splits it in their proportion.
void SafeSpan(float length, float lowInset, float highInset, float& outLow, float& outHigh)
{
    lowInset = std::max(lowInset, 0.0f);
    highInset = std::max(highInset, 0.0f);
    if (lowInset + highInset <= length)
    {
        outLow = lowInset;
        outHigh = length - highInset;
        return;
    }
    const float meet = length * lowInset / (lowInset + highInset);
    outLow = meet;
    outHigh = meet;
}

} // namespace

UiRect SafeArea::Rect() const
{
    UiRect rect;
    SafeSpan(screenSize.x, left, right, rect.min.x, rect.max.x);
    SafeSpan(screenSize.y, top, bottom, rect.min.y, rect.max.y);
    return rect;
}

} // namespace hh
