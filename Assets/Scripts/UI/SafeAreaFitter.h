#pragma once

#include "Engine/Core/Vec2.h"
#include "Engine/Scene/Component.h"
#include "Engine/UI/SafeArea.h"

#include <optional>

namespace hh
{

/// Fits the rectangle of the user-interface element on its object to the part of the screen that notches
/// and rounded corners leave free: at creation, and again in the first frame after the screen or its safe
/// area changed (a phone turned, a browser that reports new insets, the safe area a scripted run sets after
/// the level has loaded).
class SafeAreaFitter : public hh::Component
{
public:
    /// Anchors in fractions of the screen with the origin at the lower left, as the platform gives the safe
    /// area: lower-left (x / W, y / H), upper-right ((x + width) / W, (y + height) / H).
    struct Anchors
    {
        hh::Vec2 lowerLeft;
        hh::Vec2 upperRight;
    };

    /// The anchors for a safe area (x, y, width, height in pixels from the lower left) on a screen of that
    /// size; the whole screen when the screen has no size yet.
    static Anchors AnchorsFor(hh::Vec2 safePosition, hh::Vec2 safeSize, hh::Vec2 screenSize);

    void CreateSafeArea();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    /// The screen and safe area the fitted anchors were worked out for.
    static hh::SafeArea CurrentScreen(hh::Scene& scene);
    void FitIfScreenChanged();

    std::optional<hh::SafeArea> _fittedFor;
};

} // namespace hh
