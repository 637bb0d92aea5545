#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/UI/SafeArea.h"
#include "Engine/UI/UiRectTransform.h"

#include <optional>

namespace hh
{

/// A rectangle of the on-screen user interface that lives on a scene object: its place comes from `rect`
/// (or, on a portrait screen, from a `UIPortraitRect` on the same object), resolved inside the rectangle of
/// the nearest element on a parent object (the whole screen when there is none), and it shows while its
/// object is active. Panels, labels and buttons are elements; hiding a panel is deactivating its object,
/// which hides everything under it.
///
/// Pixel offsets and sizes are drawn at the element's layout scale (`UiLayoutScale`): the screen's, shrunk
/// where the element would leave its parent (the safe area, for an element without one); an element's
/// children start from its scale, so a panel shrinks with everything on it.
class UIElement : public Component
{
public:
    UiRectTransform rect = UiRectTransform::Fill();

    /// Where the element is on the screen this frame, in UI pixels (y down).
    UiRect ScreenRect() const;
    /// What the element's pixel sizes are multiplied by this frame; text is drawn at it too.
    float LayoutScale() const;

private:
    struct Placement
    {
        UiRect rect;
        float scale = 1.0f;

        constexpr bool operator==(const Placement&) const = default;
    };
    /// All a placement is worked out from. The HUD asks for its elements' rectangles and scales many times a
    /// frame, and each answer would otherwise be worked out again up the whole chain of parents.
    struct PlacementInputs
    {
        SafeArea screen;
        UiRectTransform layout;
        Placement outer;
        bool insideParent = false;

        constexpr bool operator==(const PlacementInputs&) const = default;
    };

    Placement Place() const;
    const UiRectTransform& CurrentRect(bool portrait) const;
    const UIElement* ParentElement() const;

    /// The last placement and what it came from: it holds while those stay the same.
    mutable std::optional<PlacementInputs> _placedFrom;
    mutable Placement _placed;
};

} // namespace hh
