#include "Engine/UI/UiLayoutScale.h"

#include "Engine/UI/UiTouchInput.h"

#include <algorithm>

namespace hh::UiLayoutScale
{
namespace
{

/// The largest scale at which one axis of the rectangle stays inside [low, high]: the rectangle's edges
/// move away from its pivot point in proportion to the scale.
float FitAxis(float anchor, float pivot, float position, float size, float parentMin, float parentSize,
              float low, float high, float scale)
{
    const float anchorPoint = parentMin + anchor * parentSize;
    // The edges at scale s: anchorPoint + s * towardsLow and anchorPoint + s * towardsHigh.
    const float towardsLow = position - size * pivot;
    const float towardsHigh = position + size * (1.0f - pivot);
    if (towardsLow < 0.0f && anchorPoint - low > 0.0f)
    {
        scale = std::min(scale, (anchorPoint - low) / -towardsLow);
    }
    if (towardsHigh > 0.0f && high - anchorPoint > 0.0f)
    {
        scale = std::min(scale, (high - anchorPoint) / towardsHigh);
    }
    return scale;
}

} // namespace

float ForScreen(Vec2 screenSize)
{
    const float shortSide = std::min(screenSize.x, screenSize.y);
    return std::clamp(shortSide / UiTouchInput::LayoutShortSide, 1.0f, MaxScreenScale);
}

float Fit(const UiRectTransform& rect, const UiRect& parent, const UiRect& bounds, float scale)
{
    const Vec2 parentSize = parent.Size();
    const Vec2 low = bounds.min + Vec2{FitMargin, FitMargin};
    const Vec2 high = bounds.max - Vec2{FitMargin, FitMargin};
    if (rect.anchorMin.x == rect.anchorMax.x)
    {
        scale = FitAxis(rect.anchorMin.x, rect.pivot.x, rect.anchoredPosition.x, rect.sizeDelta.x,
                        parent.min.x, parentSize.x, low.x, high.x, scale);
    }
    if (rect.anchorMin.y == rect.anchorMax.y)
    {
        scale = FitAxis(rect.anchorMin.y, rect.pivot.y, rect.anchoredPosition.y, rect.sizeDelta.y,
                        parent.min.y, parentSize.y, low.y, high.y, scale);
    }
    return scale;
}

} // namespace hh::UiLayoutScale
