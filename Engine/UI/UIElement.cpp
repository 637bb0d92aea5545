/*
 * Works out an element's rectangle and scale by recursing up to the outermost element and
 * resolving back down. Nothing is cached, so each call walks the whole parent chain and sees the
 * current layout.
 */
#include "Engine/UI/UIElement.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UIPortraitRect.h"
#include "Engine/UI/UiLayoutScale.h"
#include "Engine/UI/UiTouchInput.h"

namespace hh
{

UiRect UIElement::ScreenRect() const
{
    return Place().rect;
}

float UIElement::LayoutScale() const
{
    return Place().scale;
}

UIElement::Placement UIElement::Place() const
{
    const SafeArea& screen = UiTouchInput::Of(GetScene()).Screen();
    const UIElement* parent = ParentElement();
    const Placement outer = parent != nullptr
                                ? parent->Place()
                                : Placement{screen.Screen(), UiLayoutScale::ForScreen(screen.screenSize)};
    // An outermost element is anchored to the full screen but shrunk to fit the safe area.
    const UiRect bounds = parent != nullptr ? outer.rect : screen.Rect();
    // A square screen counts as landscape.
    const UiRectTransform& layout = CurrentRect(screen.screenSize.y > screen.screenSize.x);
    const float scale = UiLayoutScale::Fit(layout, outer.rect, bounds, outer.scale);
    return {layout.Scaled(scale).Resolve(outer.rect), scale};
}

const UiRectTransform& UIElement::CurrentRect(bool portrait) const
{
    const UIPortraitRect* portraitRect = portrait ? GetComponent<UIPortraitRect>() : nullptr;
    return portraitRect != nullptr ? portraitRect->rect : rect;
}

const UIElement* UIElement::ParentElement() const
{
    const SceneNode* parentNode = Node().Parent();
    // Searching from the parent's object keeps an element from becoming its own parent, which
    // would recurse endlessly.
    return parentNode != nullptr ? parentNode->Owner().GetComponentInParent<UIElement>() : nullptr;
}

} // namespace hh
