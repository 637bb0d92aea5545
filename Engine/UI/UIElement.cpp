#include "Engine/UI/UIElement.h"

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/UiTouchInput.h"

namespace hh
{

UiRect UIElement::ScreenRect() const
{
    const UIElement* parent = ParentElement();
    const UiRect parentRect =
        parent != nullptr ? parent->ScreenRect() : UiTouchInput::Of(GetScene()).Screen().Screen();
    return rect.Resolve(parentRect);
}

const UIElement* UIElement::ParentElement() const
{
    const SceneNode* parentNode = Node().Parent();
    return parentNode != nullptr ? parentNode->Owner().GetComponentInParent<UIElement>() : nullptr;
}

} // namespace hh
