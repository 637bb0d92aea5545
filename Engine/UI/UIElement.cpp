/*
 * Places an element by walking up its parent elements: Place asks the parent's Place first, then
 * fits its own layout into that rectangle, starting from the parent's scale. An element without a
 * parent starts from the whole screen. Each level keeps its last result and works it out again
 * only when its inputs differ, so a change higher up reaches the children through outer.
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
    const PlacementInputs inputs{screen, CurrentRect(screen.screenSize.y > screen.screenSize.x), outer,
                                 parent != nullptr};
    if (inputs != _placedFrom)
    {
        // An outermost element is resolved against the whole screen, but its scale is fitted to
        // the safe area.
        const UiRect bounds = inputs.insideParent ? outer.rect : screen.Rect();
        const float scale = UiLayoutScale::Fit(inputs.layout, outer.rect, bounds, outer.scale);
        _placed = {inputs.layout.Scaled(scale).Resolve(outer.rect), scale};
        _placedFrom = inputs;
    }
    return _placed;
}

const UiRectTransform& UIElement::CurrentRect(bool portrait) const
{
    // A square screen counts as landscape, since Place tests for strictly taller than wide.
    const UIPortraitRect* portraitRect = portrait ? GetComponent<UIPortraitRect>() : nullptr;
    return portraitRect != nullptr ? portraitRect->rect : rect;
}

const UIElement* UIElement::ParentElement() const
{
    const SceneNode* parentNode = Node().Parent();
    return parentNode != nullptr ? parentNode->Owner().GetComponentInParent<UIElement>() : nullptr;
}

} // namespace hh
