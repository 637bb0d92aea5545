#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/UI/UiRectTransform.h"

namespace hh
{

/// A rectangle of the on-screen user interface that lives on a scene object: its place comes from `rect`,
/// resolved inside the rectangle of the nearest element on a parent object (the whole screen when there is
/// none), and it shows while its object is active. Panels, labels and buttons are elements; hiding a panel
/// is deactivating its object, which hides everything under it.
class UIElement : public Component
{
public:
    UiRectTransform rect = UiRectTransform::Fill();

    /// Where the element is on the screen this frame, in UI pixels (y down).
    UiRect ScreenRect() const;

private:
    const UIElement* ParentElement() const;
};

} // namespace hh
